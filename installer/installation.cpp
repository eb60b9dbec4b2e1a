#include "installer/installation.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <functional>
#include <stdexcept>

#include "installer/archive.h"
#include "installer/install.h"
#include "installer/texts.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/shortcut.h"

namespace brikolo::installer {

namespace {

const QString OptionsSection = QStringLiteral("Options");
const QString Categories[] = {QStringLiteral("Game"), QStringLiteral("LogicGame")};
// Where a package file waits when its own name cannot be used in the work folder.
const QString SubstituteWorkName = QStringLiteral("package-file.dat");

class RegistryError : public std::runtime_error {
  public:
    explicit RegistryError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

QString NoSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QChar('/'))) path.chop(1);
    return path;
}

// The folder part of a relative path ("Language/russian.lng" -> "Language").
QString FolderPart(const QString& relative) {
    const qsizetype slash = relative.lastIndexOf(QChar('/'));
    return slash < 0 ? QString() : relative.left(slash);
}

QString LastPart(const QString& relative) {
    return relative.mid(relative.lastIndexOf(QChar('/')) + 1);
}

bool IsProgramImage(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray(
                                                           "\x7F"
                                                           "ELF");
}

QByteArray IconBytes() {
    QFile icon(QStringLiteral(":/installer/icon.png"));
    return icon.open(QIODevice::ReadOnly) ? icon.readAll() : QByteArray();
}

}  // namespace

TInstallation::TInstallation(TSetupState& state, IInstallView& view) : State(state), View(view) {
    ErrorPrefix = LanguageText(State.LanguageFile, QStringLiteral("Error"), QStringLiteral("Error"),
                               TBuiltInText::ErrorPrefix);
}

QString TInstallation::Text(const char* section, const char* key) const {
    return ReadIniString(State.LanguageFile, QString::fromUtf8(section), QString::fromUtf8(key));
}

QString TInstallation::ProductFolder() const {
    return State.InstallParent + State.ProductForeignName;
}

QString TInstallation::GroupFolderPath() const {
    return GroupFolder(State.ProgramsFolder, State.ProgramGroup);
}

void TInstallation::Fail(platform::FileError error, const QString& what, bool fileMissing) {
    if (fileMissing) FilesMissing = true;
    const QString line = FailureLine(ErrorPrefix, error, what);
    FailureLines << line;
    View.ReportFailure(line);
}

TInstallResult TInstallation::Run() {
    const QString options = State.WorkFolder + QStringLiteral("options.ini");
    WriteIniString(options, OptionsSection, QStringLiteral("InitDir"), State.InstallParent);
    WriteIniString(options, OptionsSection, QStringLiteral("ProgGroup"), State.ProgramGroup);
    platform::TFolder::Open(State.WorkFolder, Work);

    MakeInstallParent();
    View.LetEventsThrough();

    QFile archive(State.ArchivePath);
    try {
        if (!archive.open(QIODevice::ReadOnly))
            throw TArchiveError(TArchiveError::TKind::Read, State.ShownArchivePath, EIO,
                                QStringLiteral("Cannot open %1").arg(State.ArchivePath));
        if (!State.StopFlag) ReadLists(archive);
        if (!State.StopFlag) CreateFolders();
        if (!State.StopFlag) CopyFiles(archive);
        if (!State.StopFlag) {
            CreateGroup();
            InstallUninstaller(archive);
            Work.RemoveFile(QStringLiteral("arhiv.dat"));
        }
        if (!State.StopFlag) WriteUserData();
        if (!State.StopFlag) WriteRegistry();
    } catch (const TArchiveError& e) {
        switch (e.Kind) {
            case TArchiveError::TKind::Damaged:
                Abandon = BuiltInText(TBuiltInText::DamagedPackage, State.ShownArchivePath);
                break;
            case TArchiveError::TKind::Read:
                Abandon = FailureLine(ErrorPrefix, e.Code, State.ShownArchivePath);
                break;
            case TArchiveError::TKind::Write:
                Abandon = FailureLine(ErrorPrefix, e.Code, e.File) + QChar('\n') +
                          platform::ErrorReason(e.Code);
                break;
        }
        return TInstallResult::Abandoned;
    } catch (const RegistryError& e) {
        Abandon = QString::fromStdString(e.what());
        return TInstallResult::Abandoned;
    }
    if (State.StopFlag) return TInstallResult::Cancelled;
    return FailureLines.isEmpty() ? TInstallResult::Installed : TInstallResult::Incomplete;
}

void TInstallation::MakeInstallParent() {
    // The levels above the product folder are the user's choice, links
    // included; only the product folder and what lies in it are the
    // installation's own.
    QString level;
    for (const QString& f : State.InstallParent.split(QChar('/'), Qt::SkipEmptyParts)) {
        level += QChar('/') + f;
        QDir().mkdir(level);
    }
}

void TInstallation::ReadLists(QFile& archive) {
    const QString work = State.WorkFolder;
    ExtractRecord(archive, State.ReadPosition, work + QStringLiteral("listdirs.dat"));
    FolderList = LoadLines(work + QStringLiteral("listdirs.dat"));
    ExtractRecord(archive, State.ReadPosition, work + QStringLiteral("listfiles.dat"));
    FileList = LoadLines(work + QStringLiteral("listfiles.dat"));
    View.ShowProgress(0, static_cast<int>(FolderList.size() + FileList.size()));
}

void TInstallation::CreateFolders() {
    const QString product = ProductFolder();
    const int total = static_cast<int>(FolderList.size() + FileList.size());
    platform::TFolder parent;
    ProductError = platform::TFolder::Open(State.InstallParent, parent);
    if (ProductError == 0) ProductError = parent.MakeFolder(State.ProductForeignName);
    if (ProductError == 0)
        ProductError = parent.OpenBeneath(State.ProductForeignName, false, Product);
    if (ProductError != 0) Fail(ProductError, product, true);

    for (const QString& entry : FolderList) {
        if (State.StopFlag) break;
        const QString path = EntryPath(product, entry);
        View.ShowItem(path.isEmpty() ? product + entry : path);
        const QString relative = EntryRelative(entry);
        platform::TFolder made;
        const platform::FileError error = relative.isEmpty() ? EINVAL
                                          : ProductError != 0
                                              ? ProductError
                                              : Product.OpenBeneath(relative, true, made);
        if (error != 0) Fail(error, entry, true);
        View.ShowProgress(++Done, total);
        View.LetEventsThrough();
    }
    Work.RemoveFile(QStringLiteral("listdirs.dat"));
}

QString TInstallation::WorkNameFor(const QString& bareName) const {
    // The work folder's own files must not be replaced by a package file of
    // the same name, and a name the system refuses still needs a work copy.
    const bool reserved = bareName == QStringLiteral("options.ini") ||
                          bareName == QStringLiteral("listfiles.dat") ||
                          State.LanguageList.contains(bareName);
    if (reserved || !IsBareFileName(bareName) || QFile::encodeName(bareName).size() > 200)
        return SubstituteWorkName;
    return bareName;
}

void TInstallation::CopyFiles(QFile& archive) {
    View.ShowAction(Text("Message", "CopyFile"));
    SkipCount(State.ReadPosition);
    const int total = static_cast<int>(FolderList.size() + FileList.size());
    for (qsizetype i = FileList.size() - 1; i >= 0; --i) {
        if (State.StopFlag) break;
        CopyOneFile(archive, FileList[i]);
        View.ShowProgress(++Done, total);
        View.LetEventsThrough();
    }
    Work.RemoveFile(QStringLiteral("listfiles.dat"));
}

void TInstallation::CopyOneFile(QFile& archive, const QString& entry) {
    const QString product = ProductFolder();
    const QString path = EntryPath(product, entry);
    View.ShowItem(path.isEmpty() ? product + entry : path);
    const QString relative = EntryRelative(entry);
    const QString bare = QString(entry).replace(QChar('\\'), QChar('/')).section(QChar('/'), -1);
    const QString workName = WorkNameFor(bare);
    const QString workCopy = State.WorkFolder + workName;
    // The record is read in any case: the ones in front of it depend on it.
    ExtractRecord(archive, State.ReadPosition, workCopy);

    platform::FileError error = 0;
    if (relative.isEmpty()) {
        error = EINVAL;
    } else if (ProductError != 0) {
        error = ProductError;
    } else {
        platform::TFolder sub;
        const QString folder = FolderPart(relative);
        if (!folder.isEmpty()) error = Product.OpenBeneath(folder, false, sub);
        const platform::TFolder& target = folder.isEmpty() ? Product : sub;
        const bool program = relative == ExeRelativePath(State.ExeName) || IsProgramImage(workCopy);
        if (error == 0)
            error =
                target.CopyFile(workCopy, LastPart(relative),
                                program ? platform::TFileKind::Program : platform::TFileKind::Data);
    }
    if (error == 0 || relative.isEmpty() || workName == SubstituteWorkName)
        Work.RemoveFile(workName);
    if (error != 0) Fail(error, entry, true);
}

void TInstallation::CreateGroup() {
    View.ShowAction(Text("Message", "CreateIcons"));
    View.ShowItem(QString());
    const QString group = GroupFolderPath();
    GroupError = ENOENT;
    if (!State.ProgramsFolder.isEmpty()) {
        // A fresh account may have no applications folder yet; that folder
        // is the desktop's, the group's levels are the installation's own.
        QDir().mkpath(State.ProgramsFolder);
        platform::TFolder programs;
        GroupError = platform::TFolder::Open(State.ProgramsFolder, programs);
        if (GroupError == 0)
            GroupError =
                programs.OpenBeneath(GroupLevels(State.ProgramGroup).join(QChar('/')), true, Group);
    }
    if (GroupError != 0) {
        Fail(GroupError, group.isEmpty() ? State.ProgramGroup : group, false);
        return;
    }
    View.OpenGroupFolder(group);
    View.LetEventsThrough();

    const QString product = ProductFolder();
    platform::TShellLink game;
    game.Name = State.ProductForeignName;
    game.Target = product + QChar('/') + ExeRelativePath(State.ExeName);
    game.WorkingFolder = product + QChar('/') + ExeFolderPart(State.ExeName);
    game.Description = QStringLiteral("Run");
    game.Categories = {Categories[0], Categories[1]};
    const QString name = State.ProductForeignName + platform::LinkExtension;
    const platform::FileError error = platform::SaveShellLink(game, Group, name);
    if (error != 0) Fail(error, group + QChar('/') + name, false);
}

void TInstallation::InstallUninstaller(QFile& archive) {
    const QString work = State.WorkFolder;
    ExtractRecord(archive, State.ReadPosition, work + UninstallerName);
    ExtractRecord(archive, State.ReadPosition, work + LauncherName);
    PlaceLauncher();
    AppendInstallationData();

    const QString installed = ProductFolder() + QChar('/') + UninstallerName;
    platform::FileError error = ProductError;
    if (error == 0)
        error =
            Product.CopyFile(work + UninstallerName, UninstallerName, platform::TFileKind::Program);
    if (error == 0)
        Work.RemoveFile(UninstallerName);
    else
        Fail(error, installed, true);

    const QString icon = ProductFolder() + QChar('/') + UninstallerIconName;
    error = ProductError;
    if (error == 0) error = Product.WriteFile(UninstallerIconName, IconBytes());
    if (error != 0) Fail(error, icon, false);

    WriteUninstallShortcutAndMenu(installed);
}

void TInstallation::PlaceLauncher() {
    // A launcher already in place stays, and so does the work copy; anything
    // else standing at its name is reported rather than replaced.
    const QString windows = NoSlash(State.WindowsFolder);
    QDir().mkpath(windows);
    platform::TFolder folder;
    platform::FileError error = platform::TFolder::Open(windows, folder);
    if (error == 0) {
        switch (folder.Entry(LauncherName)) {
            case platform::TFolder::TEntry::File:
                return;
            case platform::TFolder::TEntry::Missing:
                error = folder.CopyFile(State.WorkFolder + LauncherName, LauncherName,
                                        platform::TFileKind::Program, false);
                break;
            case platform::TFolder::TEntry::Link:
                error = ELOOP;
                break;
            case platform::TFolder::TEntry::Folder:
            case platform::TFolder::TEntry::Other:
                error = EEXIST;
                break;
        }
    }
    if (error == 0)
        Work.RemoveFile(LauncherName);
    else
        Fail(error, windows + QChar('/') + LauncherName, false);
}

void TInstallation::AppendInstallationData() {
    const QString work = State.WorkFolder;
    QFile uninstaller(work + UninstallerName);
    if (!uninstaller.open(QIODevice::ReadWrite))
        throw TArchiveError(TArchiveError::TKind::Write, uninstaller.fileName(), EIO,
                            QStringLiteral("Cannot open %1").arg(uninstaller.fileName()));
    const QString staged = work + QStringLiteral("arhiv.dat");
    auto appendList = [&](const QStringList& list) {
        const platform::FileError error =
            Work.WriteFile(QStringLiteral("arhiv.dat"), ListText(list), platform::TFileKind::Data,
                           platform::TSync::Transient);
        if (error != 0)
            throw TArchiveError(TArchiveError::TKind::Write, staged, error,
                                QStringLiteral("Cannot write %1").arg(staged));
        AppendRecord(uninstaller, staged);
    };
    appendList(FolderList);
    appendList(FileList);
    AppendRecord(uninstaller, work + QStringLiteral("options.ini"));
    AppendRecord(uninstaller, State.LanguageFile);
    if (!uninstaller.flush())
        throw TArchiveError(TArchiveError::TKind::Write, uninstaller.fileName(), EIO,
                            QStringLiteral("Cannot write %1").arg(uninstaller.fileName()));
}

void TInstallation::WriteUninstallShortcutAndMenu(const QString& installed) {
    if (GroupError != 0) return;  // reported with the group
    const QString group = GroupFolderPath();
    const QString windows = NoSlash(State.WindowsFolder);
    platform::TShellLink link;
    QString title =
        ReadIniString(State.LanguageFile, QStringLiteral("Caption"), QStringLiteral("Uninstall"));
    if (title.isEmpty()) title = QStringLiteral("Uninstall XXXL");
    link.Name = ReplaceMarker(title, ProductMarker, State.ProductForeignName);
    link.Target = windows + QChar('/') + LauncherName;
    link.Arguments = {installed};
    link.WorkingFolder = windows;
    link.IconPath = ProductFolder() + QChar('/') + UninstallerIconName;
    link.Description = QStringLiteral("Uninstall");
    link.Categories = {Categories[0], Categories[1]};
    const QString name = UninstallerName + platform::LinkExtension;
    platform::FileError error = platform::SaveShellLink(link, Group, name);
    if (error != 0) Fail(error, group + QChar('/') + name, false);

    const QStringList levels = GroupLevels(State.ProgramGroup);
    if (levels.isEmpty()) return;  // the entries stand in the applications folder itself
    platform::TGroupMenu menu;
    menu.GroupLevels = levels;
    menu.EntryFiles = {State.ProductForeignName + platform::LinkExtension, name};
    menu.Title = levels.last();
    menu.FileStem = GroupMenuStem(State.ProductForeignName, State.ProgramGroup);
    QString failed;
    error = platform::SaveGroupMenu(menu, &failed);
    if (error != 0) Fail(error, failed.isEmpty() ? menu.FileStem : failed, false);
}

void TInstallation::WriteUserData() {
    QDir().mkpath(NoSlash(State.WindowsFolder));
    int error = 0;
    if (WriteIniString(State.UserDataFile, QStringLiteral("Registration"),
                       QStringLiteral("UserName"), State.UserName, error) &&
        WriteIniString(State.UserDataFile, QStringLiteral("Registration"),
                       QStringLiteral("UserCompany"), State.UserCompany, error))
        return;
    Fail(error, ProfilePath(State.UserDataFile), false);
}

void TInstallation::WriteRegistry() {
    // An entry would offer to remove an installation whose files are missing.
    if (FilesMissing) return;
    using platform::TRegistry;
    const QString key = UninstallKey + State.ProductForeignName;
    auto require = [](bool ok, const QString& what) {
        if (!ok)
            throw RegistryError(QStringLiteral("Cannot write the registry value %1 in %2")
                                    .arg(what, TRegistry::StoreFile()));
    };
    require(TRegistry::CreateKey(platform::LocalMachine, key), key);
    require(TRegistry::WriteString(platform::LocalMachine, key, QStringLiteral("DisplayName"),
                                   State.ProductForeignName),
            QStringLiteral("DisplayName"));
    const QString command =
        CommandLineArgument(NoSlash(State.WindowsFolder) + QChar('/') + LauncherName) + QChar(' ') +
        CommandLineArgument(ProductFolder() + QChar('/') + UninstallerName);
    require(TRegistry::WriteString(platform::LocalMachine, key, QStringLiteral("UninstallString"),
                                   command),
            QStringLiteral("UninstallString"));
    require(TRegistry::WriteString(platform::LocalMachine, key, QStringLiteral("Version"),
                                   State.ProductVersion),
            QStringLiteral("Version"));
    require(TRegistry::WriteString(platform::LocalMachine, key, QStringLiteral("Path"),
                                   State.InstallParent),
            QStringLiteral("Path"));
}

void TInstallation::RemoveInstalled() {
    platform::TFolder parent;
    if (platform::TFolder::Open(State.InstallParent, parent) != 0) return;
    platform::TFolder product;
    if (parent.OpenBeneath(State.ProductForeignName, false, product) != 0) return;
    auto inFolderOf =
        [&](const QString& relative,
            const std::function<void(const platform::TFolder&, const QString&)>& act) {
            const QString folder = FolderPart(relative);
            if (folder.isEmpty()) {
                act(product, relative);
                return;
            }
            platform::TFolder sub;
            if (product.OpenBeneath(folder, false, sub) == 0) act(sub, LastPart(relative));
        };
    for (qsizetype i = FileList.size() - 1; i >= 0; --i) {
        const QString relative = EntryRelative(FileList[i]);
        if (!relative.isEmpty())
            inFolderOf(relative, [](const platform::TFolder& f, const QString& name) {
                if (f.Entry(name) != platform::TFolder::TEntry::Folder) f.RemoveFile(name);
            });
    }
    for (qsizetype i = FolderList.size() - 1; i >= 0; --i) {
        const QString relative = EntryRelative(FolderList[i]);
        if (!relative.isEmpty())
            inFolderOf(relative, [](const platform::TFolder& f, const QString& name) {
                f.RemoveFolder(name);
            });
    }
    parent.RemoveFolder(State.ProductForeignName);
}

QString TInstallation::FinishText(TInstallResult result) const {
    const QString text =
        result == TInstallResult::Installed
            ? Text("Message", "Setup")
            : LanguageText(State.LanguageFile, QStringLiteral("Message"),
                           QStringLiteral("SetupIncomplete"), TBuiltInText::SetupIncomplete);
    return ReplaceMarker(text, ProductMarker, State.ProductForeignName);
}

}  // namespace brikolo::installer
