#pragma once
// Replacing a file whole or not at all: the bytes go to a temporary file
// beside it, which takes the old file's place only once all of it is written
// and on the disk. Neither the file nor its folder is ever reached through a
// symbolic link.
#include <QByteArray>
#include <QString>

#include "platform/fileops.h"

namespace platform {

// False, with the old file untouched and no temporary file left, when any of
// it could not be written (a full disk, a read-only folder, a link standing
// at the file's or the folder's name).
bool WriteWholeFile(const QString& path, const QByteArray& bytes);
// The same, with the system's reason in `error` (ELOOP for a link).
bool WriteWholeFile(const QString& path, const QByteArray& bytes, FileError& error);

// Copies `from` to `to` in the same manner. Returns 0 or the system's error.
FileError CopyWholeFile(const QString& from, const QString& to, TFileKind kind = TFileKind::Data);

}  // namespace platform
