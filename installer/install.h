#pragma once
// What the installation and the uninstaller share: the names of the installed
// pieces, product-relative list entries, the program group and the texts of
// failures.
#include <QString>
#include <QStringList>

namespace brikolo::installer {

inline const QString UninstallKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
inline const QString UninstallerName = QStringLiteral("uninstall");
inline const QString LauncherName = QStringLiteral("Kelvo");
// The uninstall shortcut's icon, saved beside the installed uninstaller.
inline const QString UninstallerIconName = QStringLiteral("uninstall.png");
// The uninstall entry of installations made before entries were named by
// their product.
inline const QString LegacyUninstallEntryName = QStringLiteral("uninstall.desktop");
// The section of the uninstaller's options that lists the folders outside
// the product folder which the installation made (one value a folder).
inline const QString MadeFoldersSection = QStringLiteral("MadeFolders");

// The menu entries of a product: "<product>.desktop" starts the program,
// "<product>-uninstall.desktop" removes it, so that products sharing a group
// never write each other's entries.
QString GameEntryName(const QString& product);
QString UninstallEntryName(const QString& product);

// A program group is one folder of the Programs folder: not empty or blank,
// not "." or "..", without a separator or a control character (a line break
// would end the value in the uninstaller's options).
bool IsGroupName(const QString& group);

// The program's own icon in a package: the file list's entry beside the
// program named after it with ".png" ("\cubes" gives "cubes.png"); empty when
// the list holds none.
QString ProgramIconRelative(const QStringList& fileList, const QString& exeName);

// The folders outside the product folder that an installation writes in:
// the Windows folder, the Programs folder, the desktop's folders of menus and
// the registry store's folder.
QStringList InstallationRoots(const QString& windowsFolder, const QString& programsFolder);

// A product-relative list entry ("\Language\russian.lng") as a relative path
// ("Language/russian.lng"), or empty when the entry could leave the folder:
// it must begin with a separator and every field must be a plain name (no
// "..", no ".", no empty field). Backslashes and slashes both separate.
QString EntryRelative(const QString& entry);
// The entry's full path under `folder`, or empty as above.
QString EntryPath(const QString& folder, const QString& entry);

// The levels of a program group name: fields split at backslashes and
// slashes; empty fields, "." and ".." are dropped so that the group stays
// inside the Programs folder.
QStringList GroupLevels(const QString& group);
// `programs` + the group's levels.
QString GroupFolder(const QString& programs, const QString& group);
// The names of the submenu files of a group ("<product>-<levels>"); empty
// when the group is the Programs folder itself.
QString GroupMenuStem(const QString& product, const QString& group);

// The user's Programs folder: the platform's answer, else the registry's
// shell-folder values.
QString LookUpProgramsFolder();

// The folder part of ExeName (all its fields but the last), "/"-separated,
// empty for a bare name.
QString ExeFolderPart(const QString& exeName);
QString ExeRelativePath(const QString& exeName);

// True when emptying `folder` cannot reach the user's home or the root: an
// absolute path, not a link, neither "/" nor the home folder nor above it.
bool IsRemovableProductFolder(const QString& folder);

// A path for a command line: as it stands, or in double quotes (with ",
// \, $ and ` escaped) when it holds anything a shell would take apart.
QString CommandLineArgument(const QString& path);

// "<prefix>: <code>", without doubling a colon the prefix already ends with.
QString ErrorText(const QString& prefix, int code);
// A failure line: the error text, a space, and what failed.
QString FailureLine(const QString& prefix, int code, const QString& what);
// A text shortened in the middle to at most `limit` characters, for boxes
// and lists that must stay readable whatever a package names.
QString Shortened(const QString& text, int limit = 120);

// The program's path as the user started it: argv[0] made absolute when it
// names a path, else the program file the system ran.
QString ProgramAsStarted(const char* argv0);

}  // namespace brikolo::installer
