/*
 * Runs one installation from a packed archive. It reads the folder and file lists, makes the
 * product folder and its listed subfolders, and copies each file record through the work folder.
 * It then installs the uninstaller carrying the lists and options, and afterwards writes the
 * launcher, the group's entries and menus, the user record and the registry values. Records are
 * read in sequence from State.ReadPosition, so the steps keep the archive's order. Every write is
 * recorded in Journal, which is undone on a cancel, a missing product file or an exception, and
 * committed otherwise. Progress and failures go through IInstallView, and opened folders are
 * shared through the Subfolders and Roots caches.
 */
#include "installer/installation.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "installer/archive.h"
#include "installer/install.h"
#include "installer/texts.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/shortcut.h"
#include "platform/stopsignal.h"

namespace brikolo::installer {

namespace {

const QString OptionsSection = QStringLiteral("Options");
const QString Categories[] = {QStringLiteral("Game"), QStringLiteral("LogicGame")};
// Where a package file waits when its own name cannot be used in the work folder.
const QString SubstituteWorkName = QStringLiteral("package-file.dat");

// Thrown only by WriteRegistry's checks. Run catches it, undoes the journal and shows its text as
// the abandon message.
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
    // Without a slash the folder part is empty, which ProductSubfolder takes as the product folder
    // itself.
    const qsizetype slash = relative.lastIndexOf(QChar('/'));
    return slash < 0 ? QString() : relative.left(slash);
}

// With no slash, lastIndexOf gives -1, so the whole name is returned.
QString LastPart(const QString& relative) {
    return relative.mid(relative.lastIndexOf(QChar('/')) + 1);
}

// A file that cannot be opened, or is shorter than four bytes, counts as data.
bool IsProgramImage(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray(
                                                           "\x7F"
                                                           "ELF");
}

// Reads the built-in resource; if it cannot be opened, empty bytes are written as the icon.
QByteArray IconBytes() {
    QFile icon(QStringLiteral(":/installer/icon.png"));
    return icon.open(QIODevice::ReadOnly) ? icon.readAll() : QByteArray();
}

// A shared handle lets the caches, the journal and the later steps use one opened folder.
TFolderHandle Handle(platform::TFolder&& folder) {
    return std::make_shared<const platform::TFolder>(std::move(folder));
}

}  // namespace

TInstallation::TInstallation(TSetupState& state, IInstallView& view) : State(state), View(view) {
    ErrorPrefix = LanguageText(State.LanguageFile, QStringLiteral("Error"), QStringLiteral("Error"),
                               TBuiltInText::ErrorPrefix);
    bool ok = false;
    // The hold point is taken only when the variable parses as a whole number above zero; anything
    // else leaves HoldAfter as it stands.
    const int hold = qEnvironmentVariableIntValue(HoldVariable, &ok);
    if (ok && hold > 0) HoldAfter = hold;
}

QString TInstallation::Text(const char* section, const char* key) const {
    return ReadIniString(State.LanguageFile, QString::fromUtf8(section), QString::fromUtf8(key));
}

// No separator is added here, so InstallParent is expected to end with one.
QString TInstallation::ProductFolder() const {
    return State.InstallParent + State.ProductForeignName;
}

QString TInstallation::GroupFolderPath() const {
    return GroupFolder(State.ProgramsFolder, State.ProgramGroup);
}

// Only failures marked fileMissing make Run undo the whole run. Other failures are listed, and the
// run still commits as Incomplete.
void TInstallation::Fail(platform::FileError error, const QString& what, bool fileMissing) {
    if (fileMissing) FilesMissing = true;
    const QString line = FailureLine(ErrorPrefix, error, what);
    FailureLines << line;
    View.ReportFailure(line);
}

// The stop request is latched into StopFlag, so the page and every later check see it too.
bool TInstallation::Stopped() {
    // A TERM or an INT is the Cancel button answered Yes.
    if (platform::StopRequested()) State.StopFlag = true;
    return State.StopFlag;
}

// The group check and the options file come before anything outside the work folder changes, so an
// early abandon has nothing to undo.
TInstallResult TInstallation::Run() {
    platform::TFolder::Open(State.WorkFolder, Work);
    // A group that is not one plain folder would put the entries among
    // other programs' files, or could not be told to the uninstaller.
    if (!IsGroupName(State.ProgramGroup)) {
        Abandon =
            LanguageText(State.LanguageFile, QStringLiteral("Message"), QStringLiteral("BadGroup"),
                         TBuiltInText::BadGroup, TFallback::Russian);
        return TInstallResult::Abandoned;
    }
    if (!WriteOptions()) return TInstallResult::Abandoned;
    MakeInstallParent();
    View.LetEventsThrough();

    QFile archive(State.ArchivePath);
    try {
        // A failed open is raised as a read error so the one handler below builds its message.
        if (!archive.open(QIODevice::ReadOnly))
            throw TArchiveError(TArchiveError::TKind::Read, State.ShownArchivePath, EIO,
                                QStringLiteral("Cannot open %1").arg(State.ArchivePath));
        Steps(archive);
    } catch (const TArchiveError& e) {
        Journal.Undo();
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
        Journal.Undo();
        Abandon = QString::fromStdString(e.what());
        return TInstallResult::Abandoned;
    }
    // Checked again after the steps, so a stop during the last step is undone instead of
    // committed.
    if (Stopped()) {
        Journal.Undo();
        return TInstallResult::Cancelled;
    }
    // A missing product file or folder also undoes everything, but is reported as Incomplete so
    // the page lists the failures.
    if (FilesMissing) {
        Journal.Undo();
        return TInstallResult::Incomplete;
    }
    // Reached only with every product file in place. Failures outside the product folder, such as
    // the launcher or the menu entries, keep the installation and mark it Incomplete.
    Journal.Commit();
    return FailureLines.isEmpty() ? TInstallResult::Installed : TInstallResult::Incomplete;
}

void TInstallation::Steps(QFile& archive) {
    // The steps consume the archive's records in sequence: the two lists, the files, then the
    // uninstaller and the launcher. They cannot be reordered.
    if (!Stopped()) ReadLists(archive);
    if (!Stopped()) CreateFolders();
    if (!Stopped()) CopyFiles(archive);
    if (!Stopped()) InstallUninstaller(archive);
    // Nothing outside the product folder changes before all of it is in
    // place: a run that fails there leaves an earlier installation's menu
    // entries, launcher and uninstall entry as they were.
    if (Stopped() || FilesMissing) return;
    PlaceLauncher();
    CreateGroup();
    if (!Stopped()) WriteUserData();
    if (!Stopped()) WriteRegistry();
}

bool TInstallation::WriteOptions() {
    const QString options = State.WorkFolder + QStringLiteral("options.ini");
    int error = 0;
    // The && stops at the first failing write, so error holds that write's code. This file is
    // later appended to the uninstaller.
    if (WriteIniString(options, OptionsSection, QStringLiteral("InitDir"), State.InstallParent,
                       error) &&
        WriteIniString(options, OptionsSection, QStringLiteral("ProgGroup"), State.ProgramGroup,
                       error))
        return true;
    Abandon = FailureLine(ErrorPrefix, error, options);
    return false;
}

void TInstallation::MakeInstallParent() {
    // The levels above the product folder are the user's choice, links
    // included; only the levels this run makes are taken back with it.
    QStringList made;
    // MakeFolderPath lists in made only the levels it created, so undo removes just those.
    platform::MakeFolderPath(State.InstallParent, &made);
    Journal.PathsMade(made);
}

void TInstallation::ReadLists(QFile& archive) {
    const QString work = State.WorkFolder;
    ExtractRecord(archive, State.ReadPosition, work + QStringLiteral("listdirs.dat"));
    FolderList = LoadLines(work + QStringLiteral("listdirs.dat"));
    ExtractRecord(archive, State.ReadPosition, work + QStringLiteral("listfiles.dat"));
    FileList = LoadLines(work + QStringLiteral("listfiles.dat"));
    // When the program has no icon beside it, the menu entries use the uninstaller's icon, which
    // WriteIcons writes into the product folder.
    ProgramIcon = ProgramIconRelative(FileList, State.ExeName);
    if (ProgramIcon.isEmpty()) ProgramIcon = UninstallerIconName;
    // The gauge counts folders and files together, and Done runs on across CreateFolders and
    // CopyFiles.
    View.ShowProgress(0, static_cast<int>(FolderList.size() + FileList.size()));
}

platform::FileError TInstallation::ProductSubfolder(const QString& relative,
                                                    TFolderHandle& folder) {
    // Once the product folder has failed, every lookup fails with its code, so each file is
    // reported without touching the disk.
    if (ProductError != 0) return ProductError;
    if (relative.isEmpty()) {
        folder = Product;
        return 0;
    }
    // Opened subfolders are cached by relative path, so each is opened once and reused by later
    // files.
    if (const auto found = Subfolders.constFind(relative); found != Subfolders.constEnd()) {
        folder = *found;
        return 0;
    }
    platform::TFolder opened;
    const platform::FileError error = Product->OpenBeneath(relative, false, opened);
    if (error != 0) return error;
    folder = Handle(std::move(opened));
    Subfolders.insert(relative, folder);
    return 0;
}

void TInstallation::MakeProductFolder() {
    // The folder that receives the product folder is the user's choice: a
    // link to another disk there is theirs to have.
    platform::TFolder opened;
    // The parent is opened following links, and the product folder is then made and opened beneath
    // it. Any error is kept in ProductError and reported as a missing file, which makes Run undo
    // the run.
    ProductError = platform::TFolder::OpenResolved(State.InstallParent, opened);
    const TFolderHandle parent = Handle(std::move(opened));
    bool made = false;
    if (ProductError == 0) ProductError = parent->MakeFolder(State.ProductForeignName, made);
    // Recorded only when this run made the folder, so undo leaves an earlier product folder in
    // place.
    if (made) Journal.FolderMade(parent, State.ProductForeignName);
    platform::TFolder inside;
    if (ProductError == 0)
        ProductError = parent->OpenBeneath(State.ProductForeignName, false, inside);
    if (ProductError == 0) Product = Handle(std::move(inside));
    if (ProductError != 0) Fail(ProductError, ProductFolder(), true);
}

platform::FileError TInstallation::MakeListedFolder(const QString& relative) {
    // An empty relative path is what EntryRelative returns for a rejected entry.
    if (relative.isEmpty()) return EINVAL;
    if (ProductError != 0) return ProductError;
    // Level by level, so that the run knows which levels it made.
    TFolderHandle level = Product;
    QString done;
    // Example: "a/b" makes "a" in the product folder and opens it through the cache as "a", then
    // makes "b" inside it and opens "a/b". A level that already existed is not recorded, so undo
    // keeps it.
    for (const QString& name : relative.split(QChar('/'), Qt::SkipEmptyParts)) {
        done = done.isEmpty() ? name : done + QChar('/') + name;
        bool made = false;
        platform::FileError error = level->MakeFolder(name, made);
        if (made) Journal.FolderMade(level, name);
        if (error == 0) error = ProductSubfolder(done, level);
        if (error != 0) return error;
    }
    return 0;
}

void TInstallation::CreateFolders() {
    const QString product = ProductFolder();
    const int total = static_cast<int>(FolderList.size() + FileList.size());
    MakeProductFolder();
    for (const QString& entry : FolderList) {
        if (Stopped()) break;
        const QString path = EntryPath(product, entry);
        // A rejected entry has no path, so the raw entry after the product folder is shown
        // instead; the user sees what was refused.
        View.ShowItem(path.isEmpty() ? product + entry : path);
        if (const platform::FileError error = MakeListedFolder(EntryRelative(entry)); error != 0)
            Fail(error, entry, true);
        View.ShowProgress(++Done, total);
        View.LetEventsThrough();
    }
    // Its lines are already in FolderList, so the work file is no longer needed.
    Work.RemoveFile(QStringLiteral("listdirs.dat"));
}

QString TInstallation::WorkNameFor(const QString& bareName) const {
    // The work folder's own files must not be replaced by a package file of
    // the same name, and a name the system refuses still needs a work copy.
    const bool reserved = bareName == QStringLiteral("options.ini") ||
                          bareName == QStringLiteral("listfiles.dat") ||
                          State.LanguageList.contains(bareName);
    // The 200 is counted in bytes of the file system's encoding.
    if (reserved || !IsBareFileName(bareName) || QFile::encodeName(bareName).size() > 200)
        return SubstituteWorkName;
    return bareName;
}

void TInstallation::CopyFiles(QFile& archive) {
    View.ShowAction(Text("Message", "CopyFile"));
    // A count comes before the file records and is stepped over unread; the loop takes its length
    // from FileList.
    SkipCount(State.ReadPosition);
    const int total = static_cast<int>(FolderList.size() + FileList.size());
    // The list is walked from its end: the first file record read goes with the last entry, the
    // second with the one before it, and so on.
    for (qsizetype i = FileList.size() - 1; i >= 0; --i) {
        if (Stopped()) break;
        CopyOneFile(archive, FileList[i]);
        View.ShowProgress(++Done, total);
        // The equality fires once, when the count reaches HoldAfter. The stderr line tells a
        // watching script that the page now holds.
        if (++FilesDone == HoldAfter) {
            std::fprintf(stderr, "hold: %d files\n", FilesDone);
            std::fflush(stderr);
            View.Hold();
        }
        View.LetEventsThrough();
    }
    Work.RemoveFile(QStringLiteral("listfiles.dat"));
}

platform::FileError TInstallation::PutProductFile(
    const TFolderHandle& folder, const QString& name,
    const std::function<platform::FileError()>& write) {
    QString kept;
    // An existing file is set aside under a second name. A link, a folder or anything else at the
    // name is refused with ELOOP, EISDIR or EEXIST, and nothing is written.
    switch (folder->Entry(name)) {
        case platform::TFolder::TEntry::Missing:
            break;
        case platform::TFolder::TEntry::File:
            // An earlier installation's file stays under a second name until
            // the run has ended, so that a cancel can put it back.
            if (const platform::FileError error = folder->KeepAside(name, kept); error != 0)
                return error;
            break;
        case platform::TFolder::TEntry::Link:
            return ELOOP;
        case platform::TFolder::TEntry::Folder:
            return EISDIR;
        case platform::TFolder::TEntry::Other:
            return EEXIST;
    }
    const platform::FileError error = write();
    if (error != 0) {
        // A failed write puts the earlier file back at once, so the journal never records it.
        if (!kept.isEmpty()) folder->PutBack(kept, name);
        return error;
    }
    // The journal gets both the name and the kept name, so undo can restore the earlier file and
    // commit can drop it.
    Journal.FileWritten(folder, name, kept);
    return 0;
}

void TInstallation::CopyOneFile(QFile& archive, const QString& entry) {
    const QString product = ProductFolder();
    const QString path = EntryPath(product, entry);
    View.ShowItem(path.isEmpty() ? product + entry : path);
    const QString relative = EntryRelative(entry);
    // The bare name is the last field after either separator. It chooses only the work copy's
    // name, not the installed one.
    const QString bare = QString(entry).replace(QChar('\\'), QChar('/')).section(QChar('/'), -1);
    const QString workName = WorkNameFor(bare);
    const QString workCopy = State.WorkFolder + workName;
    // The record is read in any case: the ones in front of it depend on it.
    ExtractRecord(archive, State.ReadPosition, workCopy);

    platform::FileError error = relative.isEmpty() ? EINVAL : 0;
    TFolderHandle folder;
    if (error == 0) error = ProductSubfolder(FolderPart(relative), folder);
    if (error == 0) {
        // A file counts as a program when it is the named executable or starts with an ELF header;
        // the kind is passed to CopyFile.
        const bool program = relative == ExeRelativePath(State.ExeName) || IsProgramImage(workCopy);
        const QString name = LastPart(relative);
        error = PutProductFile(folder, name, [&] {
            return folder->CopyFile(
                workCopy, name, program ? platform::TFileKind::Program : platform::TFileKind::Data);
        });
    }
    // The work copy is removed on success, for a rejected entry, and always under the substitute
    // name. A failed copy under its own name stays in the work folder.
    if (error == 0 || relative.isEmpty() || workName == SubstituteWorkName)
        Work.RemoveFile(workName);
    if (error != 0) Fail(error, entry, true);
}

void TInstallation::InstallUninstaller(QFile& archive) {
    const QString work = State.WorkFolder;
    // The uninstaller's record comes before the launcher's, and both are read before the
    // uninstaller's work copy is changed.
    ExtractRecord(archive, State.ReadPosition, work + UninstallerName);
    ExtractRecord(archive, State.ReadPosition, work + LauncherName);
    // The lists and options are appended to the work copy before it is installed, so the installed
    // uninstaller carries them.
    AppendInstallationData();

    const QString installed = ProductFolder() + QChar('/') + UninstallerName;
    platform::FileError error = ProductError;
    if (error == 0)
        error = PutProductFile(Product, UninstallerName, [&] {
            return Product->CopyFile(work + UninstallerName, UninstallerName,
                                     platform::TFileKind::Program);
        });
    if (error == 0)
        Work.RemoveFile(UninstallerName);
    else
        Fail(error, installed, true);
    WriteIcons();
}

void TInstallation::WriteIcons() {
    const QString icon = ProductFolder() + QChar('/') + UninstallerIconName;
    platform::FileError error = ProductError;
    if (error == 0)
        error = PutProductFile(Product, UninstallerIconName, [&] {
            return Product->WriteFile(UninstallerIconName, IconBytes());
        });
    // Not counted as a missing file: a failed icon leaves the installation in place and makes it
    // Incomplete.
    if (error != 0) Fail(error, icon, false);
}

void TInstallation::AppendInstallationData() {
    const QString work = State.WorkFolder;
    // The folders outside the product folder that this installation is
    // about to make, so that its uninstaller removes them again once empty.
    const QString options = work + QStringLiteral("options.ini");
    int count = 0;
    QStringList made;
    // Missing levels are taken before any step writes in the roots, so they are what this run is
    // about to make. A level reached from two roots is listed once.
    for (const QString& root : InstallationRoots(State.WindowsFolder, State.ProgramsFolder))
        for (const QString& level : platform::MissingLevels(root))
            if (!made.contains(level)) made << level;
    for (const QString& level : made)
        if (WriteIniString(options, MadeFoldersSection, QString::number(count + 1), level)) ++count;

    QFile uninstaller(work + UninstallerName);
    if (!uninstaller.open(QIODevice::ReadWrite))
        throw TArchiveError(TArchiveError::TKind::Write, uninstaller.fileName(), EIO,
                            QStringLiteral("Cannot open %1").arg(uninstaller.fileName()));
    // Each list goes through the staging file arhiv.dat, which is written anew before each append.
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
    // Four records in a fixed order: folders, files, options, language file.
    appendList(FolderList);
    appendList(FileList);
    AppendRecord(uninstaller, options);
    AppendRecord(uninstaller, State.LanguageFile);
    // A failed flush is a write error, which makes Run undo the run and abandon it.
    if (!uninstaller.flush())
        throw TArchiveError(TArchiveError::TKind::Write, uninstaller.fileName(), EIO,
                            QStringLiteral("Cannot write %1").arg(uninstaller.fileName()));
    uninstaller.close();
    Work.RemoveFile(QStringLiteral("arhiv.dat"));
}

platform::FileError TInstallation::OpenRoot(const QString& path, TFolderHandle& folder) {
    // The desktop's and the user's folders: links in their paths are the
    // user's arrangement, followed once for the run; what the run writes
    // below them never goes through one.
    if (const auto found = Roots.constFind(path); found != Roots.constEnd()) {
        folder = *found;
        return 0;
    }
    QStringList made;
    platform::FileError error = platform::MakeFolderPath(path, &made);
    // Levels made are recorded even when the open after them fails, so undo still removes them.
    Journal.PathsMade(made);
    platform::TFolder opened;
    if (error == 0) error = platform::TFolder::OpenResolved(path, opened);
    if (error == 0) folder = Roots[path] = Handle(std::move(opened));
    return error;
}

platform::FileError TInstallation::KeepForUndo(const TFolderHandle& folder, const QString& name) {
    QString kept;
    // Works like PutProductFile without the write. An existing file is set aside; a missing one is
    // recorded with no kept name, so undo removes whatever the caller writes there.
    switch (folder->Entry(name)) {
        case platform::TFolder::TEntry::Missing:
            break;
        case platform::TFolder::TEntry::File:
            if (const platform::FileError error = folder->KeepAside(name, kept); error != 0)
                return error;
            break;
        case platform::TFolder::TEntry::Link:
            return ELOOP;
        case platform::TFolder::TEntry::Folder:
        case platform::TFolder::TEntry::Other:
            return EEXIST;
    }
    Journal.FileWritten(folder, name, kept);
    return 0;
}

void TInstallation::PlaceLauncher() {
    // A launcher already in place stays, and so does the work copy; anything
    // else standing at its name is reported rather than replaced.
    const QString windows = NoSlash(State.WindowsFolder);
    TFolderHandle folder;
    platform::FileError error = OpenRoot(windows, folder);
    if (error == 0) {
        // An existing launcher file returns here, before the work copy is removed.
        switch (folder->Entry(LauncherName)) {
            case platform::TFolder::TEntry::File:
                return;
            case platform::TFolder::TEntry::Missing:
                error = folder->CopyFile(State.WorkFolder + LauncherName, LauncherName,
                                         platform::TFileKind::Program, false);
                // Recorded with no kept name, so undo removes the launcher this run placed.
                if (error == 0) Journal.FileWritten(folder, LauncherName, QString());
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

void TInstallation::CreateGroup() {
    View.ShowAction(Text("Message", "CreateIcons"));
    View.ShowItem(QString());
    const QString group = GroupFolderPath();
    // Starts as ENOENT, so an unknown Programs folder counts as a failure.
    GroupError = ENOENT;
    TFolderHandle programs;
    if (!State.ProgramsFolder.isEmpty()) GroupError = OpenRoot(State.ProgramsFolder, programs);
    if (GroupError == 0) {
        bool made = false;
        GroupError = programs->MakeFolder(State.ProgramGroup, made);
        if (made) Journal.FolderMade(programs, State.ProgramGroup);
        platform::TFolder opened;
        if (GroupError == 0) GroupError = programs->OpenBeneath(State.ProgramGroup, false, opened);
        if (GroupError == 0) Group = Handle(std::move(opened));
    }
    // Without the group folder, neither entries nor menus are written; the failure alone makes the
    // run Incomplete.
    if (GroupError != 0) {
        Fail(GroupError, group.isEmpty() ? State.ProgramGroup : group, false);
        return;
    }
    View.OpenGroupFolder(group);
    View.LetEventsThrough();
    // The events just let through may have carried a cancel.
    if (Stopped()) return;
    WriteEntries();
    WriteMenu();
}

void TInstallation::WriteEntries() {
    const QString product = ProductFolder();
    const QString group = GroupFolderPath();
    const QString windows = NoSlash(State.WindowsFolder);
    // Entries written before they carried their product's line are the
    // earlier installation's when they start what it installed.
    const QString earlierPath = platform::TRegistry::ReadString(
        platform::LocalMachine, UninstallKey + State.ProductForeignName, QStringLiteral("Path"));
    QStringList earlierCommands;
    if (!earlierPath.isEmpty()) {
        const QString earlier = NoSlash(earlierPath) + QChar('/') + State.ProductForeignName;
        // These are the escaped Exec values that the earlier installation's two entries would
        // carry: its program, and the launcher given its uninstaller.
        earlierCommands << platform::DesktopEscape(platform::DesktopExecLine(
                               earlier + QChar('/') + ExeRelativePath(State.ExeName), {}))
                        << platform::DesktopEscape(
                               platform::DesktopExecLine(windows + QChar('/') + LauncherName,
                                                         {earlier + QChar('/') + UninstallerName}));
    }
    const auto earlierEntry = [earlierCommands](const QByteArray& bytes) {
        const QString exec = platform::DesktopExecValue(bytes);
        // An entry matches only when its Exec value is one of those; with no earlier Path, nothing
        // matches.
        return !exec.isEmpty() && earlierCommands.contains(exec);
    };
    auto save = [&](const platform::TShellLink& link, const QString& name) {
        QString kept;
        // Written with the product as owner. The kept name goes to the journal, so undo restores
        // what stood there.
        const platform::FileError error = platform::SaveOwnedFile(
            *Group, name, platform::DesktopEntryText(link), State.ProductForeignName,
            platform::TFileKind::Program, kept, earlierEntry);
        if (error == 0)
            Journal.FileWritten(Group, name, kept);
        else
            Fail(error, group + QChar('/') + name, false);
    };

    platform::TShellLink game;
    game.Name = State.ProductForeignName;
    game.Target = product + QChar('/') + ExeRelativePath(State.ExeName);
    game.WorkingFolder = product + QChar('/') + ExeFolderPart(State.ExeName);
    game.IconPath = product + QChar('/') + ProgramIcon;
    game.Description = QStringLiteral("Run");
    game.Categories = {Categories[0], Categories[1]};
    game.Owner = State.ProductForeignName;
    save(game, GameEntryName(State.ProductForeignName));

    platform::TShellLink remover;
    QString title =
        ReadIniString(State.LanguageFile, QStringLiteral("Caption"), QStringLiteral("Uninstall"));
    if (title.isEmpty()) title = QStringLiteral("Uninstall XXXL");
    remover.Name = ReplaceMarker(title, ProductMarker, State.ProductForeignName);
    remover.Target = windows + QChar('/') + LauncherName;
    remover.Arguments = {product + QChar('/') + UninstallerName};
    remover.WorkingFolder = windows;
    remover.IconPath = product + QChar('/') + UninstallerIconName;
    remover.Description = QStringLiteral("Uninstall");
    remover.Categories = {Categories[0], Categories[1]};
    remover.Owner = State.ProductForeignName;
    save(remover, UninstallEntryName(State.ProductForeignName));

    // The earlier installation's uninstall entry under its old, shared name.
    QByteArray legacy;
    QString kept;
    // Reads at most 1 << 20 = 1048576 bytes. The file goes only when it starts the earlier
    // installation; it is set aside first and recorded with the kept name, so undo puts it back.
    if (Group->ReadFile(LegacyUninstallEntryName, legacy, 1 << 20) == 0 && earlierEntry(legacy) &&
        Group->KeepAside(LegacyUninstallEntryName, kept) == 0) {
        Group->RemoveFile(LegacyUninstallEntryName);
        Journal.FileWritten(Group, LegacyUninstallEntryName, kept);
    }
}

void TInstallation::WriteMenu() {
    platform::TGroupMenu menu;
    menu.GroupLevels = {State.ProgramGroup};
    menu.EntryFiles = {GameEntryName(State.ProductForeignName),
                       UninstallEntryName(State.ProductForeignName)};
    menu.Title = State.ProgramGroup;
    menu.FileStem = GroupMenuStem(State.ProductForeignName, State.ProgramGroup);
    menu.Owner = State.ProductForeignName;
    // The same files as an earlier installation wrote them before they
    // carried their product's line.
    platform::TGroupMenu earlier = menu;
    // The earlier variant has no owner and lists the legacy uninstall entry, so its text is what
    // such an installation wrote.
    earlier.Owner.clear();
    earlier.EntryFiles = {GameEntryName(State.ProductForeignName), LegacyUninstallEntryName};
    auto save = [&](const QString& folderPath, const QString& name, const QByteArray& bytes,
                    const QByteArray& before) {
        TFolderHandle folder;
        QString kept;
        platform::FileError error = OpenRoot(folderPath, folder);
        if (error == 0)
            error = platform::SaveOwnedFile(
                *folder, name, bytes, State.ProductForeignName, platform::TFileKind::Data, kept,
                [before](const QByteArray& found) { return found == before; });
        if (error == 0)
            Journal.FileWritten(folder, name, kept);
        else
            Fail(error, folderPath + QChar('/') + name, false);
    };
    // One .directory file and one .menu file, each under its own root and named by the group's
    // stem.
    save(platform::DesktopDirectoriesFolder(), menu.FileStem + QStringLiteral(".directory"),
         platform::DirectoryEntryText(menu), platform::DirectoryEntryText(earlier));
    save(platform::MergedMenusFolder(), menu.FileStem + QStringLiteral(".menu"),
         platform::MergedMenuText(menu), platform::MergedMenuText(earlier));
}

void TInstallation::WriteUserData() {
    const QString windows = NoSlash(State.WindowsFolder);
    const QString file = windows + QChar('/') + State.UserDataFile;
    // The options name a file of the Windows folder, nothing elsewhere.
    if (!IsBareFileName(State.UserDataFile)) {
        Fail(EINVAL, file, false);
        return;
    }
    TFolderHandle folder;
    platform::FileError error = OpenRoot(windows, folder);
    // The existing record is kept for undo before it is changed.
    if (error == 0) error = KeepForUndo(folder, State.UserDataFile);
    if (error == 0) {
        platform::TIniFile record(platform::ResolvedPath(windows) + QChar('/') +
                                  State.UserDataFile);
        const QString section = QStringLiteral("Registration");
        // A refused value gives EINVAL. Save's own code is kept when it gives one; a Save that
        // fails without a code, or an unreadable record, gives EIO.
        if (!record.SetValue(section, QStringLiteral("UserName"), State.UserName) ||
            !record.SetValue(section, QStringLiteral("UserCompany"), State.UserCompany))
            error = EINVAL;
        // An unreadable record is never written over.
        else if (!record.ReadOk() || (!record.Save(error) && error == 0))
            error = EIO;
    }
    if (error != 0) Fail(error, file, false);
}

void TInstallation::WriteRegistry() {
    using platform::TRegistry;
    const QString store = TRegistry::StoreFile();
    const qsizetype slash = store.lastIndexOf(QChar('/'));
    // The store goes back to what it held should a later step fail.
    TFolderHandle folder;
    // The store file is set aside for undo before any value is written; if its folder cannot be
    // opened, that is skipped.
    if (OpenRoot(store.left(slash), folder) == 0) KeepForUndo(folder, store.mid(slash + 1));

    const QString key = UninstallKey + State.ProductForeignName;
    // The first failing value throws, so Run undoes the whole installation.
    auto require = [](bool ok, const QString& what) {
        if (!ok)
            throw RegistryError(QStringLiteral("Cannot write the registry value %1 in %2")
                                    .arg(what, TRegistry::StoreFile()));
    };
    require(TRegistry::CreateKey(platform::LocalMachine, key), key);
    require(TRegistry::WriteString(platform::LocalMachine, key, QStringLiteral("DisplayName"),
                                   State.ProductForeignName),
            QStringLiteral("DisplayName"));
    // Each path is quoted only when it holds a shell character, so an uninstaller under "/opt/My
    // Cubes" is passed as "/opt/My Cubes/uninstall" in quotes.
    const QString command =
        CommandLineArgument(NoSlash(State.WindowsFolder) + QChar('/') + LauncherName) + QChar(' ') +
        CommandLineArgument(ProductFolder() + QChar('/') + UninstallerName);
    require(TRegistry::WriteString(platform::LocalMachine, key, QStringLiteral("UninstallString"),
                                   command),
            QStringLiteral("UninstallString"));
    require(TRegistry::WriteString(platform::LocalMachine, key, QStringLiteral("Version"),
                                   State.ProductVersion),
            QStringLiteral("Version"));
    // Path holds InstallParent, the value that WriteEntries of a later run reads to recognise this
    // installation's entries.
    require(TRegistry::WriteString(platform::LocalMachine, key, QStringLiteral("Path"),
                                   State.InstallParent),
            QStringLiteral("Path"));
}

QString TInstallation::FinishText(TInstallResult result) const {
    // Only the Incomplete text has a built-in fallback; the Installed text comes from the language
    // file alone.
    const QString text =
        result == TInstallResult::Installed
            ? Text("Message", "Setup")
            : LanguageText(State.LanguageFile, QStringLiteral("Message"),
                           QStringLiteral("SetupIncomplete"), TBuiltInText::SetupIncomplete);
    return ReplaceMarker(text, ProductMarker, State.ProductForeignName);
}

}  // namespace brikolo::installer
