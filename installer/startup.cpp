/*
 * Carries a setup run from the package to the wizard's first page and back again. StartSetup
 * checks every record, makes a private work folder, unpacks the options and the language files
 * into it, and fills the shared TSetupState, reading backwards from the archive's end through
 * ReadPosition. ChooseLanguage and LanguageName then work on the unpacked list, and the prefill
 * functions read the user data file and the registry. EndSetup removes the work folder. StartSetup
 * must run first, because the others read the paths it records; a refusal after the work folder
 * exists leaves that folder for EndSetup.
 */
#include "installer/startup.h"

#include <QDir>
#include <QFile>
#include <cerrno>

#include "installer/archive.h"
#include "installer/chain.h"
#include "installer/install.h"
#include "installer/texts.h"
#include "platform/fileops.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/registry.h"

namespace brikolo::installer {

namespace {

const QString NtVersionKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
const QString VersionKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion");

// Appends '/' only when it is missing, so "a/" stays "a/".
QString WithSlash(QString path) {
    if (!path.endsWith(QChar('/'))) path += QChar('/');
    return path;
}

// When an earlier installation under the same foreign name recorded a Path, the install parent
// reuses it, so a reinstall lands in the same place. Otherwise InitDir is resolved against the
// home folder, with ~/Programs used when InitDir is missing or empty. An empty foreign name skips
// the registry read, because the key would then be the uninstall key itself.
void ReadOptions(TSetupState& state, const QString& file) {
    const QString section = QStringLiteral("Options");
    const platform::TIniFile options(file);
    auto read = [&](const char* key) { return options.Value(section, QString::fromUtf8(key)); };
    state.BackgroundColorOption = read("BackgroundColor");
    state.ProductNativeName = read("ProductNativeName");
    state.ProductForeignName = read("ProductForeignName");
    state.ProductVersion = read("ProductVersion");
    state.UserDataFile = read("IniFile") + QStringLiteral(".ini");
    state.ExeName = read("ExeName");
    const QString earlier =
        state.ProductForeignName.isEmpty()
            ? QString()
            : platform::TRegistry::ReadString(platform::LocalMachine,
                                              UninstallKey + state.ProductForeignName,
                                              QStringLiteral("Path"));
    if (!earlier.isEmpty()) {
        state.InstallParent = WithSlash(earlier);
    } else {
        // A missing or empty InitDir: a Programs folder in the home folder.
        QString init = read("InitDir");
        if (init.isEmpty()) init = QStringLiteral("~/Programs");
        state.InstallParent = InstallFolder(init, QDir::homePath());
    }
}

// Builds a refusal; a default TStartup is the Ok result that StartSetup returns at its end.
TStartup Refused(TStartupStatus status, const QString& message, const QString& detail) {
    TStartup result;
    result.Status = status;
    result.Message = message;
    result.Detail = detail;
    return result;
}

}  // namespace

// For example, "C:\Games" becomes "C:/Games", then "~/Games", and finally the home folder plus
// "/Games/". "Games" with base "/opt" becomes "/opt/Games/". Only a bare "~" or a "~/" prefix
// means the home folder, so "~user" counts as relative and is placed under base.
QString InstallFolder(const QString& text, const QString& base) {
    QString path = text;
    path.replace(QChar('\\'), QChar('/'));
    if (path.size() >= 2 && path[1] == QChar(':') && path[0].isLetter())
        path = QChar('~') + path.mid(2);
    if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    if (!QDir::isAbsolutePath(path)) path = base + QChar('/') + path;
    return WithSlash(QDir::cleanPath(path));
}

TStartup StartSetup(TSetupState& state, const QString& archivePath, const QString& shownPath) {
    state.WindowsFolder = WithSlash(platform::WindowsFolder());
    state.ArchivePath = archivePath;
    state.ShownArchivePath = shownPath;

    // Every record is checked before anything is unpacked, so that a damaged
    // package is refused before any page.
    const TChainCheck check = VerifySetupArchive(archivePath);
    if (!check.Ok)
        return Refused(TStartupStatus::Damaged,
                       BuiltInText(TBuiltInText::DamagedPackage, shownPath), check.Problem);

    // What runs killed before their end left in the temporary folder goes
    // first.
    RemoveStaleWorkFolders();
    // A private folder in the temporary folder: fixed names straight in a
    // shared temporary folder could be planted by another user.
    state.Work = std::make_shared<platform::TWorkFolder>();
    if (const platform::FileError error =
            state.Work->Create(platform::TempFolder(), QStringLiteral("setup"));
        error != 0) {
        const QString detail =
            QStringLiteral("Cannot create a work folder in %1").arg(platform::TempFolder());
        return Refused(
            TStartupStatus::IoError,
            FailureLine(BuiltInText(TBuiltInText::ErrorPrefix), error, platform::TempFolder()),
            detail);
    }
    state.WorkFolder = WithSlash(state.Work->Path());

    try {
        QFile archive(archivePath);
        if (!archive.open(QIODevice::ReadOnly))
            throw TArchiveError(TArchiveError::TKind::Read, shownPath, EIO,
                                QStringLiteral("Cannot open %1").arg(archivePath));
        if (archive.size() > 0x7FFFFFFF || archive.size() < 4)
            throw TArchiveError(QStringLiteral("%1 holds no archive").arg(archivePath));
        // The last four bytes hold the back pointer to the last record. The size check above keeps
        // this position within qint32 and ensures the pointer fits.
        state.ReadPosition = static_cast<qint32>(archive.size() - 4);

        // Records are read from the end backwards through ReadPosition: the options first, then
        // the language list.
        ExtractRecord(archive, state.ReadPosition,
                      state.WorkFolder + QStringLiteral("options.ini"));
        ReadOptions(state, state.WorkFolder + QStringLiteral("options.ini"));
        // The name becomes a folder name and a registry key: it must be one
        // plain name.
        if (!IsBareFileName(state.ProductForeignName))
            return Refused(TStartupStatus::NoProductName, BuiltInText(TBuiltInText::NoProductName),
                           QStringLiteral("the options name no product"));
        state.LanguageList = ExtractList(archive, state.ReadPosition,
                                         QStringLiteral("listlang.dat"), state.WorkFolder);
    } catch (const TArchiveError& e) {
        // A damaged record gets the same message as a failed check. Any other error names the file
        // and adds the system's reason; for the package itself, the shown name is used instead of
        // the path it was opened through.
        if (e.Kind == TArchiveError::TKind::Damaged)
            return Refused(TStartupStatus::Damaged,
                           BuiltInText(TBuiltInText::DamagedPackage, shownPath), e.Message());
        const QString file = e.Kind == TArchiveError::TKind::Read ? shownPath : e.File;
        return Refused(TStartupStatus::IoError,
                       FailureLine(BuiltInText(TBuiltInText::ErrorPrefix), e.Code, file) +
                           QChar('\n') + platform::ErrorReason(e.Code),
                       e.Message());
    }
    // The list file only indexes the language files, so it is removed once it has been read. If
    // the folder cannot be opened, the file simply stays until EndSetup.
    platform::TFolder folder;
    if (platform::TFolder::Open(state.WorkFolder, folder) == 0)
        folder.RemoveFile(QStringLiteral("listlang.dat"));
    // A package with no language file cannot show any page, so it counts as damaged.
    if (state.LanguageList.isEmpty())
        return Refused(TStartupStatus::Damaged,
                       BuiltInText(TBuiltInText::DamagedPackage, shownPath),
                       QStringLiteral("the package holds no language file"));
    return {};
}

// An index outside the list changes nothing. The language counts as native only when
// Main/NativeLanguage reads as a non-zero integer: "1" gives true, while "0", "yes" or a missing
// key give false.
void ChooseLanguage(TSetupState& state, int index) {
    if (index < 0 || index >= state.LanguageList.size()) return;
    state.LanguageFile = state.WorkFolder + state.LanguageList[index];
    bool ok = false;
    const int native =
        ReadIniString(state.LanguageFile, QStringLiteral("Main"), QStringLiteral("NativeLanguage"))
            .toInt(&ok);
    state.NativeLanguage = ok && native != 0;
}

QString LanguageName(const TSetupState& state, int index) {
    if (index < 0 || index >= state.LanguageList.size()) return {};
    return ReadIniString(state.WorkFolder + state.LanguageList[index], QStringLiteral("Main"),
                         QStringLiteral("Name"));
}

// Prefers the work folder object that holds the folder, and falls back to the bare path when only
// that is known. Clearing both afterwards makes a second call do nothing.
void EndSetup(TSetupState& state) {
    if (state.Work)
        state.Work->Remove();
    else if (!state.WorkFolder.isEmpty())
        platform::RemoveFolderTree(state.WorkFolder);
    state.Work.reset();
    state.WorkFolder.clear();
}

// Both prefixes are swept, so a setup run also clears what a killed uninstaller left behind;
// "setup" is also the prefix StartSetup uses for its own folder.
void RemoveStaleWorkFolders() {
    for (const char* prefix : {"setup", "uninstall"})
        platform::TWorkFolder::RemoveStale(platform::TempFolder(), QString::fromUtf8(prefix));
}

// The first non-empty source wins: the user data file's Registration/UserName, then
// RegisteredOwner under the NT version key, then under the other version key. ReadIniString looks
// up a bare UserDataFile in the Windows folder.
QString PrefilledUserName(const TSetupState& state) {
    QString name = ReadIniString(state.UserDataFile, QStringLiteral("Registration"),
                                 QStringLiteral("UserName"));
    if (name.isEmpty())
        name = platform::TRegistry::ReadString(platform::LocalMachine, NtVersionKey,
                                               QStringLiteral("RegisteredOwner"));
    if (name.isEmpty())
        name = platform::TRegistry::ReadString(platform::LocalMachine, VersionKey,
                                               QStringLiteral("RegisteredOwner"));
    return name;
}

// Uses the same order as the name, with UserCompany and RegisteredOrganization.
QString PrefilledUserCompany(const TSetupState& state) {
    QString company = ReadIniString(state.UserDataFile, QStringLiteral("Registration"),
                                    QStringLiteral("UserCompany"));
    if (company.isEmpty())
        company = platform::TRegistry::ReadString(platform::LocalMachine, NtVersionKey,
                                                  QStringLiteral("RegisteredOrganization"));
    if (company.isEmpty())
        company = platform::TRegistry::ReadString(platform::LocalMachine, VersionKey,
                                                  QStringLiteral("RegisteredOrganization"));
    return company;
}

}  // namespace brikolo::installer
