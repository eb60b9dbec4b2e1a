#include "installer/copypage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <cerrno>

#include "installer/archive.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/shortcut.h"

namespace {

const QString kOptions = QStringLiteral("Options");

class RegistryError : public std::runtime_error {
  public:
    explicit RegistryError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

void Require(bool ok, const QString& what) {
    if (!ok)
        throw RegistryError(QStringLiteral("Cannot write the registry value %1 in %2")
                                .arg(what, platform::Registry::StoreFile()));
}

QString NoSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QChar('/'))) path.chop(1);
    return path;
}

}  // namespace

CopyPageServices DefaultCopyPageServices() {
    CopyPageServices s;
    s.openFolder = [](const QString& folder) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
    s.askBreak = [](const QString& title, const QString& text) {
        return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    s.showMessage = [](const QString& text) { QMessageBox::information(nullptr, QString(), text); };
    s.showError = [](const QString& text) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), text);
    };
    return s;
}

int OpenCopyPage(SetupState& state) {
    TForm7 page(state);
    return page.Open();
}

TForm7::TForm7(SetupState& state, CopyPageServices services)
    : TPage(state, 432, 102, -1), services_(std::move(services)) {
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(8, 8, 417, 41);
    GroupBox1->setTitle(QStringLiteral("GroupBox1"));
    Gauge1 = new TGauge(GroupBox1);
    Gauge1->setGeometry(8, 15, 401, 18);
    Gauge1->SetMinValue(1);
    Gauge1->SetProgress(1);
    labCopyFiles = new TLabel(this, 8, 56);
    labFile = new TLabel(this, 72, 56);
    butCancel = MakeButton(352, 72);
    butCancel->setDefault(true);
    connect(butCancel, &QPushButton::clicked, this, &TForm7::CancelClick);
}

QString TForm7::LangText(const QString& section, const QString& key) const {
    return ReadIniString(s_.LanguageFile, section, key);
}

QString TForm7::ProductFolder() const {
    return s_.InstallParent + s_.ProductForeignName;
}

int TForm7::Open() {
    Colour();
    StyleGroupBox(GroupBox1, s_.BackgroundColor);
    setWindowTitle(
        ReplaceMarker(Text(QStringLiteral("Caption"), QStringLiteral("Setup"), windowTitle()),
                      kProductMarker, ShownProductName(s_)));
    GroupBox1->setTitle(
        Text(QStringLiteral("Message"), QStringLiteral("Progress"), GroupBox1->title()));
    SetAction(
        Text(QStringLiteral("Message"), QStringLiteral("CreateFolder"), labCopyFiles->Caption()));
    butCancel->setText(
        Text(QStringLiteral("Buttons"), QStringLiteral("Cancel"), butCancel->text()));
    ShowModal();
    return kResultCancel;
}

void TForm7::SetAction(const QString& text, bool wrap) {
    labCopyFiles->SetCaption(text);
    // Kept clear of the button below the text.
    if (wrap) WrapLabel(labCopyFiles, butCancel->x() - labCopyFiles->x() - 8);
    labFile->move(labCopyFiles->x() + labCopyFiles->width() + 2, labFile->y());
    SetFile(labFile->Caption());
}

void TForm7::SetFile(const QString& text) {
    // One line, shortened in the middle, so that a long path never runs under
    // the button or out of the window.
    labFile->SetElideWidth(std::max(1, width() - labFile->x() - 8));
    labFile->SetCaption(text);
}

void TForm7::FirstActivation() {
    butCancel->setFocus();
    // Runs inside the page's own modal loop, so that the loop sees the page
    // close when the installation is cancelled.
    QTimer::singleShot(0, this, [this] {
        if (!running_ && !s_.DoneFlag) Install();
    });
}

void TForm7::closeEvent(QCloseEvent* e) {
    // The close box is the Cancel button.
    e->ignore();
    CancelClick();
}

void TForm7::Pump() {
    if (services_.pumping) services_.pumping();
    QCoreApplication::processEvents();
}

void TForm7::Install() {
    running_ = true;
    const QString work = s_.WorkFolder;
    WriteIniString(work + QStringLiteral("options.ini"), kOptions, QStringLiteral("InitDir"),
                   s_.InstallParent);
    WriteIniString(work + QStringLiteral("options.ini"), kOptions, QStringLiteral("ProgGroup"),
                   s_.ProgramGroup);

    // The levels of the install folder, one by one from the root.
    QString level;
    for (const QString& f : s_.InstallParent.split(QChar('/'), Qt::SkipEmptyParts)) {
        level += QChar('/') + f;
        QDir().mkdir(level);
    }
    Pump();

    QFile archive(s_.ArchivePath);
    try {
        if (!archive.open(QIODevice::ReadOnly))
            throw ArchiveError(QStringLiteral("Cannot open %1").arg(s_.ArchivePath));
        if (!s_.StopFlag) {
            ExtractRecord(archive, s_.ReadPosition, work + QStringLiteral("listdirs.dat"));
            ListBox1 = LoadLines(work + QStringLiteral("listdirs.dat"));
            ExtractRecord(archive, s_.ReadPosition, work + QStringLiteral("listfiles.dat"));
            ListBox2 = LoadLines(work + QStringLiteral("listfiles.dat"));
            Gauge1->SetMaxValue(static_cast<int>(ListBox1.size() + ListBox2.size()));
        }
        if (!s_.StopFlag) CreateFolders();
        if (!s_.StopFlag) CopyFiles(archive);
        if (!s_.StopFlag) {
            CreateGroup();
            InstallUninstaller(archive);
            QFile::remove(work + QStringLiteral("arhiv.dat"));
        }
        if (!s_.StopFlag) WriteUserData();
        if (!s_.StopFlag) WriteRegistry();
    } catch (const std::exception& e) {
        archive.close();
        failed_ = true;
        running_ = false;
        if (services_.showError) services_.showError(QString::fromStdString(e.what()));
        return;
    }
    archive.close();
    running_ = false;
    if (s_.StopFlag) return;  // cancelled: the page has closed already

    SetAction(ReplaceMarker(LangText(QStringLiteral("Message"), QStringLiteral("Setup")),
                            kProductMarker, s_.ProductForeignName),
              true);
    butCancel->setText(Text(QStringLiteral("Buttons"), QStringLiteral("Ok"), butCancel->text()));
    s_.StopFlag = true;
    s_.DoneFlag = true;
    hide();
    show();
}

void TForm7::CreateFolders() {
    const QString product = ProductFolder();
    QDir().mkdir(product);
    int done = 0;
    for (const QString& entry : ListBox1) {
        if (s_.StopFlag) break;
        const QString path = EntryPath(product, entry);
        SetFile(path.isEmpty() ? product + entry : path);
        if (!path.isEmpty() && NoLinksBetween(product, path)) QDir().mkdir(path);
        Gauge1->SetProgress(++done);
        Pump();
    }
    QFile::remove(s_.WorkFolder + QStringLiteral("listdirs.dat"));
}

void TForm7::CopyFiles(QFile& archive) {
    const QString product = ProductFolder();
    SetAction(LangText(QStringLiteral("Message"), QStringLiteral("CopyFile")));
    SkipCount(s_.ReadPosition);
    const QString errorPrefix = LangText(QStringLiteral("Error"), QStringLiteral("Error"));
    const QString program = QChar('/') + ExeRelativePath(s_.ExeName);
    const int folders = static_cast<int>(ListBox1.size());
    int done = 0;
    for (qsizetype i = ListBox2.size() - 1; i >= 0; --i) {
        if (s_.StopFlag) break;
        const QString& entry = ListBox2[i];
        const QString path = EntryPath(product, entry);
        SetFile(path.isEmpty() ? product + entry : path);
        QString bare = QString(entry).replace(QChar('\\'), QChar('/')).section(QChar('/'), -1);
        // The record is read in any case: the ones in front of it depend on it.
        if (path.isEmpty() || !IsBareFileName(bare)) bare = QStringLiteral("entry.dat");
        const QString workCopy = s_.WorkFolder + bare;
        ExtractRecord(archive, s_.ReadPosition, workCopy);
        int code = EINVAL;
        if (!path.isEmpty() && NoLinksBetween(product, path))
            code = CopyFileReplacing(workCopy, path, path == product + program);
        if (code == 0) {
            QFile::remove(workCopy);
        } else {
            if (path.isEmpty()) QFile::remove(workCopy);
            if (services_.showMessage)
                services_.showMessage(ErrorText(errorPrefix, code) + QChar(' ') + entry);
        }
        Gauge1->SetProgress(folders + ++done);
        Pump();
    }
    QFile::remove(s_.WorkFolder + QStringLiteral("listfiles.dat"));
}

void TForm7::CreateGroup() {
    SetAction(LangText(QStringLiteral("Message"), QStringLiteral("CreateIcons")));
    SetFile(QString());
    if (s_.ProgramsFolder.isEmpty()) return;  // nowhere to put a group
    QString path = NoSlash(s_.ProgramsFolder);
    QDir().mkpath(path);  // a fresh account may have no applications folder yet
    for (const QString& level : GroupLevels(s_.ProgramGroup)) {
        path += QChar('/') + level;
        QDir().mkdir(path);
    }
    const QString group = GroupFolder(s_.ProgramsFolder, s_.ProgramGroup);
    if (services_.openFolder) services_.openFolder(group);
    Pump();

    const QString product = ProductFolder();
    const QString folderPart = ExeFolderPart(s_.ExeName);
    platform::ShellLink game;
    game.name = s_.ProductForeignName;
    game.target = product + QChar('/') + ExeRelativePath(s_.ExeName);
    game.workingFolder = product + QChar('/') + folderPart;
    game.description = QStringLiteral("Run");
    platform::SaveShellLink(game,
                            group + QChar('/') + s_.ProductForeignName + platform::kLinkExtension);
}

void TForm7::InstallUninstaller(QFile& archive) {
    const QString work = s_.WorkFolder;
    const QString product = ProductFolder();
    const QString windows = NoSlash(s_.WindowsFolder);
    ExtractRecord(archive, s_.ReadPosition, work + kUninstallerName);
    ExtractRecord(archive, s_.ReadPosition, work + kLauncherName);

    // An existing launcher stays; the work copy then stays too.
    QDir().mkpath(windows);
    MakeExecutable(work + kLauncherName);
    if (!QFileInfo::exists(windows + QChar('/') + kLauncherName))
        QFile::rename(work + kLauncherName, windows + QChar('/') + kLauncherName);

    {
        QFile uninstaller(work + kUninstallerName);
        if (!uninstaller.open(QIODevice::ReadWrite))
            throw ArchiveError(QStringLiteral("Cannot open %1").arg(uninstaller.fileName()));
        const QString staged = work + QStringLiteral("arhiv.dat");
        auto appendList = [&](const QStringList& list) {
            QFile f(staged);
            const QByteArray text = ListText(list);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
                throw ArchiveError(QStringLiteral("Cannot write %1").arg(staged));
            f.close();
            AppendRecord(uninstaller, staged);
        };
        appendList(ListBox1);
        appendList(ListBox2);
        AppendRecord(uninstaller, work + QStringLiteral("options.ini"));
        AppendRecord(uninstaller, s_.LanguageFile);
        if (!uninstaller.flush())
            throw ArchiveError(QStringLiteral("Cannot write %1").arg(uninstaller.fileName()));
    }

    const QString installed = product + QChar('/') + kUninstallerName;
    const int code = CopyFileReplacing(work + kUninstallerName, installed, true);
    if (code == 0)
        QFile::remove(work + kUninstallerName);
    else if (services_.showMessage)
        services_.showMessage(
            ErrorText(LangText(QStringLiteral("Error"), QStringLiteral("Error")), code));

    const QString icon = product + QChar('/') + kUninstallerIconName;
    MainIcon().save(icon, "PNG");
    platform::ShellLink link;
    link.name = kUninstallerName;
    link.target = windows + QChar('/') + kLauncherName;
    link.arguments = {installed};
    link.workingFolder = windows;
    link.iconPath = icon;
    link.description = QStringLiteral("Uninstall");
    if (!s_.ProgramsFolder.isEmpty())
        platform::SaveShellLink(link, GroupFolder(s_.ProgramsFolder, s_.ProgramGroup) + QChar('/') +
                                          kUninstallerName + platform::kLinkExtension);
}

void TForm7::WriteUserData() {
    QDir().mkpath(NoSlash(s_.WindowsFolder));
    WriteIniString(s_.UserDataFile, QStringLiteral("Registration"), QStringLiteral("UserName"),
                   s_.UserName);
    WriteIniString(s_.UserDataFile, QStringLiteral("Registration"), QStringLiteral("UserCompany"),
                   s_.UserCompany);
}

void TForm7::WriteRegistry() {
    using platform::Registry;
    const QString key = kUninstallKey + s_.ProductForeignName;
    Require(Registry::CreateKey(platform::kLocalMachine, key), key);
    Require(Registry::WriteString(platform::kLocalMachine, key, QStringLiteral("DisplayName"),
                                  s_.ProductForeignName),
            QStringLiteral("DisplayName"));
    const QString command =
        CommandLineArgument(NoSlash(s_.WindowsFolder) + QChar('/') + kLauncherName) + QChar(' ') +
        CommandLineArgument(ProductFolder() + QChar('/') + kUninstallerName);
    Require(Registry::WriteString(platform::kLocalMachine, key, QStringLiteral("UninstallString"),
                                  command),
            QStringLiteral("UninstallString"));
    Require(Registry::WriteString(platform::kLocalMachine, key, QStringLiteral("Version"),
                                  s_.ProductVersion),
            QStringLiteral("Version"));
    Require(Registry::WriteString(platform::kLocalMachine, key, QStringLiteral("Path"),
                                  s_.InstallParent),
            QStringLiteral("Path"));
}

void TForm7::CancelClick() {
    if (!s_.StopFlag) {
        const bool yes =
            services_.askBreak &&
            services_.askBreak(LangText(QStringLiteral("Caption"), QStringLiteral("SetupBreak")),
                               LangText(QStringLiteral("Message"), QStringLiteral("SetupBreak")));
        if (!yes) {
            if (!failed_) return;  // the installation goes on
            ClearActivation();
            s_.StopFlag = true;
            CloseWith(kResultCancel);
            return;
        }
    }
    if (!s_.DoneFlag) RemoveInstalled();
    ClearActivation();
    s_.StopFlag = true;
    CloseWith(kResultCancel);
}

void TForm7::RemoveInstalled() {
    const QString product = ProductFolder();
    for (qsizetype i = ListBox2.size() - 1; i >= 0; --i) {
        const QString path = EntryPath(product, ListBox2[i]);
        if (!path.isEmpty() && NoLinksBetween(product, path)) QFile::remove(path);
    }
    for (qsizetype i = ListBox1.size() - 1; i >= 0; --i) {
        const QString path = EntryPath(product, ListBox1[i]);
        if (!path.isEmpty() && NoLinksBetween(product, path)) QDir().rmdir(path);
    }
    QDir().rmdir(product);
}
