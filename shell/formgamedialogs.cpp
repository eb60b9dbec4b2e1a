// The about box, the help and the maker's site, as the main window opens them.
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "formgame.h"
#include "formlanguage.h"
#include "formmsgbox.h"
#include "formnewgame.h"
#include "formoptions.h"
#include "halloffame/gloryform.h"
#include "helpviewer.h"
#include "keeponscreen.h"
#include "trayicon.h"

namespace brikolo {

void TFormGame::CreateAboutAndHelp() {
    OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    KeepOnScreen_ = new TKeepOnScreen([this] { return Settings.FullScreenMode; }, this);
    TrayIcon = new TTrayIcon(this);
    FormAbout = new TFormAbout(Background, this);
    FormAbout->PhotoPath = ExeDir + QStringLiteral("my.bmp");
    FormAbout->OpenUrl = [this](const QUrl& url) {
        if (OpenUrl) OpenUrl(url);
    };
    FormAbout->LoadFrom(IniPath);
    FormAbout->AlphaBlend = &Settings.DefaultShowAlphaBlend;
    HelpViewer = new THelpViewer(this);
    SetHelpLanguage(EnglishHelp);
    LanguageHooks.push_back([this](const platform::IniFile& ini) {
        const QString about = QStringLiteral("AboutForm");
        FormAbout->setWindowTitle(
            ini.value(about, QStringLiteral("Caption"), FormAbout->windowTitle()));
        for (auto [label, key] : {std::pair{FormAbout->labAuthor, "Author"},
                                  std::pair{FormAbout->labVersion, "Version"}}) {
            label->setText(ini.value(about, QLatin1String(key), label->text()));
            label->adjustSize();
        }
        FormAbout->butOk->setText(
            ini.value(QStringLiteral("Buttons"), QStringLiteral("OK"), FormAbout->butOk->text()));
        SetHelpLanguage(LanguageFlags.EnglishLanguage);
    });
    FormNewGame->OnHelp = [this] { OpenHelpTopic(QStringLiteral("IDH_RULES_OF_THE_PLAY")); };
    for (QWidget* dialog :
         std::initializer_list<QWidget*>{FormMsgBox, FormOptions, FormNewGame, FormLanguage,
                                         FormAbout, HelpViewer.data(), FormPlayer, FormGlory})
        KeepDialogOnScreen(dialog);
}

void TFormGame::SaveAboutAndHelp(bool save) {
    if (save && FormAbout) FormAbout->SaveTo(IniPath);
    if (TrayIcon) TrayIcon->RemoveTrayIcon();
}

void TFormGame::KeepDialogOnScreen(QWidget* dialog) {
    if (KeepOnScreen_) KeepOnScreen_->Watch(dialog);
}

void TFormGame::SetHelpLanguage(bool english) {
    EnglishHelp = english;
    HelpFile = ChooseHelpFile(
        ExeDir, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(), english);
    if (HelpViewer) HelpViewer->SetEnglish(english);
}

void TFormGame::mAboutClick() {
    FormAbout->ShowAbout(Endpoints);
}

void TFormGame::mMySiteClick() {
    if (OpenUrl) OpenUrl(QUrl(Endpoints.SitePage));
}

void TFormGame::mHelpClick() {
    if (!HelpViewer) return;
    HelpViewer->Present(this);
    HelpViewer->ShowContents(HelpFile);
}

bool TFormGame::OpenHelpTopic(const QString& topic) {
    if (!HelpViewer) return false;
    HelpViewer->Present(this);
    return HelpViewer->ShowTopic(HelpFile, topic);
}

void TFormGame::ShowHelpTopic(std::string_view topic) {
    OpenHelpTopic(QString::fromUtf8(topic.data(), static_cast<qsizetype>(topic.size())));
}

}  // namespace brikolo
