#include "resources/gameresources.h"

#include <QtCore/qglobal.h>

#include <QPixmap>
#include <QResource>
#include <algorithm>

#include "resources/picturefile.h"

// Q_INIT_RESOURCE must be used outside any namespace.
static void initGameResourcesOnce() {
    Q_INIT_RESOURCE(gameresources);
}

namespace brikolo {

namespace {

// The picture stored under `path`; null when there is none. The game's own
// reader takes every format the game carries; anything else goes to Qt's
// reader, which first loads all of the system's image plugins.
QImage ReadResourcePicture(const QString& path) {
    const QResource resource(path);
    if (!resource.isValid()) return {};
    QImage image = ReadPicture(resource.uncompressedData());
    if (image.isNull()) image = QImage(path);
    return image;
}

}  // namespace

void InitGameResources() {
    static const bool done = (initGameResourcesOnce(), true);
    (void)done;
}

QIcon GameIcon(const QString& name) {
    QIcon icon;
    for (int factor = 1; factor <= 4; ++factor) {
        const QImage image = GamePicture(name, factor);
        if (!image.isNull() && (factor == 1 || image.devicePixelRatio() > 1))
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QPixmap GamePixmap(const QString& name, qreal devicePixelRatio) {
    return QPixmap::fromImage(GamePicture(name, std::clamp(qRound(devicePixelRatio), 1, 4)));
}

QImage GamePicture(const QString& name, int factor) {
    InitGameResources();
    if (factor > 1) {
        QImage image = ReadResourcePicture(QStringLiteral(":/%1@%2x").arg(name).arg(factor));
        if (!image.isNull()) {
            image.setDevicePixelRatio(factor);
            return image;
        }
    }
    return ReadResourcePicture(QStringLiteral(":/") + name);
}

}  // namespace brikolo
