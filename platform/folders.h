#pragma once
// Where the per-user stand-ins for the Windows special folders live.
#include <QString>

namespace platform {

// Environment variable that moves the Windows folder (tests point it at a
// temporary folder).
inline constexpr const char* kWindowsDirVariable = "BRIKOLO_WINDOWS_DIR";

// The "Windows folder": $BRIKOLO_WINDOWS_DIR, else <XDG data home>/brikolo/windows.
// No trailing separator.
QString WindowsFolder();

// The temporary folder (QDir::tempPath(), or /tmp when TMPDIR names no
// existing folder), no trailing separator.
QString TempFolder();

// The current user's Programs folder: <XDG data home>/applications. Empty when
// it cannot be told.
QString ProgramsFolder();

// The account's full name: the first field of the passwd GECOS entry, empty
// when none is recorded.
QString FullUserName();

}  // namespace platform
