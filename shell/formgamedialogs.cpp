// The main window's dialogs, made once at start, and the about box, the help
// and the maker's site as the menu opens them.
#include <QApplication>
#include <QFileInfo>

#include "formabout.h"
#include "formgame.h"
#include "formlanguage.h"
#include "formmsgbox.h"
#include "formnewgame.h"
#include "formoptions.h"
#include "halloffame/gloryform.h"
#include "halloffame/sendresults.h"
#include "helpviewer.h"
#include "keeponscreen.h"
#include "trayicon.h"

namespace brikolo {

void TFormGame::CreateDialogs() {
    TGameHost& host = *Host_;
    const TGameServices& services = host.Services();
    const bool* alphaBlend = &host.Settings().DefaultShowAlphaBlend;
    auto helpExists = [this] { return QFileInfo::exists(HelpFile_); };
    auto help = [this](const char* topic) { OpenHelpTopic(QString::fromLatin1(topic)); };

    FormMsgBox = new TFormMsgBox(host.Background(), this);
    FormNewGame = new TFormNewGame(this);
    FormNewGame->HelpExists = helpExists;
    FormNewGame->OnHelp = [help] { help("IDH_RULES_OF_THE_PLAY"); };
    FormOptions = new TFormOptions(this);
    FormOptions->HelpExists = helpExists;
    FormOptions->OnHelp = help;

    TGloryHooks hooks;
    hooks.HelpFileExists = helpExists;
    hooks.SendResults = [this] {
        TSendTargets t;
        t.Folder = Host_->GameDir();
        t.ResultsInfoUrl = Host_->Endpoints().ResultsInfoUrl;
        t.MailServer = Host_->Endpoints().MailServer;
        t.SupportAddress = Host_->Endpoints().SupportAddress;
        t.SenderAddress = SenderFor(FormGlory->Results(), QString());
        t.Subject = windowTitle();
        t.Agent = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        SendResults(FormGlory->ResultsFile(), *Host_, t);
    };
    FormPlayer = new TFormPlayer(host, host.GameDir() + QStringLiteral("players.dat"), hooks, this);
    FormGlory = new TFormGlory(host, host.GameDir(), hooks, this);

    FormLanguage = new TFormLanguage(this);
    FormLanguage->VersionText = VersionString();
    FormLanguage->HelpExists = helpExists;
    FormLanguage->OnHelp = help;
    FormLanguage->OnLoadLanguage = [this](const QString& path) { LoadLanguage(path); };

    KeepOnScreen_ = new TKeepOnScreen([this] { return Host_->Settings().FullScreenMode; }, this);
    TrayIcon_ = new TTrayIcon(this);
    FormAbout = new TFormAbout(host.Background(), this);
    FormAbout->PhotoPath = host.GameDir() + QStringLiteral("my.bmp");
    FormAbout->OpenUrl = services.OpenUrl;
    FormAbout->Clock = services.Clock;
    HelpViewer_ = new THelpViewer(this);
    SetHelpLanguage(false);

    for (TFadingDialog* d : std::initializer_list<TFadingDialog*>{
             FormMsgBox, FormNewGame, FormOptions, FormLanguage, FormAbout})
        d->AlphaBlend = alphaBlend;
    for (QWidget* dialog :
         std::initializer_list<QWidget*>{FormMsgBox, FormOptions, FormNewGame, FormLanguage,
                                         FormAbout, HelpViewer_.data(), FormPlayer, FormGlory})
        KeepOnScreen_->Watch(dialog);
}

THelpViewer* TFormGame::HelpViewer() const {
    return HelpViewer_;
}

void TFormGame::SetHelpLanguage(bool english) {
    SetHelpLanguage(english ? QStringLiteral("english") : QString(), !english);
    if (HelpViewer_) HelpViewer_->SetEnglish(english);
}

void TFormGame::SetHelpLanguage(const QString& language, bool cyrillic) {
    HelpFile_ = ChooseHelpPage(
        Host_->HelpDir(), QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(),
        language, cyrillic);
}

void TFormGame::mAboutClick() {
    FormAbout->ShowAbout(Host_->Endpoints());
}

void TFormGame::mMySiteClick() {
    if (const auto& open = Host_->Services().OpenUrl) open(QUrl(Host_->Endpoints().SitePage));
}

void TFormGame::mHelpClick() {
    if (!HelpViewer_) return;
    HelpViewer_->Present(this);
    HelpViewer_->ShowContents(HelpFile_);
}

bool TFormGame::OpenHelpTopic(const QString& topic) {
    if (!HelpViewer_) return false;
    HelpViewer_->Present(this);
    return HelpViewer_->ShowTopic(HelpFile_, topic);
}

}  // namespace brikolo
