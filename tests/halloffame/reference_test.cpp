// At factor 1 the hall of fame and the player dialog draw exactly what they
// drew before they learnt other factors: each scene equals its stored picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>

#include "tests/halloffame/gloryscenes.h"
#include "tests/support/imagediff.h"

namespace brikolo {
namespace {

using namespace testing_support;

// The stored table was drawn with this family; elsewhere the glyphs differ.
bool SameFontsAsTheFixtures() {
    return QFontInfo(QGuiApplication::font()).family() == QStringLiteral("DejaVu Sans");
}

TEST(GloryReference, FactorOneDrawsTheStoredPictures) {
    const QDir fixtures(QStringLiteral(BRIKOLO_GLORY_REFERENCE_DIR));
    const bool fonts = SameFontsAsTheFixtures();
    const std::vector<TGloryScene> scenes = GloryScenes();
    ASSERT_EQ(scenes.size(), 3u);
    int compared = 0;
    for (const TGloryScene& scene : scenes) {
        EXPECT_EQ(scene.Image.devicePixelRatio(), 1.0) << scene.Name.toStdString();
        const QString path = fixtures.filePath(scene.Name + QStringLiteral(".png"));
        const QImage stored(path);
        ASSERT_FALSE(stored.isNull()) << "no stored picture " << path.toStdString();
        if (scene.HasText && !fonts) continue;
        EXPECT_EQ(ImageDifference(scene.Image, stored), std::string()) << scene.Name.toStdString();
        ++compared;
    }
    EXPECT_GE(compared, 2);
    if (!fonts) GTEST_SKIP() << "the table left out: the font here is not DejaVu Sans";
}

}  // namespace
}  // namespace brikolo
