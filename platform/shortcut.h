#pragma once
// Shortcuts as freedesktop desktop entries (the stand-in for shell links).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

struct ShellLink {
    QString name;           // shown name
    QString target;         // program to start
    QStringList arguments;  // passed as they stand
    QString workingFolder;  // empty: none
    QString iconPath;       // empty: none
    QString description;    // empty: none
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

QByteArray DesktopEntryText(const ShellLink& link);
// Writes the entry through a temporary file and a rename; false on failure.
bool SaveShellLink(const ShellLink& link, const QString& file);

// File name extension of a shortcut.
inline const QString kLinkExtension = QStringLiteral(".desktop");

}  // namespace platform
