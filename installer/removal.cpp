/*
 * Uninstalls a product using data appended to the uninstaller program. Start unpacks the language,
 * options, file-list and folder-list records into a work folder, then derives the product folder,
 * group and error prefix from the options. Remove deletes listed files, the uninstaller's own
 * files, listed folders children first, the group, the registry key, the shared launcher once
 * unused, the product folder, then the folders setup made. The product folder is opened through
 * its parent, and nothing below it is reached through a link. Failures never stop the run; each
 * adds a line to FailureLines.
 */
#include "installer/removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "installer/archive.h"
#include "installer/install.h"
#include "installer/journal.h"
#include "installer/texts.h"
#include "platform/fileops.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/shortcut.h"

namespace brikolo::installer {

namespace {

const QString OptionsSection = QStringLiteral("Options");

// Folders are kept with a trailing slash so names can be appended directly, as in WorkFolder +
// "listfiles.dat".
QString WithSlash(QString path) {
    if (!path.endsWith(QChar('/'))) path += QChar('/');
    return path;
}

// Strips trailing slashes but keeps a lone "/": "/opt/game//" gives "/opt/game".
QString NoSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QChar('/'))) path.chop(1);
    return path;
}

// The folder part of a relative path, empty at top level: "a/b/c" gives "a/b", "c" gives an empty
// string.
QString FolderPart(const QString& relative) {
    const qsizetype slash = relative.lastIndexOf(QChar('/'));
    return slash < 0 ? QString() : relative.left(slash);
}

// With no slash, lastIndexOf gives -1 and the whole string is returned.
QString LastPart(const QString& relative) {
    return relative.mid(relative.lastIndexOf(QChar('/')) + 1);
}

// Opens the folder of a product-relative path, never through a link.
platform::FileError OpenFolderOf(const platform::TFolder& product, const QString& relative,
                                 platform::TFolder& folder) {
    const QString part = FolderPart(relative);
    return product.OpenBeneath(part, false, folder);
}

// Zero and ENOENT both count as success: the entry is gone, whoever removed it.
bool Gone(platform::FileError error) {
    return error == 0 || error == ENOENT;
}

}  // namespace

// Reads the running program's path from /proc/self/exe. After that file is deleted the link ends
// in " (deleted)", which is stripped only when no file exists under the marked name. When the link
// cannot be read, the current folder is used instead.
QString OwnFolder() {
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted) && !QFileInfo::exists(target)) target.chop(deleted.size());
    if (target.isEmpty()) return WithSlash(QDir::currentPath());
    return WithSlash(QFileInfo(target).absolutePath());
}

TRemovalStart TRemoval::Start(const QString& programFile, const QString& shownName,
                              const QString& workFolder) {
    WorkFolder = WithSlash(workFolder);
    // Taken before anything is unpacked, because the language file that could give a translated
    // prefix may not exist yet.
    const QString builtInPrefix = BuiltInText(TBuiltInText::ErrorPrefix);
    try {
        QFile own;
        const platform::FileError opened = platform::OpenForReading(programFile, own);
        if (opened != 0)
            throw TArchiveError(TArchiveError::TKind::Read, shownName, opened,
                                QStringLiteral("Cannot open %1").arg(programFile));
        // The read position is a qint32 starting 4 bytes before the end, so a file under 4 bytes
        // or beyond qint32's range is refused.
        if (own.size() < 4 || own.size() > 0x7FFFFFFF)
            throw TArchiveError(QStringLiteral("%1 holds no installation data").arg(programFile));
        qint32 pos = static_cast<qint32>(own.size() - 4);
        // Records are taken from the end in a fixed order, with pos carried from one to the next:
        // language, options, file list, folder list.
        ExtractRecord(own, pos, LanguagePath());
        // Set right after each extraction, so DeleteWorkFiles removes exactly the work files that
        // exist.
        LanguageMade = true;
        ExtractRecord(own, pos, OptionsPath());
        OptionsMade = true;
        platform::TFolder work;
        platform::TFolder::Open(WorkFolder, work);
        ExtractRecord(own, pos, WorkFolder + QStringLiteral("listfiles.dat"));
        Files = LoadLines(WorkFolder + QStringLiteral("listfiles.dat"));
        // Each list is loaded into memory, and its work file removed at once.
        work.RemoveFile(QStringLiteral("listfiles.dat"));
        ExtractRecord(own, pos, WorkFolder + QStringLiteral("listdirs.dat"));
        Folders = LoadLines(WorkFolder + QStringLiteral("listdirs.dat"));
        work.RemoveFile(QStringLiteral("listdirs.dat"));
    } catch (const TArchiveError& e) {
        Detail = e.Message();
        DeleteWorkFiles();
        // Only a failure to write a work file is reported with its reason. Any other failure is
        // shown as a damaged uninstaller, with the technical message kept in Detail.
        if (e.Kind == TArchiveError::TKind::Write) {
            Message = FailureLine(builtInPrefix, e.Code, e.File) + QChar('\n') +
                      platform::ErrorReason(e.Code);
            return TRemovalStart::WorkFileError;
        }
        Message = BuiltInText(TBuiltInText::DamagedUninstaller, shownName);
        return TRemovalStart::Damaged;
    }

    const platform::TIniFile options(OptionsPath());
    ProductName = options.Value(OptionsSection, QStringLiteral("ProductForeignName"));
    ProgGroup = options.Value(OptionsSection, QStringLiteral("ProgGroup"));
    BackgroundColorOption = options.Value(OptionsSection, QStringLiteral("BackgroundColor"));
    // InitDir plus the product name: InitDir "/opt" and name "Game" give "/opt/Game/".
    ProductFolder =
        WithSlash(options.Value(OptionsSection, QStringLiteral("InitDir"))) + ProductName;
    // These records decide what is deleted: a product folder that is not a
    // plain subfolder of an absolute folder is refused.
    if (!IsBareFileName(ProductName) || !IsRemovableProductFolder(ProductFolder)) {
        Detail = QStringLiteral(
                     "The installation data name no product folder that can be removed: \"%1\"")
                     .arg(ProductFolder);
        Message = BuiltInText(TBuiltInText::DamagedUninstaller, shownName);
        DeleteWorkFiles();
        return TRemovalStart::BadData;
    }
    MadeFolders.clear();
    for (const QString& key : options.Keys(MadeFoldersSection)) {
        const QString folder = options.Value(MadeFoldersSection, key);
        // Only absolute paths are taken, cleaned, so RemoveMadeFolders never works from a relative
        // path.
        if (QDir::isAbsolutePath(folder)) MadeFolders << QDir::cleanPath(folder);
    }
    const QString programs = LookUpProgramsFolder();
    // With no Programs folder, GroupFolderPath stays empty and RemoveGroup does nothing.
    GroupFolderPath = programs.isEmpty() ? QString() : GroupFolder(programs, ProgGroup);
    // From here on, failures carry the prefix from the unpacked language file instead of the
    // built-in one.
    ErrorPrefix = LanguageText(LanguagePath(), QStringLiteral("Error"), QStringLiteral("Error"),
                               TBuiltInText::ErrorPrefix);
    return TRemovalStart::Ok;
}

QString TRemoval::Text(const char* section, const char* key, const QString& current) const {
    return ReadIniText(LanguagePath(), QString::fromUtf8(section), QString::fromUtf8(key), current);
}

// Failures are collected rather than thrown, so removal always runs to the end; Remove reports
// success only when none were added.
void TRemoval::Fail(int error, const QString& what) {
    FailureLines << FailureLine(ErrorPrefix, error, what);
}

platform::FileError TRemoval::OpenProduct(platform::TFolder& parent,
                                          platform::TFolder& product) const {
    // The folder that holds the product folder was the user's choice, links
    // in its path included; the product folder and all below it are opened
    // without following one.
    const QString folder = NoSlash(ProductFolder);
    // The parent is opened following links. std::max keeps a top-level product folder such as
    // "/Game" opening "/" rather than an empty path.
    const qsizetype slash = folder.lastIndexOf(QChar('/'));
    platform::FileError error =
        platform::TFolder::OpenResolved(folder.left(std::max<qsizetype>(slash, 1)), parent);
    // The product folder itself is opened by name beneath its parent, without following a link.
    if (error == 0) error = parent.OpenBeneath(ProductName, false, product);
    return error;
}

bool TRemoval::Remove(IRemovalView& view) {
    // Marks that removal ran, so DeleteWorkFiles may then remove an emptied product folder.
    Removed = true;
    FailureLines.clear();
    KeptEntries.clear();
    // Progress counts one step per listed file and folder; the other stages do not advance it.
    const int total = static_cast<int>(Folders.size() + Files.size());
    int done = 0;
    view.ShowProgress(0, total);
    // Files go before folders so the folders can be empty when their turn comes. The product
    // folder itself is removed later in RemoveRest, after the group, registry key and launcher.
    RemoveFiles(view, done, total);
    RemoveOwnFiles();
    RemoveFolders(view, done, total);
    RemoveGroup();
    // A failure to delete the product's uninstall key is recorded against the registry's store
    // file.
    if (!platform::TRegistry::DeleteKeyTree(platform::LocalMachine, UninstallKey + ProductName))
        Fail(EIO, platform::TRegistry::StoreFile());
    view.ShowAction(Text("Message", "DeleteRest"));
    view.ShowItem(QString());
    view.LetEventsThrough();
    RemoveLauncher();
    RemoveRest();
    RemoveMadeFolders();
    return FailureLines.isEmpty();
}

void TRemoval::RemoveFiles(IRemovalView& view, int& done, int total) {
    view.ShowAction(Text("Message", "DeleteFile"));
    platform::TFolder parent;
    platform::TFolder product;
    // Opened once for the whole list. If it fails, no file is touched, but progress still
    // advances.
    const platform::FileError productError = OpenProduct(parent, product);
    for (const QString& entry : Files) {
        const QString path = EntryPath(ProductFolder, entry);
        // When EntryPath gives nothing, the entry is shown as it stands after the product folder.
        view.ShowItem(path.isEmpty() ? ProductFolder + entry : path);
        const QString relative = EntryRelative(entry);
        // Entries that would leave the product folder are not the
        // installation's to remove.
        if (!relative.isEmpty() && productError == 0) {
            platform::TFolder folder;
            platform::FileError error = OpenFolderOf(product, relative, folder);
            // A folder standing at a file's name is not what was installed.
            if (error == 0 && folder.Entry(LastPart(relative)) != platform::TFolder::TEntry::Folder)
                error = folder.RemoveFile(LastPart(relative));
            // A link where a listed folder was is someone's own; it stays.
            if (!Gone(error) && error != ELOOP && error != ENOTDIR) Fail(error, entry);
        }
        view.ShowProgress(++done, total);
        view.LetEventsThrough();
    }
}

void TRemoval::RemoveOwnFiles() {
    // What setup writes beside the package's files: the uninstaller and its
    // icon.
    platform::TFolder parent;
    platform::TFolder product;
    // Without the product folder there is nothing of its own to remove, and no failure is
    // recorded.
    if (OpenProduct(parent, product) != 0) return;
    for (const QString& name : {UninstallerName, UninstallerIconName}) {
        // Only plain files are removed; anything else at these names is left and not reported.
        if (product.Entry(name) != platform::TFolder::TEntry::File) continue;
        const platform::FileError error = product.RemoveFile(name);
        if (!Gone(error)) Fail(error, NoSlash(ProductFolder) + QChar('/') + name);
    }
}

void TRemoval::RemoveFolders(IRemovalView& view, int& done, int total) {
    view.ShowAction(Text("Message", "RemoveFolder"));
    platform::TFolder parent;
    platform::TFolder product;
    const platform::FileError productError = OpenProduct(parent, product);
    // Children first, so that a parent listed before them goes too; a
    // folder that holds something the installation did not write stays.
    for (qsizetype i = Folders.size() - 1; i >= 0; --i) {
        const QString& entry = Folders[i];
        const QString path = EntryPath(ProductFolder, entry);
        view.ShowItem(path.isEmpty() ? ProductFolder + entry : path);
        const QString relative = EntryRelative(entry);
        if (!relative.isEmpty() && productError == 0) {
            platform::TFolder folder;
            // The result is ignored: a listed folder that still holds something stays, and
            // RemoveRest later lists what remains.
            if (OpenFolderOf(product, relative, folder) == 0)
                folder.RemoveFolder(LastPart(relative));
        }
        view.ShowProgress(++done, total);
        view.LetEventsThrough();
    }
}

void TRemoval::RemoveGroup() {
    // Empty when Start found no Programs folder.
    if (GroupFolderPath.isEmpty()) return;
    const QString programsPath = LookUpProgramsFolder();
    platform::TFolder programs;
    if (platform::TFolder::OpenResolved(programsPath, programs) != 0) return;
    const QStringList levels = GroupLevels(ProgGroup);
    platform::TFolder group;
    // The group's levels are opened beneath the Programs folder without following links, though
    // the Programs folder itself may be reached through one.
    platform::FileError error = programs.OpenBeneath(levels.join(QChar('/')), false, group);
    if (error == 0) {
        // Only this product's entries: another program's in the same group,
        // or one at the same name, stay.
        for (const QString& name : {GameEntryName(ProductName), UninstallEntryName(ProductName)}) {
            const platform::FileError removed = platform::RemoveOwnedFile(group, name, ProductName);
            // Besides success and ENOENT, EEXIST is accepted without recording a failure.
            if (!Gone(removed) && removed != EEXIST)
                Fail(removed, GroupFolderPath + QChar('/') + name);
        }
        // The group goes when nothing else is left in it; the Programs folder
        // itself never does.
        if (!levels.isEmpty()) {
            platform::TFolder parent;
            // Only the innermost level of the group is tried, so the outer levels of a nested
            // group stay.
            if (programs.OpenBeneath(levels.mid(0, levels.size() - 1).join(QChar('/')), false,
                                     parent) == 0)
                parent.RemoveFolder(levels.last());
        }
    } else if (error != ENOENT) {
        Fail(error, GroupFolderPath);
    }
    // The submenu files are this product's alone, whoever else shares the
    // group.
    if (!levels.isEmpty()) {
        QString failed;
        // failed receives the path that could not be removed and becomes the failure's subject.
        const platform::FileError menuError =
            platform::RemoveGroupMenu(GroupMenuStem(ProductName, ProgGroup), ProductName, &failed);
        if (menuError != 0) Fail(menuError, failed);
    }
}

void TRemoval::RemoveLauncher() {
    // The launcher serves every installation registered with it; it goes
    // with the last of them.
    const QString windows = platform::WindowsFolder();
    // An installation uses the launcher when its UninstallString begins with the launcher path in
    // command-line form, followed by a space.
    const QString launcher = windows + QChar('/') + LauncherName;
    const QString command = CommandLineArgument(launcher) + QChar(' ');
    QString uninstall = UninstallKey;
    uninstall.chop(1);  // the key itself, without the separator of its subkeys
    // Any remaining registration keeps the launcher. This product's key was already deleted in
    // Remove, so it no longer counts.
    for (const QString& key : platform::TRegistry::SubKeys(platform::LocalMachine, uninstall))
        if (platform::TRegistry::ReadString(platform::LocalMachine, uninstall + QChar('\\') + key,
                                            QStringLiteral("UninstallString"))
                .startsWith(command))
            return;
    platform::TFolder folder;
    // Only a plain file at the launcher's name is removed.
    if (platform::TFolder::OpenResolved(windows, folder) != 0 ||
        folder.Entry(LauncherName) != platform::TFolder::TEntry::File)
        return;
    const platform::FileError error = folder.RemoveFile(LauncherName);
    if (!Gone(error)) Fail(error, launcher);
}

void TRemoval::RemoveMadeFolders() {
    // Deepest first; a folder that holds anything stays.
    QStringList folders = MadeFolders;
    // Longer paths first: a nested folder's cleaned path is always longer than its parent's, so
    // /a/b/c is tried before /a/b.
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : folders) RemoveEmptyFolder(folder);
}

void TRemoval::RemoveRest() {
    platform::TFolder parent;
    platform::TFolder product;
    const platform::FileError error = OpenProduct(parent, product);
    // A product folder that is already gone counts as success.
    if (error == ENOENT) return;
    if (error != 0) {
        Fail(error, ProductFolder);
        return;
    }
    // Removes the product folder itself; when it is not empty, what remains is listed for the
    // user.
    const platform::FileError removed = parent.RemoveFolder(ProductName);
    if (Gone(removed)) return;
    // What is left was not written by the installation: it stays, and the
    // user is told.
    QStringList entries =
        QDir(NoSlash(ProductFolder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name | QDir::DirsFirst);
    // An uninstaller started from the product folder itself unpacks its
    // work files there; they go when it closes.
    if (WorkInProduct()) {
        // These two are left out of the kept list only while they exist, since DeleteWorkFiles
        // removes them later.
        if (LanguageMade) entries.removeAll(QStringLiteral("language.ini"));
        if (OptionsMade) entries.removeAll(QStringLiteral("options.ini"));
    }
    for (QString& entry : entries)
        if (product.Entry(entry) == platform::TFolder::TEntry::Folder) entry += QChar('/');
    KeptEntries = entries;
    // ENOTEMPTY and EEXIST both mean the folder still holds something; that is shown through
    // KeptEntries rather than as a failure.
    if (removed != ENOTEMPTY && removed != EEXIST) Fail(removed, ProductFolder);
}

QString TRemoval::KeptText() const {
    // The ### marker becomes the product folder without its trailing slash.
    return ReplaceMarker(
        LanguageText(LanguagePath(), QStringLiteral("Message"), QStringLiteral("KeptFiles"),
                     TBuiltInText::KeptFiles, TFallback::Russian),
        QStringLiteral("###"), NoSlash(ProductFolder));
}

QString TRemoval::FinishText(bool complete) const {
    const QString text = complete ? Text("Message", "Uninstall")
                                  : LanguageText(LanguagePath(), QStringLiteral("Message"),
                                                 QStringLiteral("UninstallIncomplete"),
                                                 TBuiltInText::UninstallIncomplete);
    return ReplaceMarker(text, ProductMarker, ProductName);
}

bool TRemoval::WorkInProduct() const {
    // Both paths are resolved first, so a work folder reached through a link still counts as the
    // product folder.
    return !ProductFolder.isEmpty() &&
           platform::ResolvedPath(WorkFolder) == platform::ResolvedPath(ProductFolder);
}

void TRemoval::DeleteWorkFiles() {
    platform::TFolder work;
    // When the work folder cannot be opened, nothing is removed and both Made flags stay set.
    if (platform::TFolder::Open(WorkFolder, work) != 0) return;
    if (LanguageMade) work.RemoveFile(QStringLiteral("language.ini"));
    if (OptionsMade) work.RemoveFile(QStringLiteral("options.ini"));
    // Cleared so a later call leaves these files alone.
    LanguageMade = OptionsMade = false;
    // Removed, the product folder held nothing but these.
    if (Removed && WorkInProduct() && KeptEntries.isEmpty()) RemoveEmptyFolder(ProductFolder);
}

}  // namespace brikolo::installer
