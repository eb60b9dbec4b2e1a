#include "installer/removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "installer/archive.h"
#include "installer/install.h"
#include "installer/texts.h"
#include "platform/fileops.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/shortcut.h"

namespace brikolo::installer {

namespace {

const QString OptionsSection = QStringLiteral("Options");

QString WithSlash(QString path) {
    if (!path.endsWith(QChar('/'))) path += QChar('/');
    return path;
}

QString NoSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QChar('/'))) path.chop(1);
    return path;
}

QString FolderPart(const QString& relative) {
    const qsizetype slash = relative.lastIndexOf(QChar('/'));
    return slash < 0 ? QString() : relative.left(slash);
}

QString LastPart(const QString& relative) {
    return relative.mid(relative.lastIndexOf(QChar('/')) + 1);
}

// Opens the folder of a product-relative path, never through a link.
platform::FileError OpenFolderOf(const platform::TFolder& product, const QString& relative,
                                 platform::TFolder& folder) {
    const QString part = FolderPart(relative);
    return product.OpenBeneath(part, false, folder);
}

bool Gone(platform::FileError error) {
    return error == 0 || error == ENOENT;
}

}  // namespace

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
    const QString builtInPrefix = BuiltInText(TBuiltInText::ErrorPrefix);
    try {
        QFile own;
        const platform::FileError opened = platform::OpenForReading(programFile, own);
        if (opened != 0)
            throw TArchiveError(TArchiveError::TKind::Read, shownName, opened,
                                QStringLiteral("Cannot open %1").arg(programFile));
        if (own.size() < 4 || own.size() > 0x7FFFFFFF)
            throw TArchiveError(QStringLiteral("%1 holds no installation data").arg(programFile));
        qint32 pos = static_cast<qint32>(own.size() - 4);
        ExtractRecord(own, pos, LanguagePath());
        LanguageMade = true;
        ExtractRecord(own, pos, OptionsPath());
        OptionsMade = true;
        platform::TFolder work;
        platform::TFolder::Open(WorkFolder, work);
        ExtractRecord(own, pos, WorkFolder + QStringLiteral("listfiles.dat"));
        Files = LoadLines(WorkFolder + QStringLiteral("listfiles.dat"));
        work.RemoveFile(QStringLiteral("listfiles.dat"));
        ExtractRecord(own, pos, WorkFolder + QStringLiteral("listdirs.dat"));
        Folders = LoadLines(WorkFolder + QStringLiteral("listdirs.dat"));
        work.RemoveFile(QStringLiteral("listdirs.dat"));
    } catch (const TArchiveError& e) {
        Detail = e.Message();
        DeleteWorkFiles();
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
    const QString programs = LookUpProgramsFolder();
    GroupFolderPath = programs.isEmpty() ? QString() : GroupFolder(programs, ProgGroup);
    ErrorPrefix = LanguageText(LanguagePath(), QStringLiteral("Error"), QStringLiteral("Error"),
                               TBuiltInText::ErrorPrefix);
    return TRemovalStart::Ok;
}

QString TRemoval::Text(const char* section, const char* key, const QString& current) const {
    return ReadIniText(LanguagePath(), QString::fromUtf8(section), QString::fromUtf8(key), current);
}

void TRemoval::Fail(int error, const QString& what) {
    FailureLines << FailureLine(ErrorPrefix, error, what);
}

bool TRemoval::Remove(IRemovalView& view) {
    FailureLines.clear();
    const int total = static_cast<int>(Folders.size() + Files.size());
    int done = 0;
    view.ShowProgress(0, total);
    RemoveFiles(view, done, total);
    RemoveFolders(view, done, total);
    RemoveGroup();
    if (!platform::TRegistry::DeleteKeyTree(platform::LocalMachine, UninstallKey + ProductName))
        Fail(EIO, platform::TRegistry::StoreFile());
    view.ShowAction(Text("Message", "DeleteRest"));
    view.ShowItem(QString());
    view.LetEventsThrough();
    RemoveRest();
    return FailureLines.isEmpty();
}

void TRemoval::RemoveFiles(IRemovalView& view, int& done, int total) {
    view.ShowAction(Text("Message", "DeleteFile"));
    platform::TFolder product;
    const platform::FileError productError = platform::TFolder::Open(ProductFolder, product);
    for (const QString& entry : Files) {
        const QString path = EntryPath(ProductFolder, entry);
        view.ShowItem(path.isEmpty() ? ProductFolder + entry : path);
        const QString relative = EntryRelative(entry);
        // Entries that would leave the product folder are not the
        // installation's to remove.
        if (!relative.isEmpty() && productError == 0) {
            platform::TFolder folder;
            platform::FileError error = OpenFolderOf(product, relative, folder);
            if (error == 0) error = folder.RemoveFile(LastPart(relative));
            // What still stands is emptied with the product folder at the end.
            if (!Gone(error) && error != ELOOP && error != ENOTDIR && error != EISDIR)
                Fail(error, entry);
        }
        view.ShowProgress(++done, total);
        view.LetEventsThrough();
    }
}

void TRemoval::RemoveFolders(IRemovalView& view, int& done, int total) {
    view.ShowAction(Text("Message", "RemoveFolder"));
    platform::TFolder product;
    const platform::FileError productError = platform::TFolder::Open(ProductFolder, product);
    for (const QString& entry : Folders) {
        const QString path = EntryPath(ProductFolder, entry);
        view.ShowItem(path.isEmpty() ? ProductFolder + entry : path);
        const QString relative = EntryRelative(entry);
        if (!relative.isEmpty() && productError == 0) {
            platform::TFolder folder;
            // Only an empty folder goes; parents listed before their children
            // go with the rest of the product folder.
            if (OpenFolderOf(product, relative, folder) == 0)
                folder.RemoveFolder(LastPart(relative));
        }
        view.ShowProgress(++done, total);
        view.LetEventsThrough();
    }
}

void TRemoval::RemoveGroup() {
    if (GroupFolderPath.isEmpty()) return;
    const QString programsPath = LookUpProgramsFolder();
    platform::TFolder programs;
    if (platform::TFolder::Open(programsPath, programs) != 0) return;
    const QStringList levels = GroupLevels(ProgGroup);
    platform::TFolder group;
    platform::FileError error = programs.OpenBeneath(levels.join(QChar('/')), false, group);
    bool groupGone = error == ENOENT;
    if (error == 0) {
        for (const QString& name :
             {ProductName + platform::LinkExtension, UninstallerName + platform::LinkExtension}) {
            const platform::FileError removed = group.RemoveFile(name);
            if (!Gone(removed)) Fail(removed, GroupFolderPath + QChar('/') + name);
        }
        // The group goes when nothing else is left in it; the Programs folder
        // itself never does.
        if (!levels.isEmpty()) {
            platform::TFolder parent;
            if (programs.OpenBeneath(levels.mid(0, levels.size() - 1).join(QChar('/')), false,
                                     parent) == 0)
                groupGone = Gone(parent.RemoveFolder(levels.last()));
        }
    } else if (error != ENOENT) {
        Fail(error, GroupFolderPath);
    }
    if (groupGone && !levels.isEmpty()) {
        QString failed;
        const platform::FileError menuError =
            platform::RemoveGroupMenu(GroupMenuStem(ProductName, ProgGroup), &failed);
        if (menuError != 0) Fail(menuError, failed);
    }
}

void TRemoval::RemoveRest() {
    const QString folder = NoSlash(ProductFolder);
    const qsizetype slash = folder.lastIndexOf(QChar('/'));
    platform::TFolder parent;
    platform::FileError error =
        platform::TFolder::Open(folder.left(std::max<qsizetype>(slash, 1)), parent);
    platform::TFolder product;
    if (error == 0) error = parent.OpenBeneath(ProductName, false, product);
    if (error == ENOENT) return;
    if (error != 0) {
        Fail(error, ProductFolder);
        return;
    }
    QStringList left;
    const platform::FileError emptied = product.Empty(&left);
    for (const QString& path : left) Fail(emptied, path);
    error = parent.RemoveFolder(ProductName);
    if (!Gone(error) && left.isEmpty()) Fail(error, ProductFolder);
}

QString TRemoval::FinishText(bool complete) const {
    const QString text = complete ? Text("Message", "Uninstall")
                                  : LanguageText(LanguagePath(), QStringLiteral("Message"),
                                                 QStringLiteral("UninstallIncomplete"),
                                                 TBuiltInText::UninstallIncomplete);
    return ReplaceMarker(text, ProductMarker, ProductName);
}

void TRemoval::DeleteWorkFiles() {
    platform::TFolder work;
    if (platform::TFolder::Open(WorkFolder, work) != 0) return;
    if (LanguageMade) work.RemoveFile(QStringLiteral("language.ini"));
    if (OptionsMade) work.RemoveFile(QStringLiteral("options.ini"));
    LanguageMade = OptionsMade = false;
}

}  // namespace brikolo::installer
