// The main window's texts, and a language file handed on to every window.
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

// ---------------------------------------------------------------- texts

void TFormGame::LoadLanguage(const QString& path) {
    // A path naming no file reads as a file without keys.
    const platform::TIniFile language =
        path.isEmpty() ? platform::TIniFile(QString()) : OpenLanguageFile(path);
    // Windows made later take the texts from what every file left.
    PendingLanguages_.push_back(language);
    // Each call appends one file to the queue, so the fifth file still pending is the first one
    // that makes LanguageSoFar run.
    if (PendingLanguages_.size() > 4) LanguageSoFar();
    // The flag is set for an empty path as well, before any window takes the texts.
    LanguageApplied_ = true;
    // The host takes the file first, then this window, then each child form that exists. A form
    // not made yet is skipped here and takes its texts later from the queue.
    Host_->ApplyLanguage(language);
    ApplyLanguage(language);
    if (FormMsgBox) FormMsgBox->ApplyLanguage(language);
    if (FormOptions) FormOptions->ApplyLanguage(language);
    if (FormNewGame) FormNewGame->ApplyLanguage(language);
    if (FormPlayer) FormPlayer->ApplyLanguage(language);
    if (FormGlory) FormGlory->ApplyLanguage(language);
    if (FormAbout) FormAbout->ApplyLanguage(language);
    if (FormLanguage) FormLanguage->ApplyLanguage(language);
    // The help takes the file's name without its last suffix: "english.lng" gives "english" and
    // "a.b.lng" gives "a.b". An empty path gives an empty name. The Cyrillic flag is read after
    // the host has taken the file.
    SetHelpLanguage(path.isEmpty() ? QString() : QFileInfo(path).completeBaseName(),
                    Host_->LanguageFlags().CyrillicAlphabet);
    // Runs after SetHelpLanguage, so the viewer takes the texts once the help language is set.
    if (HelpViewer_) HelpViewer_->ApplyLanguage(language);
    // Runs last, once every label and menu of this window holds its new text.
    ApplyLanguageToMainWindow();
}

// The menu icon follows the current Cyrillic flag. Labels, menus, actions and skin items then read
// their keys from the MainForm, Menu and Vavev sections. Because the current text is always the
// default, a file lacking a key leaves that text as the file before set it.
void TFormGame::ApplyLanguage(const platform::TIniFile& language) {
    mLanguage->setIcon(GameIcon(Host_->LanguageFlags().CyrillicAlphabet
                                    ? QStringLiteral("BM_MENU_RUS")
                                    : QStringLiteral("BM_MENU_LAT")));
    // Every key is read with the text in place as its default.
    auto text = [&language](const char* section, const char* key, const QString& now) {
        // For example, a missing Menu/Exit key returns mQuit's present text unchanged.
        return language.Value(QLatin1String(section), QLatin1String(key), now);
    };
    // Each side-panel label is paired with its key in the MainForm section.
    for (auto [label, key] :
         {std::pair{labScore, "Score"}, std::pair{labLevel, "LevelGame"},
          std::pair{labGameElement, "ElementsGame"}, std::pair{labLenLine, "LengthOfLine"},
          std::pair{labBombs, "Bombs"}, std::pair{labBonus, "Bonus"}})
        label->setText(text("MainForm", key, label->text()));
    // Menus are retitled, not relabelled, so their titles come from the Menu section.
    for (auto [menu, key] :
         {std::pair{mGame, "Game"}, std::pair{mCubes, "Vavev"}, std::pair{mService, "Service"},
          std::pair{N4, "QuestionMark"}, std::pair{mWindowSize, "WindowSize"}})
        menu->setTitle(text("Menu", key, menu->title()));
    // The first window-size item is the only one of WindowSizeItems given a text here.
    for (auto [action, key] :
         {std::pair{mNewGame, "NewGame"}, std::pair{mSave, "SaveGame"},
          std::pair{mLoad, "LoadGame"}, std::pair{mGlory, "Glory"},
          std::pair{mGameOver, "FinishGame"}, std::pair{mPause, "Pause"}, std::pair{mQuit, "Exit"},
          std::pair{mMix, "MixFields"}, std::pair{mBossGoes, "BossGoes"},
          std::pair{mMixSkin, "MixColors"}, std::pair{mBuyBomb, "BuyBomb"},
          std::pair{mOptions, "AdjustingGame"}, std::pair{mLanguage, "Language"},
          std::pair{WindowSizeItems[0], "WindowSizeAutomatic"}, std::pair{mLarger, "WindowLarger"},
          std::pair{mSmaller, "WindowSmaller"}, std::pair{mHelp, "Help"},
          std::pair{mMySite, "OurSite"}, std::pair{mAbout, "About"}})
        action->setText(text("Menu", key, action->text()));
    // SkinItems and Skins are walked by the same index, so Skins needs at least as many entries as
    // SkinItems. Each key goes through std::string to get a zero-ended C string.
    for (std::size_t i = 0; i < SkinItems.size(); ++i)
        SkinItems[i]->setText(
            text("Vavev", std::string(Skins[i].Key).c_str(), SkinItems[i]->text()));
}

// Labels are resized to their new texts before AlignSidePanel places them. The labels are refilled
// only while a game runs. The title is reset and the pause panel redrawn, in that order.
void TFormGame::ApplyLanguageToMainWindow() {
    for (QLabel* l : {labScore, labLevel, labGameElement, labLenLine, labBombs, labBonus})
        l->adjustSize();
    AlignSidePanel();
    if (Host_->Engine().State().GameRunning) Host_->UpdateLabels();
    setWindowTitle(Host_->ProductName());
    Host_->DrawPausePanel();
}

}  // namespace brikolo
