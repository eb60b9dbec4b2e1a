#pragma once
// Shortcuts as freedesktop desktop entries (the stand-in for shell links),
// and a program group shown as a submenu of the desktop's Games menu.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/fileops.h"

namespace platform {

struct TShellLink {
    QString Name;            // shown name
    QString Target;          // program to start
    QStringList Arguments;   // passed as they stand
    QString WorkingFolder;   // empty: none
    QString IconPath;        // empty: none
    QString Description;     // empty: none; left out where it would repeat the name
    QStringList Categories;  // menu categories, e.g. {"Game", "LogicGame"}
};

// One argument of an Exec line, quoted by the Desktop Entry rules where it
// needs quoting ("%" doubled so it is never taken for a field code). The
// result still gets the string escaping of DesktopEscape.
QString DesktopExecArgument(const QString& argument);
// The Exec value: target and arguments quoted and joined by spaces.
QString DesktopExecLine(const QString& target, const QStringList& arguments);
// A string value escaped for a desktop entry (backslash, line breaks, tabs,
// a leading space).
QString DesktopEscape(const QString& value);

QByteArray DesktopEntryText(const TShellLink& link);
// Writes the entry whole, runnable by its owner (desktops start only such
// entries), never through a link. 0 or the system's error.
FileError SaveShellLink(const TShellLink& link, const TFolder& folder, const QString& fileName);
bool SaveShellLink(const TShellLink& link, const QString& file);

// File name extension of a shortcut.
inline const QString LinkExtension = QStringLiteral(".desktop");

// The group's folder levels below the applications folder make the entries'
// desktop file ids: "Games/Brikolo" + "Brikolo.desktop" gives
// "Games-Brikolo-Brikolo.desktop".
QString DesktopFileId(const QStringList& groupLevels, const QString& fileName);

// The submenu that shows a program group: a directory entry naming it and a
// menu file merged into the desktop's applications menu that puts the
// group's entries into a submenu of Games (and nowhere else there).
struct TGroupMenu {
    QStringList GroupLevels;  // the group folder below the applications folder
    QStringList EntryFiles;   // the entries' file names in the group folder
    QString Title;            // the submenu's shown name
    QString FileStem;         // names the two files (".directory", ".menu")
};

// $XDG_DATA_HOME/desktop-directories and $XDG_CONFIG_HOME/menus/applications-merged.
QString DesktopDirectoriesFolder();
QString MergedMenusFolder();

QByteArray DirectoryEntryText(const TGroupMenu& menu);
QByteArray MergedMenuText(const TGroupMenu& menu);
// Writes both files (their folders are made when missing). On failure
// `failedPath` names the file that could not be written.
FileError SaveGroupMenu(const TGroupMenu& menu, QString* failedPath = nullptr);
// Removes both files; ones already gone are fine.
FileError RemoveGroupMenu(const QString& fileStem, QString* failedPath = nullptr);

}  // namespace platform
