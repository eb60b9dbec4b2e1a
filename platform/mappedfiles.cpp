#include "platform/mappedfiles.h"

#include <QFile>

namespace platform {

bool SaveMappedFiles(const QString& path) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    // The file reports no size; it is read to its end.
    const QByteArray bytes = maps.readAll();
    QFile out(path);
    return !bytes.isEmpty() && out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           out.write(bytes) == bytes.size();
}

}  // namespace platform
