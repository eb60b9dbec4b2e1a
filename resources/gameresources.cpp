#include "resources/gameresources.h"

#include <QtCore/qglobal.h>

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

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

namespace {

constexpr int LargestFactor = 4;

// A picture at every factor the game carries it, each read when something
// is first drawn at that factor: the menus carry a score of small pictures,
// and the start needs none of them.
class TGameIconEngine : public QIconEngine {
  public:
    explicit TGameIconEngine(QString name) : Name_(std::move(name)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap shown = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
        shown.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, shown);
    }
    // `size` in device pixels: the picture of the smallest factor that fills
    // it (greyed or otherwise changed for the mode as Qt does for any icon).
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon(FactorFor(size)).pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        return pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const QSize base = Base();
        return base.width() <= size.width() && base.height() <= size.height()
                   ? base
                   : base.scaled(size, Qt::KeepAspectRatio);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int k = 1; k <= LargestFactor; ++k)
            if (Carried(k)) sizes << Base() * k;
        return sizes;
    }
    bool isNull() override { return !Carried(1); }
    QString key() const override { return QStringLiteral("TGameIconEngine"); }
    QIconEngine* clone() const override { return new TGameIconEngine(*this); }

  private:
    bool Carried(int k) const {
        return QResource(k == 1 ? QStringLiteral(":/") + Name_
                                : QStringLiteral(":/%1@%2x").arg(Name_).arg(k))
            .isValid();
    }
    QSize Base() {
        if (!Base_) Base_ = GamePicture(Name_).size();
        return *Base_;
    }
    int FactorFor(const QSize& size) {
        const QSize base = Base();
        if (base.isEmpty()) return 1;
        int k = 1;
        while (k < LargestFactor &&
               (base.width() * k < size.width() || base.height() * k < size.height()))
            ++k;
        while (k > 1 && !Carried(k)) --k;
        return k;
    }
    // The device pixels of factor k as a plain icon of their own, so Qt
    // makes the disabled and selected forms from them.
    const QIcon& Icon(int k) {
        QIcon& icon = Icons_[static_cast<std::size_t>(k - 1)];
        if (icon.isNull()) {
            QImage image = GamePicture(Name_, k);
            image.setDevicePixelRatio(1);
            icon.addPixmap(QPixmap::fromImage(image));
        }
        return icon;
    }

    QString Name_;
    std::optional<QSize> Base_;
    std::array<QIcon, LargestFactor> Icons_;
};

}  // namespace

QIcon GameIcon(const QString& name) {
    return QIcon(new TGameIconEngine(name));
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
