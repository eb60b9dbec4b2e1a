#pragma once
// Shortcuts as freedesktop desktop entries (the stand-in for shell links),
// and a program group shown as a submenu of the desktop's Games menu.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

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
    QString Owner;           // the product whose entry this is (OwnerLine); empty: none
};

// The line that marks a desktop entry, a directory entry or a menu file as
// written for the product `owner`, so that its installations replace and
// remove their own files and nobody else's.
QString OwnerLine(const QString& owner);
// True when `bytes` hold the owner's line.
bool WrittenFor(const QByteArray& bytes, const QString& owner);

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

// Writes `bytes` whole as `name` in `folder` unless something stands there
// that was not written for `owner`: a link (ELOOP), a folder or another
// program's file (EEXIST) stays as it is; `alsoOurs` may own up to files
// written before they carried the owner's line. An owner's file that is replaced
// keeps a second name, given in `kept` (empty when nothing was replaced), so
// that the caller can put it back or remove it.
FileError SaveOwnedFile(const TFolder& folder, const QString& name, const QByteArray& bytes,
                        const QString& owner, TFileKind kind, QString& kept,
                        const std::function<bool(const QByteArray&)>& alsoOurs = {});
// The Exec value of a desktop entry's bytes, as written (escaped); empty
// when there is none.
QString DesktopExecValue(const QByteArray& bytes);
// Removes `name` from `folder` when it was written for `owner` or `alsoOurs`
// says it is the owner's; ENOENT when it is missing, EEXIST when it is not
// the owner's (it stays).
FileError RemoveOwnedFile(const TFolder& folder, const QString& name, const QString& owner,
                          const std::function<bool(const QByteArray&)>& alsoOurs = {});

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
    QString Owner;            // the product the files are written for
};

// $XDG_DATA_HOME/desktop-directories and $XDG_CONFIG_HOME/menus/applications-merged.
QString DesktopDirectoriesFolder();
QString MergedMenusFolder();

QByteArray DirectoryEntryText(const TGroupMenu& menu);
QByteArray MergedMenuText(const TGroupMenu& menu);
// Removes both files when they were written for `owner`; ones already gone
// are fine, another program's stay. On failure `failedPath` names the file.
FileError RemoveGroupMenu(const QString& fileStem, const QString& owner,
                          QString* failedPath = nullptr);

}  // namespace platform
