// The side panel, the score, the pause panel and the floating messages at a
// whole scale factor: the pictures are the art drawn for the factor at their
// places, lines are one logical pixel deep, text is written on device pixels.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStyle>
#include <QWidget>

#include "presentation/picturelabel.h"
#include "presentation/sidepanel.h"
#include "presentation/skins.h"
#include "standin_art.h"

namespace brikolo {
namespace {

using namespace testing_support;

// Forces the alpha byte to 0xFF, so pixels compare with qRgb values whatever alpha the format
// reports.
QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000u;
}

// The strip as the game loads it at factor k, with its pictures in order.
TPixelBuffer StripAt(int k, TSkins& skins) {
    // SetScreenBpp is called on the class, so the depth is set to 32 before the strip is built,
    // whatever an earlier test left.
    TPixelBuffer::SetScreenBpp(32);
    TPixelBuffer strip(0, 0, 32, k);
    // A fixed order keeps cube n at logical x 32*n; skin 9 is drawn from the BM_09 art.
    skins.RandomSequence = false;
    skins.Pictures = StandIns();
    skins.SetSkin(9, strip);
    return strip;
}

QImage StripCube(const TPixelBuffer& strip, int cube) {
    // Cube n is the logical 32x32 square at x 32*n, taken at the strip's factor; at k=2 cube 7
    // covers device (448,0,64,64).
    return DeviceBlock(strip.Image(), QRect(32 * cube, 0, 32, 32), strip.Scale());
}

// The logical bounding box of the pixels of a colour.
QRect Extent(const QImage& image, QRgb colour) {
    // Each matching device pixel adds its logical pixel to the box: at k=2, device (5,3) adds
    // logical (2,1). A colour that never occurs leaves the box empty.
    const int k = ImageScale(image);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) == colour) box |= QRect(x / k, y / k, 1, 1);
    return box;
}

class ScaledPanel : public ::testing::TestWithParam<int> {};

TEST_P(ScaledPanel, ElementsAndBonusAreTheCubesOfTheFactor) {
    const int k = GetParam();
    TSkins skins;
    const TPixelBuffer strip = StripAt(k, skins);
    const QImage art = StandIn(QStringLiteral("BM_09"), k);
    // The strip itself is the set's art, saturation applied.
    QImage adjusted = art.copy();
    AdjustSaturation(adjusted, skins.Saturation);
    ASSERT_EQ(PixelDifference(strip.Image(), adjusted), std::string());

    // A 4x3 grid of 32x32 cells; cell i is at (32*(i%4), 32*(i/4)), so cell 5 is at (32,32).
    QImage elements = ScaledImage(128, 96, QImage::Format_ARGB32, k);
    DrawElements(elements, strip, 5);
    for (int i = 0; i < 12; ++i) {
        const QRect place(32 * (i % 4), 32 * (i / 4), 32, 32);
        const QImage shown = DeviceBlock(elements, place, k);
        // With 5 kinds, cells 0..4 show cubes 0..4 and the remaining seven are filled with
        // SidePanelTransparent.
        if (i < 5) {
            EXPECT_EQ(PixelDifference(shown, StripCube(strip, i)), std::string()) << i;
        } else {
            QImage key(32 * k, 32 * k, QImage::Format_ARGB32);
            key.fill(SidePanelTransparent);
            EXPECT_EQ(PixelDifference(shown, key), std::string()) << i;
        }
    }

    QImage bonus = ScaledImage(32, 32, QImage::Format_ARGB32, k);
    DrawBonusImage(bonus, strip, 7);
    EXPECT_EQ(PixelDifference(DeviceBlock(bonus, QRect(0, 0, 32, 32), k), StripCube(strip, 7)),
              std::string());
    // With kind -1 the frame is the first and last k device pixels on each side; every other
    // device pixel is white.
    DrawBonusImage(bonus, strip, -1);  // any kind: white in a black frame one logical pixel deep
    for (int y = 0; y < 32 * k; ++y)
        for (int x = 0; x < 32 * k; ++x) {
            const bool frame = x < k || y < k || x >= 31 * k || y >= 31 * k;
            ASSERT_EQ(At(bonus, x, y), frame ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                << x << "," << y;
        }
}

TEST_P(ScaledPanel, BombsAreTheDynamiteOfTheFactorAndTheCountIsWrittenFinely) {
    const int k = GetParam();
    const QImage dynamite = StandIn(QStringLiteral("DYNAMITE"), k);
    QImage strip = ScaledImage(80, 16, QImage::Format_RGB32, k);
    // Five 16x16 slots in an 80x16 strip: with 3 bombs, slots 0..2 show the dynamite and slots
    // 3..4 are white.
    DrawBombs(strip, dynamite, 3, 5);
    QImage white(16 * k, 16 * k, QImage::Format_RGB32);
    white.fill(Qt::white);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(PixelDifference(DeviceBlock(strip, QRect(16 * i, 0, 16, 16), k),
                                  i < 3 ? dynamite : white),
                  std::string())
            << i;

    // Eleven bombs do not fit five slots: the first slot shows the dynamite and "x11" is written
    // in red to its right, from logical x 18 on.
    DrawBombs(strip, dynamite, 11, 5);
    EXPECT_EQ(PixelDifference(DeviceBlock(strip, QRect(0, 0, 16, 16), k), dynamite), std::string());
    const QRect text = Extent(strip, qRgb(255, 0, 0));
    ASSERT_FALSE(text.isEmpty()) << "x11 in red";
    EXPECT_GE(text.left(), 18);
    EXPECT_LE(text.top(), 4);
    // Only above factor 1 does a logical pixel span several device pixels; the area checked is
    // right of the dynamite, from logical x 18 on.
    if (k > 1) {
        EXPECT_GT(MixedBlocks(strip, QRect(18 * k, 0, 62 * k, 16 * k), k), 10);
    }
}

TEST_P(ScaledPanel, ScoreDigitsAreTheDigitalArtAndRollTwoLogicalPixelsATick) {
    const int k = GetParam();
    const QImage digital = StandIn(QStringLiteral("DIGITAL"), k);
    TScoreDisplay score;
    score.Prepare(digital);
    // The 180x22 digit art becomes a vertical strip of ten 22-high digits: 18 by 220 logical
    // pixels, at the same factor.
    ASSERT_EQ(score.DigitStrip().size(), QSize(18 * k, 220 * k));
    EXPECT_EQ(score.DigitStrip().devicePixelRatio(), k);
    QImage shown = ScaledImage(126, 22, QImage::Format_RGB32, k);
    const TArrayScore digits{9, 8, 0, 6, 5, 4, 3};
    score.DrawScore(digits, shown);
    // Position i is the logical block at x 18*i, and it shows digit d cut from the art at x 18*d;
    // position 3, for example, shows the digit 6.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(
            PixelDifference(DeviceBlock(shown, QRect(18 * i, 0, 18, 22), k),
                            DeviceBlock(digital, QRect(18 * digits[std::size_t(i)], 0, 18, 22), k)),
            std::string())
            << "position " << i;

    score.ResetRolling();
    const TArrayScore one{0, 0, 0, 0, 0, 0, 1};
    // Three ticks rolling the last digit from 0 towards 1 move it 6 logical pixels, 2 a tick,
    // whatever k is.
    for (int tick = 1; tick <= 3; ++tick) ASSERT_TRUE(score.Tick(one, shown));
    EXPECT_EQ(score.Offset(6), 6) << "logical pixels, as at factor 1";
    // Position 6 (logical x 108) shows the digit strip from row 6 on, that is rows 6..27.
    EXPECT_EQ(PixelDifference(DeviceBlock(shown, QRect(108, 0, 18, 22), k),
                              DeviceBlock(score.DigitStrip(), QRect(0, 6, 18, 22), k)),
              std::string());
    // A new factor mid-roll keeps every position where it stands.
    score.SetDigits(StandIn(QStringLiteral("DIGITAL"), k % 4 + 1));
    EXPECT_EQ(score.Offset(6), 6);
    int ticks = 3;
    while (score.Tick(one, shown)) ++ticks;
    // A digit is 22 logical pixels high and rolls 2 a tick, so the roll takes 11 ticks, 3 of them
    // before the change.
    EXPECT_EQ(ticks, 11) << "eleven ticks a digit at every factor";
}

TEST_P(ScaledPanel, ProgressBarLinesAreOneLogicalPixelAndTheRedEdgeIsFine) {
    const int k = GetParam();
    QImage bar = ScaledImage(8, 329, QImage::Format_RGB32, k);
    DrawProgressBar(bar, 1000, 400);
    // Device row where red starts: at k=1, 400*329/1000 = 131.6 rounds to 132; at k=2, 263.2
    // rounds to 263.
    const int edge = static_cast<int>(std::lround(400.0 * 329 * k / 1000.0));
    const QRgb sky = qRgb(0xA6, 0xCA, 0xF0);
    for (int y = 0; y < 329 * k; ++y)
        for (int x = 0; x < 8 * k; ++x) {
            const int ly = y / k;
            // The lines are the left and right k device columns, the bottom logical row and every
            // ninth logical row above 324 (0, 9, ..., 315), all k device pixels deep.
            const bool line = x < k || x >= 7 * k || y >= 328 * k || (ly % 9 == 0 && ly < 324);
            const QRgb want = line ? sky : y >= edge ? qRgb(255, 0, 0) : qRgb(255, 255, 255);
            ASSERT_EQ(At(bar, x, y), want) << x << "," << y;
        }
}

TEST_P(ScaledPanel, PausePanelTilesTheBackgroundArtAndWritesAtTheSamePlaces) {
    const int k = GetParam();
    TPausePanelTexts texts;
    texts.StyleName = QStringLiteral("Классическая игра");
    texts.DirectionName = QStringLiteral("Сверху");
    texts.SkinName = QStringLiteral("Числа");
    TPausePanelData data;
    data.Running = true;
    data.LevelShown = 2;
    data.Task = 5000;
    data.Missing = 1200;
    data.Kinds = 6;
    data.LineLength = 4;
    data.LevelBonus = 750;

    // Below the texts the panel is the tiled background, device pixel for device pixel.
    const QImage background = StandIn(QStringLiteral("BG"), k);
    QImage panel = ScaledImage(275, 275, QImage::Format_RGB32, k);
    DrawPausePanel(panel, background, texts, data);
    // Tiles 119 wide start at x 0, 119 and 238; the last one is 37 wide. The band y 250..274 falls
    // in the third tile row, which starts at 238, so it matches background rows 12..36.
    for (int x = 0; x < 275; x += 119) {
        const int w = std::min(119, 275 - x);
        EXPECT_EQ(PixelDifference(DeviceBlock(panel, QRect(x, 250, w, 25), k),
                                  DeviceBlock(background, QRect(0, 250 - 238, w, 25), k)),
                  std::string())
            << "tile at " << x;
    }

    // On a plain ground the texts are where they are at factor 1, written on
    // device pixels rather than enlarged.
    QImage plain = ScaledImage(119, 119, QImage::Format_RGB32, k);
    plain.fill(qRgb(200, 200, 200));
    // A 1x panel on a plain ground; its coloured texts give the logical places the factor-k panel
    // must match.
    QImage one(275, 275, QImage::Format_RGB32);
    QImage plainOne(119, 119, QImage::Format_RGB32);
    plainOne.fill(qRgb(200, 200, 200));
    DrawPausePanel(one, plainOne, texts, data);
    DrawPausePanel(panel, plain, texts, data);
    for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 128, 0)}) {
        const QRect at1 = Extent(one, colour), atK = Extent(panel, colour);
        ASSERT_FALSE(at1.isEmpty());
        // Each text colour's logical bounding box may move at most 2 logical pixels from its 1x
        // place, its right edge 3.
        EXPECT_NEAR(atK.left(), at1.left(), 2) << std::hex << colour;
        EXPECT_NEAR(atK.top(), at1.top(), 2) << std::hex << colour;
        EXPECT_NEAR(atK.right(), at1.right(), 3) << std::hex << colour;
        EXPECT_NEAR(atK.bottom(), at1.bottom(), 2) << std::hex << colour;
    }
    if (k > 1) {
        // The title band, the top 30 logical rows, must show many blocks mixing colours, since the
        // text is written on device pixels and not enlarged.
        EXPECT_GT(MixedBlocks(panel, QRect(0, 0, 275 * k, 30 * k), k), 50) << "the title";
    }
}

TEST_P(ScaledPanel, MessagesKeepPlaceSizeAndLifeAndDrawAtTheFactor) {
    const int k = GetParam();
    QWidget parent;
    parent.resize(329, 329);
    TGameMessages one(&parent, QPoint(4, 4));
    TGameMessages scaled(&parent, QPoint(4, 4), k);
    EXPECT_EQ(scaled.Scale(), k);
    for (TGameMessages* m : {&one, &scaled}) {
        m->Show(64, 96, QStringLiteral("+ Бомба"), qRgb(255, 0, 0));
        m->Show(300, 32, QStringLiteral("Бонус +250"), qRgb(0, 0, 255));
    }
    auto picture = [](TGameMessages& m, int i) {
        return static_cast<QLabel*>(m.Picture(i))->pixmap().toImage();
    };
    for (int i = 0; i < 2; ++i) {
        // Each message keeps the widget geometry it has at 1x; only its picture carries k times
        // the pixels, with ratio k.
        EXPECT_EQ(scaled.Picture(i)->geometry(), one.Picture(i)->geometry()) << i;
        const QImage image = picture(scaled, i);
        EXPECT_EQ(image.devicePixelRatio(), k);
        EXPECT_EQ(image.size(), one.Picture(i)->size() * k);
        if (k > 1) {
            EXPECT_GT(MixedBlocks(image, image.rect(), k), 20) << i;
        }
    }
    scaled.SetScale(k % 4 + 1);
    // SetScale draws the pictures again at once, so the first one's ratio is already the new
    // factor.
    EXPECT_EQ(picture(scaled, 0).devicePixelRatio(), k % 4 + 1) << "drawn again at once";
    int ticks = 0;
    // Both message sets tick in step, at most 100 ticks; the count and the first message's place
    // must agree after each tick.
    while (scaled.Count() > 0 && ticks < 100) {
        scaled.Tick();
        one.Tick();
        ++ticks;
        ASSERT_EQ(scaled.Count(), one.Count()) << ticks;
        if (scaled.Count() > 0) {
            ASSERT_EQ(scaled.Picture(0)->geometry(), one.Picture(0)->geometry()) << ticks;
        }
    }
    // 25 ticks each; the tick that removes the first leaves the second for the next.
    EXPECT_EQ(ticks, 26);
}

TEST_P(ScaledPanel, PictureLabelShowsThePictureWholeWhereItsAlignmentPutsIt) {
    const int k = GetParam();
    const QImage picture = StandIn(QStringLiteral("DIGITAL"), k);
    QImage bare = ScaledImage(200, 40, QImage::Format_RGB32, k);
    {
        TPictureLabel nothing;
        nothing.resize(200, 40);
        nothing.render(&bare);
    }
    for (Qt::Alignment align :
         {Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter), Qt::Alignment(Qt::AlignCenter),
          Qt::Alignment(Qt::AlignRight | Qt::AlignBottom)}) {
        TPictureLabel label;
        label.resize(200, 40);
        label.setAlignment(align);
        label.SetPicture(picture);
        // The size hint is the picture's logical size, 180x22, not its device size.
        EXPECT_EQ(label.sizeHint(), QSize(180, 22));
        QImage shown = ScaledImage(200, 40, QImage::Format_RGB32, k);
        label.render(&shown);
        // The picture device pixel for device pixel, the label's ground around it.
        const QRect place(
            QStyle::alignedRect(Qt::LeftToRight, align, QSize(180, 22), QRect(0, 0, 200, 40))
                .topLeft(),
            QSize(180, 22));
        QImage expected = bare.copy();
        BlitImage(picture, 0, 0, picture.width(), picture.height(), expected, place.x() * k,
                  place.y() * k);
        EXPECT_EQ(PixelDifference(shown, expected), std::string()) << int(align);
        // At factor 1 the picture label must match a plain QLabel showing the same pixmap, pixel
        // for pixel.
        if (k == 1) {  // at 1x just what a QLabel shows
            QLabel plain;
            plain.resize(200, 40);
            plain.setAlignment(align);
            plain.setPixmap(QPixmap::fromImage(picture));
            QImage byLabel(200, 40, QImage::Format_RGB32);
            plain.render(&byLabel);
            EXPECT_EQ(PixelDifference(shown, byLabel), std::string()) << int(align);
        }
    }
    // Without a picture the label sizes itself by its text, as a QLabel with the same text would.
    TPictureLabel empty;
    empty.setText(QStringLiteral("x3"));
    EXPECT_EQ(empty.sizeHint(), QLabel(QStringLiteral("x3")).sizeHint()) << "no picture: a label";
}

// The panel tests run at factors 1 to 3 only.
INSTANTIATE_TEST_SUITE_P(Factors, ScaledPanel, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace brikolo
