#include "halloffame/gloryart.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include <QApplication>
#include <QPainter>

#include "resources/gameresources.h"

namespace brikolo {

namespace {

std::uint16_t To565(QRgb c) {
    return static_cast<std::uint16_t>(((qRed(c) >> 3) << 11) | ((qGreen(c) >> 2) << 5) |
                                      (qBlue(c) >> 3));
}

QImage LoadPicture(const char* name) {
    return GamePicture(QString::fromLatin1(name)).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

const QImage& FacesPicture() {
    static const QImage faces = [] {
        QImage img = LoadPicture("FACES");
        // A missing picture must not send the grid outside its buffer.
        if (img.width() < FaceColumns * FacePixels || img.height() < FaceRows * FacePixels) {
            QImage blank(FaceColumns * FacePixels, FaceRows * FacePixels, QImage::Format_RGB32);
            blank.fill(QColor(153, 255, 255));
            return blank;
        }
        return img;
    }();
    return faces;
}

QImage FaceImage(int face) {
    if (face < 0 || face >= FaceColumns * FaceRows) face = 0;
    const QImage cell =
        FacesPicture().copy((face % FaceColumns) * FacePixels, (face / FaceColumns) * FacePixels,
                            FacePixels, FacePixels);
    QImage out(FacePixels, FacePixels, QImage::Format_ARGB32);
    const std::uint16_t key = To565(TableColourKey.rgb());
    for (int y = 0; y < FacePixels; ++y)
        for (int x = 0; x < FacePixels; ++x) {
            const QRgb c = cell.pixel(x, y);
            out.setPixel(x, y, To565(c) == key ? qRgba(0, 0, 0, 0) : (c | 0xFF000000u));
        }
    return out;
}

QImage DoubleSizeFaces() {
    return FacesPicture().scaled(FacesPicture().size() * 2, Qt::IgnoreAspectRatio,
                                 Qt::FastTransformation);
}

const QImage& BackgroundPicture() {
    static const QImage bg = LoadPicture("BG");
    return bg;
}

void TileBackground(QImage& target) {
    QPainter p(&target);
    if (BackgroundPicture().isNull()) {
        p.fillRect(target.rect(), Qt::lightGray);
        return;
    }
    p.drawTiledPixmap(target.rect(), QPixmap::fromImage(BackgroundPicture()));
}

QImage FourCornerGradient(int w, int h, QRgb tl, QRgb tr, QRgb bl, QRgb br) {
    QImage out(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    const auto channels = [](QRgb c) {
        return std::array<std::int64_t, 3>{qRed(c), qGreen(c), qBlue(c)};
    };
    const auto a = channels(tl), b = channels(tr), c = channels(bl), d = channels(br);
    std::array<std::int64_t, 3> left{}, right{}, leftStep{}, rightStep{};
    for (std::size_t k = 0; k < 3; ++k) {
        left[k] = a[k] << 16;
        right[k] = b[k] << 16;
        leftStep[k] = ((c[k] - a[k]) << 16) / out.height();
        rightStep[k] = ((d[k] - b[k]) << 16) / out.height();
    }
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        std::array<std::int64_t, 3> v = left, step{};
        for (std::size_t k = 0; k < 3; ++k) step[k] = (right[k] - left[k]) / out.width();
        for (int x = 0; x < out.width(); ++x) {
            line[x] = qRgb(static_cast<int>(v[0] >> 16), static_cast<int>(v[1] >> 16),
                           static_cast<int>(v[2] >> 16));
            for (std::size_t k = 0; k < 3; ++k) v[k] += step[k];
        }
        for (std::size_t k = 0; k < 3; ++k) {
            left[k] += leftStep[k];
            right[k] += rightStep[k];
        }
    }
    return out;
}

void BlendConstant(QImage& dst, QPoint at, const QImage& src, int opacity) {
    QPainter p(&dst);
    p.setOpacity(std::clamp(opacity, 0, 255) / 255.0);
    p.drawImage(at, src);
}

QImage GloryBackground(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    TileBackground(img);
    {
        QPainter p(&img);
        for (int k = 0; k < 5; ++k) {
            p.setPen(QColor(0x80, 0x80, 0x80));
            p.drawLine(10 + k, 30 + k, 10 + k, h - 41 - k);
            p.drawLine(10 + k, 30 + k, w - 11 - k, 30 + k);
            p.setPen(Qt::white);
            p.drawLine(w - 11 - k, 30 + k, w - 11 - k, h - 41 - k);
            p.drawLine(10 + k, h - 41 - k, w - 11 - k, h - 41 - k);
        }
    }
    const QImage gradient =
        FourCornerGradient(w - 30, h - 80, qRgb(255, 255, 255), qRgb(0x80, 0x80, 0x80),
                           qRgb(255, 255, 255), qRgb(255, 255, 255));
    BlendConstant(img, QPoint(15, 35), gradient, 125);
    return img;
}

QFont FontOfHeight(int height, bool bold) {
    QFont f = QApplication::font();
    f.setBold(bold);
    for (int px = height; px > 4; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).height() <= height) return f;
    }
    f.setPixelSize(4);
    return f;
}

QFont TableFont(int height) {
    QFont f = FontOfHeight(height, true);
    f.setStretch(85);
    return f;
}

QFont TableScoreFont(int room) {
    QFont f = TableFont(20);
    while (f.stretch() > 60 && QFontMetrics(f).horizontalAdvance(GroupDigits(9999999)) > room)
        f.setStretch(f.stretch() - 5);
    return f;
}

QString CutToWidth(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString dots = QStringLiteral("...");
    for (qsizetype n = 1; n <= text.size(); ++n) {
        const QString part = text.left(n);
        if (metrics.horizontalAdvance(part + dots) > width) return part + dots;
    }
    return text;
}

QString CutWithin(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString dots = QStringLiteral("...");
    qsizetype n = text.size() - 1;
    while (n > 0 && metrics.horizontalAdvance(text.left(n) + dots) > width) --n;
    return n > 0 ? text.left(n) + dots : QString();
}

QString GroupDigits(qint64 value) {
    const QString digits = QString::number(value < 0 ? -value : value);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += QLatin1Char('.');
        out += digits[i];
    }
    return value < 0 ? QLatin1Char('-') + out : out;
}

}  // namespace brikolo
