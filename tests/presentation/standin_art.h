// Pictures drawn by the tests for a scale factor, in place of the game's art:
// every device pixel of a picture has a colour of its own, so a picture
// enlarged from fewer pixels, or a part taken from the wrong place, never
// matches. Also plain-coloured cubes, alike at every factor.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>

#include "presentation/pictures.h"
#include "presentation/pixelbuffer.h"

namespace brikolo::testing_support {

inline QSize LogicalSizeOf(const QString& name) {
    for (const TPictureInfo& p : PresentationPictures())
        if (p.Name == name) return p.Logical;
    return {};
}

// The stand-in picture NAME at factor k; null for names the game lacks.
inline QImage StandIn(const QString& name, int k) {
    const QSize logical = LogicalSizeOf(name);
    if (logical.isEmpty()) return {};
    QImage image(logical * k, QImage::Format_RGB32);
    const bool skin = name.startsWith(QStringLiteral("BM_"));
    const int cube = 32 * k;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb c;
            if (skin)  // cube x / cube; within it x and y below 128
                c = qRgb(10 + 20 * (x / cube), 60 + x % cube, 100 + y);
            else if (name == QStringLiteral("DIGITAL"))
                c = qRgb(5 + 25 * (x / (18 * k)), 40 + x % (18 * k), 80 + y);
            else
                c = qRgb(70 + 40 * (x >> 8) + 20 * (y >> 8), x & 255, y & 255);
            image.setPixel(x, y, c);
        }
    image.setDevicePixelRatio(k);
    return image;
}

inline TPictureSource StandIns() {
    return [](const QString& name, int k) { return StandIn(name, k); };
}

inline QRgb PlainCubeColour(int cube) {
    return qRgb(30 + 18 * cube, 200 - 15 * cube, (cube * 70) % 256);
}

// Each cube one colour, drawn for factor k.
inline QImage PlainSkinAt(int k) {
    QImage skin(384 * k, 32 * k, QImage::Format_RGB32);
    for (int cube = 0; cube < 12; ++cube)
        FillSolid(skin, QRect(32 * k * cube, 0, 32 * k, 32 * k), PlainCubeColour(cube));
    skin.setDevicePixelRatio(k);
    return skin;
}

// The device pixels of a logical rectangle of an image at factor k.
inline QImage DeviceBlock(const QImage& image, QRect logical, int k) {
    QImage block =
        image.copy(logical.x() * k, logical.y() * k, logical.width() * k, logical.height() * k);
    block.setDevicePixelRatio(1.0);
    return block.convertToFormat(QImage::Format_ARGB32);
}

// Empty when both have the same size and device pixels; else where not.
inline std::string PixelDifference(const QImage& drawn, const QImage& expected) {
    if (drawn.size() != expected.size())
        return "size " + std::to_string(drawn.width()) + "x" + std::to_string(drawn.height()) +
               " for " + std::to_string(expected.width()) + "x" + std::to_string(expected.height());
    const QImage a = drawn.convertToFormat(QImage::Format_ARGB32);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) | 0xFF000000u) != (b.pixel(x, y) | 0xFF000000u) && count++ == 0)
                first = QPoint(x, y);
    if (count == 0) return {};
    return std::to_string(count) + " pixels differ, first at (" + std::to_string(first.x()) + ", " +
           std::to_string(first.y()) + ")";
}

// Aligned k x k blocks of the rectangle (device pixels) that are not one
// colour: a picture enlarged k times from a logical one has none.
inline int MixedBlocks(const QImage& image, QRect device, int k) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int mixed = 0;
    for (int y = device.top(); y + k <= device.bottom() + 1; y += k)
        for (int x = device.left(); x + k <= device.right() + 1; x += k) {
            const QRgb first = reinterpret_cast<const QRgb*>(rgb.constScanLine(y))[x];
            bool same = true;
            for (int dy = 0; dy < k && same; ++dy) {
                const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y + dy));
                for (int dx = 0; dx < k && same; ++dx) same = line[x + dx] == first;
            }
            if (!same) ++mixed;
        }
    return mixed;
}

}  // namespace brikolo::testing_support
