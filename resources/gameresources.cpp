#include "resources/gameresources.h"

#include <QtCore/qglobal.h>

#include <QFile>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initGameResourcesOnce() {
    Q_INIT_RESOURCE(gameresources);
}

namespace brikolo {

void InitGameResources() {
    static const bool done = (initGameResourcesOnce(), true);
    (void)done;
}

QImage GamePicture(const QString& name, int factor) {
    InitGameResources();
    if (factor > 1) {
        const QString scaled = QStringLiteral(":/%1@%2x").arg(name).arg(factor);
        if (QFile::exists(scaled)) {
            QImage image(scaled);
            if (!image.isNull()) {
                image.setDevicePixelRatio(factor);
                return image;
            }
        }
    }
    return QImage(QStringLiteral(":/") + name);
}

}  // namespace brikolo
