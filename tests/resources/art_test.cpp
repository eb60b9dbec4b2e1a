// The generated artwork beyond the game's own 1x pictures: the icons a
// desktop shows for the installed program.
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

QString ThemeIconPath(int size) {
    return QStringLiteral(BRIKOLO_SOURCE_DIR
                          "/resources/icons/hicolor/%1x%1/apps/"
                          "org.brikolo.Brikolo.png")
        .arg(size);
}

// Runs of fully opaque pixels along a line; false when a pixel is neither
// fully opaque nor fully clear (an edge off the pixel grid).
bool OpaqueRuns(const QImage& img, bool row, int at, int& runs) {
    runs = 0;
    bool inside = false;
    const int length = row ? img.width() : img.height();
    for (int i = 0; i < length; ++i) {
        const int alpha = qAlpha(row ? img.pixel(i, at) : img.pixel(at, i));
        if (alpha != 0 && alpha != 255) return false;
        if (alpha == 255 && !inside) ++runs;
        inside = alpha == 255;
    }
    return true;
}

TEST(ThemeIcons, EverySizeIsFourTilesWithEdgesOnWholePixels) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage icon = QImage(ThemeIconPath(size)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        // Through the middle of the top and the bottom tiles, and of the
        // left and the right ones: two tiles with sharp edges each time.
        for (int at : {size / 4, size - 1 - size / 4}) {
            int runs = 0;
            EXPECT_TRUE(OpaqueRuns(icon, true, at, runs)) << "row " << at;
            EXPECT_EQ(runs, 2) << "row " << at;
            EXPECT_TRUE(OpaqueRuns(icon, false, at, runs)) << "column " << at;
            EXPECT_EQ(runs, 2) << "column " << at;
        }
        // The tiles' corners are rounded, so the icon's own corners let the
        // panel through.
        for (QPoint corner :
             {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            EXPECT_LT(qAlpha(icon.pixel(corner)), 255);
    }
}

TEST(ThemeIcons, TheFourTilesKeepTheirColoursAtEverySize) {
    // The same four hues at every size, so the small icon is recognisably
    // the large one: red and yellow above, blue and green below.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage icon = QImage(ThemeIconPath(size)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(icon.isNull());
        const int a = size / 4, b = size - 1 - size / 4;
        const std::vector<std::pair<QPoint, int>> tiles = {
            {{a, a}, 0}, {{b, a}, 55}, {{a, b}, 220}, {{b, b}, 130}};
        for (const auto& [at, hue] : tiles) {
            const QColor c = QColor::fromRgba(icon.pixel(at));
            const int d = std::abs(c.hsvHue() - hue);
            EXPECT_LE(std::min(d, 360 - d), 25) << "tile at " << at.x() << "," << at.y();
        }
    }
}

}  // namespace
