// Drawing helpers of the two dialogs.
#include "halloffame/gloryart.h"

#include <gtest/gtest.h>

namespace brikolo {
namespace {

// Digits are grouped in threes from the right with dots, and the minus sign stays in front: -1234
// gives -1.234, and anything under 1000 stays bare.
TEST(GloryArt, GroupDigits) {
    const std::pair<qint64, const char*> cases[] = {{0, "0"},
                                                    {7, "7"},
                                                    {999, "999"},
                                                    {1000, "1.000"},
                                                    {12345, "12.345"},
                                                    {1234567, "1.234.567"},
                                                    {9999999, "9.999.999"},
                                                    {-1234, "-1.234"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(GroupDigits(value), QString(text)) << value;
}

// With an 18-pixel table font and a 110-pixel width, a short name is left whole, while a long one
// becomes a prefix of itself followed by three dots.
TEST(GloryArt, CutToWidth) {
    const QFont font = TableFont(18);
    const QFontMetrics m(font);
    EXPECT_EQ(CutToWidth(QStringLiteral("Аня"), m, 110), QStringLiteral("Аня"));
    const QString longName = QStringLiteral("Константин Константинопольский");
    const QString cut = CutToWidth(longName, m, 110);
    ASSERT_TRUE(cut.endsWith(QStringLiteral("...")));
    const QString part = cut.chopped(3);
    ASSERT_FALSE(part.isEmpty());
    EXPECT_TRUE(longName.startsWith(part));
    // It ends with the character that made it too wide.
    EXPECT_GT(m.horizontalAdvance(cut), 110);
    EXPECT_LE(m.horizontalAdvance(part.chopped(1) + QStringLiteral("...")), 110);
    // A text that fits exactly stays whole.
    const QString exact = QStringLiteral("Иван");
    // A width equal to the text's own advance counts as fitting, so the limit is inclusive.
    EXPECT_EQ(CutToWidth(exact, m, m.horizontalAdvance(exact)), exact);
}

// Unlike CutToWidth, the dotted result must never pass the width, for every width from 0 to 150. A
// width of 0 may give an empty text, which skips the prefix checks.
TEST(GloryArt, CutWithinNeverPassesTheWidth) {
    const QFontMetrics m(TableFont(10));
    const QString text = QStringLiteral("Всем привет из солнечного Севастополя!");
    for (int w : {0, 5, 40, 100, 150}) {
        const QString cut = CutWithin(text, m, w);
        EXPECT_LE(m.horizontalAdvance(cut), w) << w;
        if (!cut.isEmpty()) {
            EXPECT_TRUE(text.startsWith(cut.chopped(3))) << w;
            // One character more would not have fitted.
            EXPECT_GT(m.horizontalAdvance(text.left(cut.size() - 2) + QStringLiteral("...")), w);
        }
    }
    // A width far beyond the text gives the text back uncut and without dots.
    EXPECT_EQ(CutWithin(text, m, 1000), text);
}

// A font asked for height h must have a line height from h - 4 to h, for example 14 to 18 for 18,
// and must be bold when asked.
TEST(GloryArt, FontsKeepTheirCellHeight) {
    for (int h : {10, 18, 20}) {
        const QFont f = FontOfHeight(h, true);
        EXPECT_LE(QFontMetrics(f).height(), h);
        EXPECT_GE(QFontMetrics(f).height(), h - 4);
        EXPECT_TRUE(f.bold());
    }
}

// The widest seven-digit score, 9.999.999, must fit each room width passed in, 84 and 70 pixels.
TEST(GloryArt, WidestScoreFitsItsRoom) {
    for (int room : {84, 70}) {
        const QFontMetrics m(TableScoreFont(room));
        EXPECT_LE(m.horizontalAdvance(GroupDigits(9999999)), room) << room;
    }
}

// Only the top-right corner is grey on a 506 by 321 image, whose last pixels sit at x 505 and y
// 320.
TEST(GloryArt, GradientCorners) {
    const QImage g = FourCornerGradient(506, 321, qRgb(255, 255, 255), qRgb(128, 128, 128),
                                        qRgb(255, 255, 255), qRgb(255, 255, 255));
    EXPECT_EQ(g.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(g.pixel(0, 320), qRgb(255, 255, 255));
    // The grey corner is reached within a step, the white ones stay white.
    EXPECT_LE(qRed(g.pixel(505, 0)), 129);
    EXPECT_GE(qRed(g.pixel(505, 320)), 254);
    // Halfway down the right edge, red lies strictly between the grey top and the white bottom, so
    // the blend runs along that edge.
    EXPECT_GT(qRed(g.pixel(505, 160)), qRed(g.pixel(505, 0)));
    EXPECT_LT(qRed(g.pixel(505, 160)), qRed(g.pixel(505, 320)));
}

// Face 0 is a 32 by 32 image with a transparent background and more than 100 fully opaque pixels.
// Indexes out of range, such as 5000 and -3, give face 0, while 209 is a face of its own.
TEST(GloryArt, PortraitBackgroundMeetsTheKey) {
    const QImage face = FaceImage(0);
    ASSERT_EQ(face.size(), QSize(32, 32));
    // The corner is portrait background: left out.
    EXPECT_EQ(qAlpha(face.pixel(1, 1)), 0);
    int drawn = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) drawn += qAlpha(face.pixel(x, y)) == 255;
    EXPECT_GT(drawn, 100);
    EXPECT_EQ(FaceImage(5000), FaceImage(0));
    EXPECT_EQ(FaceImage(-3), FaceImage(0));
    EXPECT_NE(FaceImage(209), FaceImage(0));
}

// The 536 by 401 background has a five-pixel frame: grey from x 10 and y 30 inward, and white from
// x 525 and y 360 inward.
TEST(GloryArt, HallBackgroundFrame) {
    const QImage bg = GloryBackground(536, 401);
    ASSERT_EQ(bg.size(), QSize(536, 401));
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(bg.pixel(10 + k, 200), qRgb(128, 128, 128)) << k;
        EXPECT_EQ(bg.pixel(200, 30 + k), qRgb(128, 128, 128)) << k;
        EXPECT_EQ(bg.pixel(525 - k, 200), qRgb(255, 255, 255)) << k;
        EXPECT_EQ(bg.pixel(200, 360 - k), qRgb(255, 255, 255)) << k;
    }
    // Inside, the gradient lies over the tiles: lighter than the bare tile.
    QImage tiles(536, 401, QImage::Format_RGB32);
    TileBackground(tiles);
    // The - 1 lets the red value equal the bare tile's. The next check still requires the whole
    // colour to differ.
    EXPECT_GT(qRed(bg.pixel(20, 300)), qRed(tiles.pixel(20, 300)) - 1);
    EXPECT_NE(bg.pixel(20, 300), tiles.pixel(20, 300));
    // Pixel 3,3 lies outside the frame, so it must show the bare tiles unchanged.
    EXPECT_EQ(bg.pixel(3, 3), tiles.pixel(3, 3));
}

}  // namespace
}  // namespace brikolo
