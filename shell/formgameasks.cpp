// What the game host asks of the player through the main window: boxes, file
// and game dialogs, and a place in the hall of fame.
#include "shell/formgame.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QTreeView>
#include <QWindow>
#include <algorithm>

#include "halloffame/gloryform.h"
#include "presentation/fieldview.h"
#include "presentation/pixelbuffer.h"
#include "resources/gameresources.h"
#include "shell/controls.h"
#include "shell/formabout.h"
#include "shell/formlanguage.h"
#include "shell/formmsgbox.h"
#include "shell/formnewgame.h"
#include "shell/formoptions.h"
#include "shell/fullscreen.h"
#include "shell/helpviewer.h"

namespace brikolo {

// ---------------------------------------------------------------- what the host asks

int TFormGame::RunMessageBox(TMsgKind kind, const QString& text, std::uint8_t buttons,
                             bool* reminder) {
    const TSettings& s = Host_->Settings();
    TFormMsgBox& box = MsgBox();
    box.DefaultMsgShadow = s.DefaultMsgShadow;
    box.DefaultShowAlphaBlend = s.DefaultShowAlphaBlend;
    box.SoundOn = Host_->Sounds().Audible();
    return reminder ? box.AskWithReminder(kind, text, buttons, *reminder)
                    : box.ShowMessageBox(kind, text, buttons);
}

QString TFormGame::RunFileDialog(bool save, const QString& folder, const QString& title,
                                 const QString& filter) {
    QFileDialog dialog(this, title, folder, filter);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("sav"));
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::DontResolveSymlinks);
    }
    // The dialog's own list: the details in columns wide enough to read,
    // the name taking what is left.
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(std::max(dialog.width(), 780), std::max(dialog.height(), 460));
    if (auto* view = dialog.findChild<QTreeView*>()) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

bool TFormGame::RunNewGameDialog(int& typeGame) {
    return NewGameDialog().ShowNewGameDialog(typeGame) == QDialog::Accepted;
}

bool TFormGame::RunOptionsDialog(TSettings& settings, TEngineOptions& engine, TOneGame& custom) {
    return OptionsDialog().ShowOptionsDialog(settings, engine, custom);
}

void TFormGame::OfferResult(const TFinishedGame& game) {
    // The dialogs are made only for a result that makes the table.
    if (!Results_->Results().Qualifies(game.Style, game.Score)) return;
    TSettings& s = Host_->Settings();
    brikolo::OfferResult(PlayerDialog(), HallOfFame(), game, s.PlayerPicture, s.PlayerName);
}

}  // namespace brikolo
