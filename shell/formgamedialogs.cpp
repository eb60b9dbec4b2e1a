// The main window's dialogs, each made when it is first needed, and the about
// box, the help and the maker's site as the menu opens them. A window the
// player never opens costs a run nothing.
#include <QApplication>
#include <QFileInfo>

#include "halloffame/gloryform.h"
#include "halloffame/sendresults.h"
#include "shell/formabout.h"
#include "shell/formgame.h"
#include "shell/formlanguage.h"
#include "shell/formmsgbox.h"
#include "shell/formnewgame.h"
#include "shell/formoptions.h"
#include "shell/helpviewer.h"
#include "shell/keeponscreen.h"
#include "shell/trayicon.h"

namespace brikolo {

// Builds what the later windows rely on: Adopt and MsgBox use KeepOnScreen_ without a null check,
// and the player and glory dialogs use Results_, so this must run before any dialog is made. It
// ends by choosing the Russian help pages, with no language name, until a language says otherwise.
void TFormGame::CreateShared() {
    // The watch reads FullScreenMode from the settings each time it asks, so a change made in the
    // options takes effect without making the watch again.
    KeepOnScreen_ = new TKeepOnScreen([this] { return Host_->Settings().FullScreenMode; }, this);
    TrayIcon_ = new TTrayIcon(this);
    // The results are loaded at start whether or not the hall of fame opens.
    Results_ = std::make_unique<THallOfFameFile>(*Host_, Host_->GameDir());
    SetHelpLanguage(false);
}

// Merges the files queued since the last call into Language_, in the order they were applied, so a
// later file's texts lie over an earlier one's. The const method may change both members because
// they are mutable.
const platform::TIniFile& TFormGame::LanguageSoFar() const {
    // Laid over each other only when a window needs them: the files applied
    // at start cost nothing more then.
    for (const platform::TIniFile& file : PendingLanguages_) MergeLanguage(Language_, file);
    // Emptied so that the next call does not merge the same files a second time.
    PendingLanguages_.clear();
    return Language_;
}

// Leaves the language texts to the caller, which applies LanguageSoFar only once a language has
// been applied.
void TFormGame::Adopt(QWidget* window) {
    KeepOnScreen_->Watch(window);
    // Only fading dialogs get the pointer. It points into the host's settings, so each show reads
    // the fade choice as it is then, not as it was when the dialog was made.
    if (auto* fading = dynamic_cast<TFadingDialog*>(window))
        fading->AlphaBlend = &Host_->Settings().DefaultShowAlphaBlend;
    RestorePlacement(window, Host_->Settings());
}

// Not adopted: it is watched and given the fade setting, but no saved placement is restored.
TFormMsgBox& TFormGame::MsgBox() {
    if (!FormMsgBox) {
        FormMsgBox = new TFormMsgBox(Host_->Background(), this);
        // The message box keeps no place of its own.
        KeepOnScreen_->Watch(FormMsgBox);
        FormMsgBox->AlphaBlend = &Host_->Settings().DefaultShowAlphaBlend;
        // With no language applied, the dialog keeps its built-in texts, and the copying between
        // its lists that applying a language does never happens.
        if (LanguageApplied_) FormMsgBox->ApplyLanguage(LanguageSoFar());
    }
    return *FormMsgBox;
}

TFormNewGame& TFormGame::NewGameDialog() {
    if (!FormNewGame) {
        FormNewGame = new TFormNewGame(this);
        // The path is read at each call, so a help language chosen later is seen.
        FormNewGame->HelpExists = [this] { return QFileInfo::exists(HelpFile_); };
        FormNewGame->OnHelp = [this] { OpenHelpTopic(QStringLiteral("IDH_RULES_OF_THE_PLAY")); };
        Adopt(FormNewGame);
        if (LanguageApplied_) FormNewGame->ApplyLanguage(LanguageSoFar());
    }
    return *FormNewGame;
}

TFormOptions& TFormGame::OptionsDialog() {
    if (!FormOptions) {
        FormOptions = new TFormOptions(this);
        FormOptions->HelpExists = [this] { return QFileInfo::exists(HelpFile_); };
        // The dialog names its topic as a Latin-1 C string.
        FormOptions->OnHelp = [this](const char* topic) {
            OpenHelpTopic(QString::fromLatin1(topic));
        };
        Adopt(FormOptions);
        if (LanguageApplied_) FormOptions->ApplyLanguage(LanguageSoFar());
    }
    return *FormOptions;
}

TFormLanguage& TFormGame::LanguageDialog() {
    if (!FormLanguage) {
        FormLanguage = new TFormLanguage(this);
        FormLanguage->VersionText = VersionString();
        FormLanguage->LanguageDir = Host_->LanguageDir();
        FormLanguage->LanguageFile = Host_->Settings().LanguageFile;
        FormLanguage->HelpExists = [this] { return QFileInfo::exists(HelpFile_); };
        FormLanguage->OnHelp = [this](const char* topic) {
            OpenHelpTopic(QString::fromLatin1(topic));
        };
        // The dialog's chosen file is copied into the settings before the language is loaded, so
        // the settings keep the player's last choice.
        FormLanguage->OnLoadLanguage = [this](const QString& path) {
            Host_->Settings().LanguageFile = FormLanguage->LanguageFile;
            LoadLanguage(path);
        };
        Adopt(FormLanguage);
        if (LanguageApplied_) FormLanguage->ApplyLanguage(LanguageSoFar());
    }
    return *FormLanguage;
}

// Before the language dialog is made, the settings hold the choice. After that, the dialog's own
// copy holds it.
QString TFormGame::LanguageFile() const {
    return FormLanguage ? FormLanguage->LanguageFile : Host_->Settings().LanguageFile;
}

namespace {

// The references are kept, not copied, so each hook reads the help path and the results as they
// are when it runs. The form, host and results must outlive the dialogs that hold these hooks.
TGloryHooks GloryHooks(TFormGame& form, TGameHost& host, const QString& helpFile,
                       THallOfFameFile& results) {
    TGloryHooks hooks;
    hooks.HelpFileExists = [&helpFile] { return QFileInfo::exists(helpFile); };
    hooks.SendResults = [&form, &host, &results] {
        TSendTargets t;
        t.Folder = host.GameDir();
        t.ResultsInfoUrl = host.Endpoints().ResultsInfoUrl;
        t.MailServer = host.Endpoints().MailServer;
        t.SupportAddress = host.Endpoints().ResultsAddress;
        t.SenderAddress = SenderFor(results.Results(), QString());
        t.Subject = form.windowTitle();
        // Only the program's file name, without its folder.
        t.Agent = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        SendResults(results.ResultsFile(), host, t);
    };
    return hooks;
}

}  // namespace

// The player dialog and the hall of fame each get their own hooks over the same results file.
TFormPlayer& TFormGame::PlayerDialog() {
    if (!FormPlayer) {
        FormPlayer = new TFormPlayer(*Host_, Results_->PlayersPath(),
                                     GloryHooks(*this, *Host_, HelpFile_, *Results_), this);
        Adopt(FormPlayer);
        if (LanguageApplied_) FormPlayer->ApplyLanguage(LanguageSoFar());
    }
    return *FormPlayer;
}

TFormGlory& TFormGame::HallOfFame() {
    if (!FormGlory) {
        FormGlory = new TFormGlory(*Host_, *Results_,
                                   GloryHooks(*this, *Host_, HelpFile_, *Results_), this);
        Adopt(FormGlory);
        if (LanguageApplied_) FormGlory->ApplyLanguage(LanguageSoFar());
    }
    return *FormGlory;
}

TFormAbout& TFormGame::AboutBox() {
    if (!FormAbout) {
        FormAbout = new TFormAbout(Host_->Background(), this);
        // GameDir is joined with no separator, so it must already end in one.
        FormAbout->PhotoPath = Host_->GameDir() + QStringLiteral("my.bmp");
        FormAbout->OpenUrl = Host_->Services().OpenUrl;
        FormAbout->Clock = Host_->Services().Clock;
        FormAbout->SetTimerInterval(Host_->Settings().AboutTimerInterval);
        Adopt(FormAbout);
        if (LanguageApplied_) FormAbout->ApplyLanguage(LanguageSoFar());
    }
    return *FormAbout;
}

// QPointer turns null if the viewer is destroyed, and the next call then makes a new one with the
// current English choice and language.
THelpViewer* TFormGame::HelpViewer() {
    if (!HelpViewer_) {
        HelpViewer_ = new THelpViewer(this);
        HelpViewer_->SetEnglish(EnglishHelp_);
        if (LanguageApplied_) HelpViewer_->ApplyLanguage(LanguageSoFar());
        KeepOnScreen_->Watch(HelpViewer_);
    }
    return HelpViewer_;
}

// English selects the "english" pages without Cyrillic. Otherwise no language name is given and
// Cyrillic is set. EnglishHelp_ keeps the choice for a viewer made later.
void TFormGame::SetHelpLanguage(bool english) {
    EnglishHelp_ = english;
    SetHelpLanguage(english ? QStringLiteral("english") : QString(), !english);
    if (HelpViewer_) HelpViewer_->SetEnglish(english);
}

// The program's file name without its last suffix is passed to ChooseHelpPage along with the help
// folder.
void TFormGame::SetHelpLanguage(const QString& language, bool cyrillic) {
    HelpFile_ = ChooseHelpPage(
        Host_->HelpDir(), QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(),
        language, cyrillic);
}

void TFormGame::mAboutClick() {
    AboutBox().ShowAbout(Host_->Endpoints());
}

void TFormGame::mMySiteClick() {
    // When no URL opener is set, the click does nothing.
    if (const auto& open = Host_->Services().OpenUrl) open(QUrl(Host_->Endpoints().SitePage));
}

// The viewer is presented before its contents load, so the page opens in a viewer that is already
// shown.
void TFormGame::mHelpClick() {
    THelpViewer* viewer = HelpViewer();
    viewer->Present(this);
    viewer->ShowContents(HelpFile_);
}

// The viewer is presented even when ShowTopic then finds no file or topic and returns false.
bool TFormGame::OpenHelpTopic(const QString& topic) {
    THelpViewer* viewer = HelpViewer();
    viewer->Present(this);
    return viewer->ShowTopic(HelpFile_, topic);
}

}  // namespace brikolo
