// At factor 1 the game draws exactly what its first build drew: every
// reference scene equals its stored picture, pixel for pixel.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontInfo>

#include "tests/presentation/reference_scenes.h"
#include "tests/support/imagediff.h"

namespace brikolo {
namespace {

using namespace testing_support;

// The stored pictures with text were drawn with this family; elsewhere the
// glyphs differ and only the pictures without text can be compared.
bool SameFontsAsTheFixtures() {
    return QFontInfo(QFont(QStringLiteral("Sans Serif"))).family() == QStringLiteral("DejaVu Sans");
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
        EXPECT_EQ(ImageDifference(scene.Image, stored), std::string()) << scene.Name.toStdString();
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
    EXPECT_NE(ImageDifference(changed, picture), std::string());
    EXPECT_NE(ImageDifference(picture.copy(0, 0, 40, 19), picture), std::string());
    EXPECT_EQ(ImageDifference(picture.convertToFormat(QImage::Format_ARGB32), picture),
              std::string());
}

}  // namespace
}  // namespace brikolo
