#pragma once
// Replacing a file whole or not at all: the bytes go to a temporary file
// beside it, which takes the old file's place only once all of it is written.
#include <QByteArray>
#include <QString>

namespace platform {

// False, with the old file untouched and no temporary file left, when any of
// it could not be written (a full disk, a read-only folder).
bool WriteWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace platform
