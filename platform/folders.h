#pragma once
// Where the per-user stand-ins for the Windows special folders live.
#include <QString>
#include <QStringList>

namespace platform {

// Environment variable that moves the Windows folder (tests point it at a
// temporary folder).
inline constexpr const char* WindowsDirVariable = "BRIKOLO_WINDOWS_DIR";

// The "Windows folder": $BRIKOLO_WINDOWS_DIR, else <XDG data home>/brikolo/windows.
// No trailing separator.
QString WindowsFolder();

// The temporary folder (QDir::tempPath(), or /tmp when TMPDIR names no
// existing folder), no trailing separator.
QString TempFolder();

// The current user's Programs folder: <XDG data home>/applications. Empty when
// it cannot be told.
QString ProgramsFolder();

// The user's data folder after the XDG rules: $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share. No trailing separator.
QString UserDataFolder();

// True when this process may create and replace files in `folder` (a
// read-only mount counts as not writable, root's right to write does count).
bool FolderWritable(const QString& folder);

// `path` with every link in it followed, or cleaned as it stands when it
// does not exist.
QString ResolvedPath(const QString& path);

// Makes the folder `path` with the levels it lacks, following links that
// stand in its path (the user's arrangement of their folders). `made` gets
// the levels this call made, outermost first. 0 or the system's error.
int MakeFolderPath(const QString& path, QStringList* made = nullptr);
// The levels of `path` that do not exist yet, outermost first.
QStringList MissingLevels(const QString& path);

// The account's full name: the first field of the passwd GECOS entry, empty
// when none is recorded.
QString FullUserName();

}  // namespace platform
