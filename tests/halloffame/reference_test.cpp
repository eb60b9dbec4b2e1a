// At factor 1 the hall of fame and the player dialog draw exactly what they
// drew before they learnt other factors: each scene equals its stored picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>

#include "tests/halloffame/gloryscenes.h"

namespace brikolo {
namespace {

using namespace testing_support;

// The stored table was drawn with this family; elsewhere the glyphs differ.
bool SameFontsAsTheFixtures() {
    return QFontInfo(QGuiApplication::font()).family() == QStringLiteral("DejaVu Sans");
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
        EXPECT_EQ(Difference(scene.Image, stored), std::string()) << scene.Name.toStdString();
        ++compared;
    }
    EXPECT_GE(compared, 2);
    if (!fonts) GTEST_SKIP() << "the table left out: the font here is not DejaVu Sans";
}

}  // namespace
}  // namespace brikolo
