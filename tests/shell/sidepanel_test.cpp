/*
 * Checks the side panel's drawing and text helpers, the rolling score display, the skin loader and
 * the rising game messages. Each test draws into small images filled with known colours and reads
 * single pixels back. Picture strips are 384 by 32, twelve 32-pixel pictures side by side, and
 * where several pictures are used each gets its own shade, so one pixel tells which picture landed
 * where. Skins get a fixed or scripted sequence so that their picture order can be compared. The
 * message tests place pictures over a 320-pixel field that starts 4 pixels into a 329-pixel
 * parent, and check their position, lifetime and overlap.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "presentation/sidepanel.h"
#include "presentation/skins.h"

namespace brikolo {
namespace {

// GroupThousands puts a dot before each group of three digits counted from the right, and a minus
// sign stays in front of the first group. CubeWord picks one of three noun forms by the count: the
// first for 1, the second for 2 to 4, and the third for 5 to 10 as checked here.
TEST(SidePanel, ThousandsAndCubeWords) {
    EXPECT_EQ(GroupThousands(0), QStringLiteral("0"));
    EXPECT_EQ(GroupThousands(999), QStringLiteral("999"));
    EXPECT_EQ(GroupThousands(1000), QStringLiteral("1.000"));
    EXPECT_EQ(GroupThousands(1234567), QStringLiteral("1.234.567"));
    EXPECT_EQ(GroupThousands(-14000), QStringLiteral("-14.000"));
    const QString one = "кубик", two = "кубика", five = "кубиков";
    EXPECT_EQ(CubeWord(1, one, two, five), one);
    for (int n : {2, 3, 4}) EXPECT_EQ(CubeWord(n, one, two, five), two);
    for (int n : {5, 6, 10}) EXPECT_EQ(CubeWord(n, one, two, five), five);
}

// A 16-by-16 bomb in flat dark red (200, 0, 0), kept apart from the pure red (255, 0, 0) of the
// count text so that the two can't be confused when pixels are read back.
QImage Dynamite() {
    QImage d(16, 16, QImage::Format_RGB32);
    d.fill(qRgb(200, 0, 0));
    return d;
}

// The strip has room for ten 16-pixel bombs; the centre pixel of slot i, at x = 16 * i + 8, tells
// whether a bomb is there.
TEST(SidePanel, BombsUpToTheCapacityThenACount) {
    QImage strip(160, 16, QImage::Format_RGB32);
    DrawBombs(strip, Dynamite(), 10, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(strip.pixel(16 * i + 8, 8), qRgb(200, 0, 0)) << i;
    // With 11 bombs for a capacity of 10 the strip is redrawn with one bomb in the first slot, the
    // later slots cleared to white and the count written beside it. Slots 1 to 3 go unchecked
    // because the text may cover them.
    DrawBombs(strip, Dynamite(), 11, 10);
    EXPECT_EQ(strip.pixel(8, 8), qRgb(200, 0, 0));
    for (int i = 4; i < 10; ++i) EXPECT_EQ(strip.pixel(16 * i + 8, 8), qRgb(255, 255, 255)) << i;
    bool text = false;  // "x11" in red beside the one bomb
    // The search starts at x = 18, just past the first bomb, and looks only for pure red, so it
    // can find the text but never the bomb.
    for (int x = 18; x < 60; ++x)
        for (int y = 0; y < 16; ++y) text = text || strip.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(text);
    // A count of zero leaves even the first slot white.
    DrawBombs(strip, Dynamite(), 0, 10);
    EXPECT_EQ(strip.pixel(8, 8), qRgb(255, 255, 255));
}

// The target is 128 by 96, four 32-pixel columns by three rows. Element i lands at column i % 4
// and row i / 4, so the fifth element (i = 4) opens the second row at x 0, y 32.
TEST(SidePanel, ElementsFourToARow) {
    TPixelBuffer strip(384, 32, 32);
    // Picture k is painted red 10 + 20k, from 10 up to 230, so each of the twelve can be told
    // apart.
    for (int k = 0; k < 12; ++k) {
        QPainter p(&strip.Image());
        p.fillRect(32 * k, 0, 32, 32, QColor(10 + 20 * k, 50, 50));
    }
    QImage image(128, 96, QImage::Format_ARGB32);
    DrawElements(image, strip, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(image.pixel(32 * (i % 4) + 16, 32 * (i / 4) + 16), qRgb(10 + 20 * i, 50, 50))
            << i;
    // Slots past the fifth element keep SidePanelTransparent: here the second slot of row two and
    // the first slot of row three.
    EXPECT_EQ(image.pixel(32 + 16, 32 + 16), SidePanelTransparent);
    EXPECT_EQ(image.pixel(16, 64 + 16), SidePanelTransparent);
}

// A bonus index of 3 copies that picture from the strip. An index of -1 draws a white blank with a
// black frame instead, which shows at the left edge and at the bottom-right corner.
TEST(SidePanel, BonusCubeOrFramedBlank) {
    TPixelBuffer strip(384, 32, 32);
    strip.Image().fill(qRgb(0, 0, 200));
    QImage image(32, 32, QImage::Format_ARGB32);
    DrawBonusImage(image, strip, 3);
    EXPECT_EQ(image.pixel(16, 16), qRgb(0, 0, 200));
    DrawBonusImage(image, strip, -1);
    EXPECT_EQ(image.pixel(16, 16), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(0, 16), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(31, 31), qRgb(0, 0, 0));
}

// The digit sheet holds ten 18-by-22 digits side by side, with digit k painted red 20k. Prepare
// stacks them into one column 18 wide and 220 high, so digit 7 starts at y = 154 and reads red
// 140.
TEST(ScoreDisplay, DigitsRollTwoPixelsATickWithoutWrapping) {
    QImage digital(180, 22, QImage::Format_RGB32);
    for (int k = 0; k < 10; ++k) {
        QPainter p(&digital);
        p.fillRect(18 * k, 0, 18, 22, QColor(k * 20, 0, 0));
    }
    TScoreDisplay d;
    d.Prepare(digital);
    EXPECT_EQ(d.DigitStrip().size(), QSize(18, 220));
    EXPECT_EQ(d.DigitStrip().pixel(5, 22 * 7 + 5), qRgb(140, 0, 0));
    // Seven digit places of 18 pixels make up the 126-pixel display. Tick returns true while any
    // place is still rolling toward its target.
    QImage shown(126, 22, QImage::Format_RGB32);
    TArrayScore digits{0, 0, 0, 0, 0, 0, 2};
    // Going from 0 to 2 is two steps of one 22-pixel digit each, at 2 pixels a tick.
    int ticks = 0;
    while (d.Tick(digits, shown)) ++ticks;
    EXPECT_EQ(ticks, 22);  // 11 ticks a digit step, 0 -> 2
    // Red 40 is digit 2, read in the last place at x = 108 + 5.
    EXPECT_EQ(shown.pixel(6 * 18 + 5, 5), qRgb(40, 0, 0));
    // Going from 2 to 1 rolls one step back in 11 ticks; rolling forward through 9 and 0 would
    // take nine steps.
    digits = {0, 0, 0, 0, 0, 0, 1};
    ticks = 0;
    while (d.Tick(digits, shown)) ++ticks;
    EXPECT_EQ(ticks, 11);  // down to 1, not around through 9
    // DrawScore draws the given digits at once, without rolling. Place i shows digit 9 - i, so its
    // red is (9 - i) * 20.
    d.DrawScore(TArrayScore{9, 8, 7, 6, 5, 4, 3}, shown);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(shown.pixel(18 * i + 5, 5), qRgb((9 - i) * 20, 0, 0)) << i;
}

// At saturation 0 each pixel becomes the mean of its channels plus one: (10 + 20 + 30) / 3 = 20
// gives 21. At 255 every channel stays within 2 of the original.
TEST(Skins, SaturationZeroTurnsGreyAndFullKeepsColours) {
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(200, 100, 0));
    image.setPixel(1, 0, qRgb(10, 20, 30));
    QImage grey = image;
    AdjustSaturation(grey, 0);
    EXPECT_EQ(grey.pixel(0, 0), qRgb(101, 101, 101));  // mean 100, plus one
    EXPECT_EQ(grey.pixel(1, 0), qRgb(21, 21, 21));
    QImage full = image;
    AdjustSaturation(full, 255);
    EXPECT_NEAR(qRed(full.pixel(0, 0)), 200, 2);
    EXPECT_NEAR(qGreen(full.pixel(0, 0)), 100, 2);
    EXPECT_NEAR(qBlue(full.pixel(0, 0)), 0, 2);
}

TEST(Skins, OrderExchangesPicturesPairByPair) {
    QImage strip(384, 32, QImage::Format_RGB32);
    // Picture k is painted red k, so the red at a slot's centre names the picture now in that
    // slot.
    for (int k = 0; k < 12; ++k) {
        QPainter p(&strip);
        p.fillRect(32 * k, 0, 32, 32, QColor(k, 0, 0));
    }
    TPictureOrder order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    std::swap(order[0], order[5]);
    std::swap(order[5], order[11]);  // order: 5 1 2 3 4 11 6 7 8 9 10 0
    // Simply moving picture order[i] into slot i would put picture 5 into slot 0. The expected 0
    // there shows that the exchanges are made one after another on the strip as it changes, so
    // slot 0 ends up with its own picture.
    ApplyPictureOrder(strip, order);
    // i=0: exchange 0 and 5; i=5: exchange 5 and 11; i=11: exchange 11 and 0.
    EXPECT_EQ(qRed(strip.pixel(16, 16)), 0);
    EXPECT_EQ(qRed(strip.pixel(32 * 5 + 16, 16)), 11);
    EXPECT_EQ(qRed(strip.pixel(32 * 11 + 16, 16)), 5);
}

// With RandomSequence off, every skin loads as a 384-by-32 strip in the identity order.
TEST(Skins, WithoutShuffleTheOrderStaysAndSetsLoad) {
    TSkins skins;
    skins.RandomSequence = false;
    TPixelBuffer strip;
    for (int i = 0; i < SkinCount; ++i) {
        skins.SetSkin(i, strip);
        EXPECT_EQ(strip.Width(), 384) << i;
        EXPECT_EQ(strip.Height(), 32) << i;
        EXPECT_EQ(skins.Order(), (TPictureOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    }
    // An index of 16 leaves Index at 15, and a later -1 leaves it at 15 as well. Resource names
    // carry the index in two digits.
    skins.SetSkin(16, strip);
    EXPECT_EQ(skins.Index(), 15);
    skins.SetSkin(-1, strip);
    EXPECT_EQ(skins.Index(), 15);
    EXPECT_EQ(SkinResourceName(7), QStringLiteral("BM_07"));
}

TEST(Skins, ReapplyKeepsTheOrder) {
    TSkins skins;
    int draws = 0;
    // Random is replaced by a lambda that ignores its bound and yields 0, 5, 10, 3, 8 and so on,
    // so SetSkin gets a fixed shuffle to compare against. ReapplySkin with saturation 100 must
    // store the new saturation and keep that order rather than draw a new one.
    skins.Random = [&](int) { return (draws++ * 5) % 12; };
    TPixelBuffer strip;
    skins.SetSkin(3, strip);
    const TPictureOrder order = skins.Order();
    skins.ReapplySkin(100, strip);
    EXPECT_EQ(skins.Order(), order);
    EXPECT_EQ(skins.Saturation, 100);
}

// Lightness runs from 0 to 240: 0 gives black, 240 gives white and 120 gives the full colour. Grey
// 128 at 120 comes out as 127, which is 255 * 120 / 240 = 127.5 cut down. FromBgr reads the lowest
// byte as red and the third byte as blue.
TEST(GameMessages, LightnessFromBlackThroughColourToWhite) {
    EXPECT_EQ(WithLightness(qRgb(255, 0, 0), 0), qRgb(0, 0, 0));
    EXPECT_EQ(WithLightness(qRgb(255, 0, 0), 240), qRgb(255, 255, 255));
    EXPECT_EQ(WithLightness(qRgb(255, 0, 0), 120), qRgb(255, 0, 0));
    EXPECT_EQ(WithLightness(qRgb(0, 0, 255), 120), qRgb(0, 0, 255));
    EXPECT_EQ(WithLightness(qRgb(128, 128, 128), 120), qRgb(127, 127, 127));  // 120 of 240
    EXPECT_EQ(FromBgr(0x0000FF), qRgb(255, 0, 0));
    EXPECT_EQ(FromBgr(0xFF0000), qRgb(0, 0, 255));
}

// The engine names a cell and what the message is for; the picture rises
// from the cell's corner, red for a long cut's reward, blue for a bonus step.
TEST(GameMessages, RiseFromTheirCellInTheColourOfTheirKind) {
    EXPECT_EQ(GameMessageColour(TGameMessageKind::LongCut), clRed);
    EXPECT_EQ(GameMessageColour(TGameMessageKind::BonusStep), clBlue);
    QWidget parent;
    parent.resize(329, 329);
    TGameMessages messages(&parent, QPoint(4, 4));
    messages.ShowAtCell(3, 5, QStringLiteral("+ Бомба"), TGameMessageKind::LongCut);
    messages.ShowAtCell(1, 1, QStringLiteral("Бонус +1"), TGameMessageKind::BonusStep);
    ASSERT_EQ(messages.Count(), 2);
    // Cells are numbered from 1 and are 32 pixels square. Cell (3, 5) therefore starts 64 and 128
    // pixels into the field, and cell (1, 1) starts at the field's origin (4, 4).
    EXPECT_EQ(messages.Picture(0)->pos(), QPoint(4 + 64, 4 + 128));
    EXPECT_EQ(messages.Picture(1)->pos(), QPoint(4, 4));
}

TEST(GameMessages, LiveTwentyFiveTicksAndRise) {
    QWidget parent;
    parent.resize(329, 329);
    TGameMessages messages(&parent, QPoint(4, 4));
    // Shown at x 300, a long text would run past the field's right edge at 4 + 320, so its picture
    // is moved left to stay inside.
    messages.Show(300, 100, QStringLiteral("Бонус +250 and a long tail"), qRgb(0, 0, 255));
    ASSERT_EQ(messages.Count(), 1);
    QWidget* picture = messages.Picture(0);
    EXPECT_LE(picture->x() + picture->width(), 4 + 320);  // kept inside the field
    const int top = picture->y();
    // Each tick lifts the picture by one pixel, 10 pixels in 10 ticks. The loop then ticks until
    // the message is gone, capped at 100, and the total of 25 includes the first ten.
    int ticks = 0;
    for (; ticks < 10; ++ticks) messages.Tick();
    EXPECT_EQ(picture->y(), top - 10);
    while (messages.Count() > 0 && ticks < 100) {
        messages.Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 25);
}

// Messages that start where others still show are moved so that no two
// texts cover each other, and every one stays over the field.
TEST(GameMessages, MessagesFromTheSameCellAreStacked) {
    struct TCase {
        const char* what;
        std::vector<QPoint> starts;
    };
    const TCase cases[] = {
        {"two at one cell", {{96, 128}, {96, 128}}},
        {"three at one cell", {{96, 128}, {96, 128}, {96, 128}}},
        {"a neighbour half a row lower", {{96, 128}, {110, 140}}},
        {"at the bottom row", {{96, 288}, {96, 288}, {96, 288}}},
        {"at the top row", {{0, 0}, {0, 0}}},
    };
    const int band = 20;  // the messages' font is 20 pixels high
    // For each case, every picture's top must lie between the field's top at 4 and one band above
    // its bottom at 324. Any two pictures whose horizontal spans overlap must have tops at least
    // one band apart. A start at y 288 lies at 292 in the parent, so at most one more band fits
    // below it; a start at y 0 has no room above.
    for (const TCase& c : cases) {
        QWidget parent;
        parent.resize(329, 329);
        TGameMessages messages(&parent, QPoint(4, 4));
        for (const QPoint& p : c.starts)
            messages.Show(p.x(), p.y(), QStringLiteral("Bonus +"), qRgb(0, 0, 255));
        ASSERT_EQ(messages.Count(), static_cast<int>(c.starts.size())) << c.what;
        for (int i = 0; i < messages.Count(); ++i) {
            const QRect a = messages.Picture(i)->geometry();
            EXPECT_GE(a.top(), 4) << c.what;
            EXPECT_LE(a.top() + band, 4 + 320) << c.what;
            for (int j = 0; j < i; ++j) {
                const QRect b = messages.Picture(j)->geometry();
                if (a.left() < b.right() && b.left() < a.right()) {
                    EXPECT_GE(std::abs(a.top() - b.top()), band)
                        << c.what << ": messages " << j << " and " << i << " at " << b.top()
                        << " and " << a.top();
                }
            }
        }
    }
}

}  // namespace
}  // namespace brikolo
