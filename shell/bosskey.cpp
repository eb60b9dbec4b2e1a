// The boss key: the game goes silent and out of sight behind a small icon
// until a button is pressed on that icon.
#include <QApplication>

#include "formgame.h"
#include "helpviewer.h"
#include "resources/gameresources.h"
#include "trayicon.h"

namespace brikolo {

void TFormGame::mBossGoesClick() {
    HideFromBoss();
}

void TFormGame::HideFromBoss() {
    // A second press while hidden would lose the sound setting.
    if (HiddenFromBoss_) return;
    HiddenFromBoss_ = true;
    SoundBeforeBoss_ = Settings.Sound;
    Settings.Sound = false;
    QIcon icon = windowIcon();
    if (icon.isNull()) icon = QApplication::windowIcon();
    if (icon.isNull()) icon = QIcon(QPixmap::fromImage(GamePicture(QStringLiteral("MAINICON_32"))));
    TrayIcon->OnPress = [this](TTrayPress) { ShowAfterBoss(); };
    TrayIcon->AddTrayIcon(icon, windowTitle());
    // Hiding the main window also takes its task-bar button away; an open
    // help window goes too.
    HelpHiddenFromBoss_ = HelpViewer && HelpViewer->isVisible();
    if (HelpHiddenFromBoss_) HelpViewer->hide();
    showMinimized();
    hide();
    if (Engine.State().GameRunning) PauseGame();
}

void TFormGame::ShowAfterBoss() {
    if (!HiddenFromBoss_) return;
    HiddenFromBoss_ = false;
    Settings.Sound = SoundBeforeBoss_;
    if (Settings.FullScreenMode)
        showFullScreen();
    else
        showNormal();
    raise();
    activateWindow();
    if (HelpHiddenFromBoss_ && HelpViewer) HelpViewer->show();
    HelpHiddenFromBoss_ = false;
    TrayIcon->RemoveTrayIcon();
}

}  // namespace brikolo
