// The boss key: the game goes silent and out of sight behind a small icon
// until a button is pressed on that icon.
#include <QApplication>

#include "resources/gameresources.h"
#include "shell/formgame.h"
#include "shell/helpviewer.h"
#include "shell/trayicon.h"

namespace brikolo {

void TFormGame::HideFromBoss() {
    if (HiddenFromBoss_) return;
    HiddenFromBoss_ = true;
    // Silent at once, sounds playing included; the setting itself stays as
    // the player left it, whatever happens while hidden.
    Host_->Sounds().SetMuted(true);
    QIcon icon = windowIcon();
    if (icon.isNull()) icon = QApplication::windowIcon();
    if (icon.isNull()) icon = QIcon(QPixmap::fromImage(GamePicture(QStringLiteral("MAINICON_32"))));
    TrayIcon_->OnPress = [this](TTrayPress) { ShowAfterBoss(); };
    TrayIcon_->AddTrayIcon(icon, windowTitle());
    // Hiding the main window also takes its task-bar button away; an open
    // help window goes too.
    HelpHiddenFromBoss_ = HelpViewer_ && HelpViewer_->isVisible();
    if (HelpHiddenFromBoss_) HelpViewer_->hide();
    showMinimized();
    hide();
    if (Host_->Engine().State().GameRunning) Host_->PauseGame();
}

void TFormGame::ShowAfterBoss() {
    if (!HiddenFromBoss_) return;
    HiddenFromBoss_ = false;
    Host_->Sounds().SetMuted(false);
    if (Host_->Settings().FullScreenMode)
        showFullScreen();
    else
        showNormal();
    raise();
    activateWindow();
    if (HelpHiddenFromBoss_ && HelpViewer_) HelpViewer_->show();
    HelpHiddenFromBoss_ = false;
    TrayIcon_->RemoveTrayIcon();
}

}  // namespace brikolo
