#include "platform/savefile.h"

#include <QSaveFile>

namespace platform {

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    // commit() does not see a failure to flush its buffer (a full disk) and
    // would put the short file in place of the old one.
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

}  // namespace platform
