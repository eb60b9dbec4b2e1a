// At factor 1 the game draws exactly what its first build drew: every
// reference scene equals its stored picture, pixel for pixel.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontInfo>

#include "reference_scenes.h"

namespace brikolo {
namespace {

using namespace testing_support;

// The stored pictures with text were drawn with this family; elsewhere the
// glyphs differ and only the pictures without text can be compared.
bool SameFontsAsTheFixtures() {
    return QFontInfo(QFont(QStringLiteral("Sans Serif"))).family() == QStringLiteral("DejaVu Sans");
}

// Empty when equal; else where and how they differ.
std::string Difference(const QImage& drawn, const QImage& stored) {
    if (drawn.size() != stored.size())
        return "size " + std::to_string(drawn.width()) + "x" + std::to_string(drawn.height()) +
               ", stored " + std::to_string(stored.width()) + "x" + std::to_string(stored.height());
    const QImage a = drawn.convertToFormat(QImage::Format_ARGB32);
    const QImage b = stored.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0) first = QPoint(x, y);
    if (count == 0) return {};
    char text[160];
    std::snprintf(text, sizeof text, "%d pixels differ, first at (%d, %d): %08x, stored %08x",
                  count, first.x(), first.y(), a.pixel(first), b.pixel(first));
    return text;
}

TEST(ReferenceFrames, FactorOneDrawsTheStoredPictures) {
    const QDir fixtures(QStringLiteral(BRIKOLO_REFERENCE_DIR));
    const bool fonts = SameFontsAsTheFixtures();
    const std::vector<TScene> scenes = ReferenceScenes();
    ASSERT_GE(scenes.size(), 30u);
    int compared = 0;
    for (const TScene& scene : scenes) {
        const QString path = fixtures.filePath(scene.Name + QStringLiteral(".png"));
        const QImage stored(path);
        ASSERT_FALSE(stored.isNull()) << "no stored picture " << path.toStdString();
        if (scene.HasText && !fonts) continue;
        EXPECT_EQ(Difference(scene.Image, stored), std::string()) << scene.Name.toStdString();
        ++compared;
    }
    // Every picture without text is always compared.
    EXPECT_GE(compared, 30);
    if (!fonts) GTEST_SKIP() << "pictures with text left out: Sans Serif is not DejaVu Sans here";
}

// The comparison itself sees a single changed pixel and a changed size.
TEST(ReferenceFrames, OneChangedPixelIsADifference) {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    QImage changed = picture.copy();
    changed.setPixel(17, 9, qRgb(10, 21, 30));
    EXPECT_NE(Difference(changed, picture), std::string());
    EXPECT_NE(Difference(picture.copy(0, 0, 40, 19), picture), std::string());
    EXPECT_EQ(Difference(picture.convertToFormat(QImage::Format_ARGB32), picture), std::string());
}

}  // namespace
}  // namespace brikolo
