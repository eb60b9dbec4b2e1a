// Pixel buffers and pictures at a whole scale factor: logical sizes and
// places, device pixels underneath.
#include <gtest/gtest.h>

#include <set>

#include "presentation/boardrenderer.h"
#include "presentation/pictures.h"
#include "presentation/pixelbuffer.h"
#include "presentation/skins.h"
#include "standin_art.h"

namespace brikolo {
namespace {

using namespace testing_support;

// Forces the alpha byte to 0xFF, so a pixel compares equal to a qRgb value whatever alpha the
// image's format reports.
QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000u;
}

// Every device pixel of a buffer tells where it is: red = x, green = y.
TPixelBuffer Numbered(int w, int h, int k) {
    // At 32 bits each device pixel holds full 8-bit channels, so at k=2 the 8x8 device pixels of a
    // 4x4 buffer get red 0..7 and green 0..7, and pixel (5,3) reads qRgb(5,3,7); red and green
    // only stay exact while the device size is at most 256.
    TPixelBuffer b(w, h, 32, k);
    for (int y = 0; y < b.DeviceHeight(); ++y)
        for (int x = 0; x < b.DeviceWidth(); ++x) b.Image().setPixel(x, y, qRgb(x, y, 7));
    return b;
}

// Parameterized by the whole scale factor; the suite is instantiated below for factors 1 to 4.
class ScaledBuffer : public ::testing::TestWithParam<int> {};

TEST_P(ScaledBuffer, LogicalSizeOverKTimesAsManyDevicePixels) {
    const int k = GetParam();
    TPixelBuffer b(10, 6, 24, k);
    EXPECT_EQ(b.Scale(), k);
    EXPECT_EQ(b.Width(), 10);
    EXPECT_EQ(b.Height(), 6);
    EXPECT_EQ(b.DeviceWidth(), 10 * k);
    EXPECT_EQ(b.DeviceHeight(), 6 * k);
    EXPECT_EQ(b.Image().devicePixelRatio(), k) << "Qt shows it at its logical size";
    // At 24 bits a device pixel takes 3 bytes, so the gap is what each row holds beyond 10*k*3
    // bytes.
    EXPECT_EQ(b.RowGap(), b.BytesPerLine() - 10 * k * 3);
    FillSolid(b.Image(), QRect(0, 0, 10 * k, 6 * k), qRgb(9, 9, 9));
    // Setting the same logical size and depth again must keep the pixels, which the bottom-right
    // device pixel shows.
    b.SetSize(10, 6, 24);
    EXPECT_EQ(At(b.Image(), 10 * k - 1, 6 * k - 1), qRgb(9, 9, 9)) << "the same size keeps";
    // k % 4 + 1 is always another factor in 1..4 (1 gives 2, 2 gives 3, 3 gives 4, 4 gives 1), so
    // the buffer must be rebuilt.
    b.SetScale(k % 4 + 1);
    EXPECT_EQ(b.Width(), 10);
    EXPECT_EQ(b.DeviceWidth(), 10 * (k % 4 + 1));
    EXPECT_EQ(At(b.Image(), 0, 0), qRgb(0, 0, 0)) << "another factor starts black";
    b.Free();
    EXPECT_EQ(b.Scale(), k % 4 + 1) << "freeing keeps the factor";
    // Factors out of range are clamped: above to MaxScale, 0 up to 1.
    b.SetScale(9);
    EXPECT_EQ(b.Scale(), MaxScale);
    b.SetScale(0);
    EXPECT_EQ(b.Scale(), 1);
}

TEST_P(ScaledBuffer, BlockCopiesPlaceLogicalPositionsOnDevicePixels) {
    const int k = GetParam();
    const TPixelBuffer src = Numbered(4, 4, k);
    struct Case {
        const char* what;
        std::function<void(TPixelBuffer&)> draw;
        QRect target;         // logical rectangle that receives pixels
        QPoint sourceOrigin;  // logical source pixel landing at its top-left
    };
    // Each case names the logical rectangle written and the logical source pixel at its top-left;
    // for example, DrawPart writes a 2x3 block at (1,5) starting from source pixel (1,1).
    const Case cases[] = {
        {"Draw", [&](TPixelBuffer& t) { src.Draw(t, 3, 2); }, QRect(3, 2, 4, 4), QPoint(0, 0)},
        {"DrawPart", [&](TPixelBuffer& t) { src.DrawPart(t, 1, 5, 2, 3, 1, 1); }, QRect(1, 5, 2, 3),
         QPoint(1, 1)},
        {"CopyFrom", [&](TPixelBuffer& t) { t.CopyFrom(src, 6, 0, 3, 2, 1, 2); }, QRect(6, 0, 3, 2),
         QPoint(1, 2)},
    };
    for (const Case& c : cases) {
        TPixelBuffer target(10, 10, 32, k);
        c.draw(target);
        for (int y = 0; y < 10 * k; ++y)
            for (int x = 0; x < 10 * k; ++x) {
                // The logical target rectangle scaled by k: at k=2 the CopyFrom case (6,0,3,2)
                // covers device (12,0,6,4).
                const QRect device(c.target.x() * k, c.target.y() * k, c.target.width() * k,
                                   c.target.height() * k);
                // Inside, the source's numbered pixels give back their own device coordinates, so
                // the colour is the source origin in device pixels plus the offset into the
                // rectangle; at k=2, CopyFrom's pixel (13,1) wants red 1*2+13-12=3 and green
                // 2*2+1-0=5. Outside, the fresh buffer must still be black.
                const QRgb want = device.contains(x, y)
                                      ? qRgb(c.sourceOrigin.x() * k + x - device.x(),
                                             c.sourceOrigin.y() * k + y - device.y(), 7)
                                      : qRgb(0, 0, 0);
                ASSERT_EQ(At(target.Image(), x, y), want) << c.what << " at " << x << "," << y;
            }
    }
}

TEST_P(ScaledBuffer, StretchFillsTheLogicalRectangleFromEveryDevicePixel) {
    const int k = GetParam();
    const TPixelBuffer src = Numbered(4, 4, k);
    TPixelBuffer target(10, 10, 32, k);
    // Doubling maps each source device pixel onto 2x2 target device pixels, so target device pixel
    // k+x shows source device pixel x/2.
    src.Stretch(target, 1, 1, 8, 8);  // twice as large
    for (int y = 0; y < 8 * k; ++y)
        for (int x = 0; x < 8 * k; ++x)
            ASSERT_EQ(At(target.Image(), k + x, k + y), qRgb(x / 2, y / 2, 7)) << x << "," << y;
    // The device pixels just outside the stretched rectangle, before its top-left and at its far
    // corner, stay black.
    EXPECT_EQ(At(target.Image(), k - 1, k - 1), qRgb(0, 0, 0));
    EXPECT_EQ(At(target.Image(), 9 * k, 9 * k), qRgb(0, 0, 0));
    // Shrunk to half, every other device pixel of the source shows.
    TPixelBuffer half(2, 2, 32, k);
    // The expected values take the odd source pixel of each pair: device pixel x=0 of the
    // half-size copy shows source red 1, x=1 shows red 3.
    src.Stretch(half, 0, 0, 2, 2);
    for (int y = 0; y < 2 * k; ++y)
        for (int x = 0; x < 2 * k; ++x)
            EXPECT_EQ(At(half.Image(), x, y), qRgb(2 * x + 1, 2 * y + 1, 7)) << x << "," << y;
}

TEST_P(ScaledBuffer, RectangleOutlineIsOneLogicalPixelDeep) {
    const int k = GetParam();
    TPixelBuffer b(8, 8, 32, k);
    b.SetPen(TPenStyle::Solid, qRgb(255, 0, 0));
    b.SetBrush(TBrushStyle::Solid, THatchStyle::Horizontal, qRgb(0, 0, 255));
    // The expected pixels show the right and bottom bounds are exclusive: logical columns 1..6 and
    // rows 1..5 are painted, the outermost in the pen colour, the rest in the brush colour.
    b.Rectangle(1, 1, 7, 6);
    for (int y = 0; y < 8 * k; ++y)
        for (int x = 0; x < 8 * k; ++x) {
            // Integer division maps a device pixel to its logical pixel: at k=3, x=5 gives lx=1,
            // on the left outline.
            const int lx = x / k, ly = y / k;  // the logical pixel it belongs to
            QRgb want = qRgb(0, 0, 0);
            if (lx >= 1 && lx < 7 && ly >= 1 && ly < 6)
                want =
                    (lx == 1 || lx == 6 || ly == 1 || ly == 5) ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
            ASSERT_EQ(At(b.Image(), x, y), want) << x << "," << y;
        }
    // FillRect paints logical pixels 0..1 with the brush and no outline: device pixel 2k-1 is
    // blue, 2k is still black.
    b.FillRect(0, 0, 2, 2);
    EXPECT_EQ(At(b.Image(), 2 * k - 1, 2 * k - 1), qRgb(0, 0, 255));
    EXPECT_EQ(At(b.Image(), 2 * k, 0), qRgb(0, 0, 0));
}

TEST_P(ScaledBuffer, TransparentAndAlphaDrawAtLogicalPositions) {
    const int k = GetParam();
    TPixelBuffer src(2, 2, 32, k);
    FillSolid(src.Image(), QRect(0, 0, 2 * k, 2 * k), qRgb(200, 0, 0));
    FillSolid(src.Image(), QRect(0, 0, k, k), qRgb(1, 1, 1));  // the key colour
    // A 6x6 logical image at factor k, so logical (2,3) starts at device (2k,3k).
    QImage target = ScaledImage(6, 6, QImage::Format_RGB32, k);
    target.fill(qRgb(0, 0, 100));
    // The 2x2 source covers device [2k,4k) by [3k,5k); its top-left logical pixel holds the key
    // colour and must leave the blue ground showing.
    src.TransparentDraw(target, 2, 3, qRgb(1, 1, 1));
    EXPECT_EQ(At(target, 2 * k, 3 * k), qRgb(0, 0, 100)) << "the key is left out";
    EXPECT_EQ(At(target, 3 * k, 3 * k), qRgb(200, 0, 0));
    EXPECT_EQ(At(target, 4 * k - 1, 5 * k - 1), qRgb(200, 0, 0));
    EXPECT_EQ(At(target, 4 * k, 5 * k - 1), qRgb(0, 0, 100));
    // Drawn at (0,0) with alpha 255, the source covers logical pixels 0..1, so device 2k-1 turns
    // red while device 2k keeps the ground.
    src.AlphaDraw(target, 0, 0, 255);
    EXPECT_EQ(At(target, 2 * k - 1, 2 * k - 1), qRgb(200, 0, 0));
    EXPECT_EQ(At(target, 2 * k, 2 * k - 1), qRgb(0, 0, 100));
}

TEST_P(ScaledBuffer, LoadedBitmapsBringTheirFactor) {
    const int k = GetParam();
    TPixelBuffer b;
    // The buffer takes its factor from the image, while the logical size stays 384x32 at every
    // factor.
    b.LoadFromImage(StandIn(QStringLiteral("BM_02"), k));
    EXPECT_EQ(b.Scale(), k);
    EXPECT_EQ(b.Width(), 384);
    EXPECT_EQ(b.Height(), 32);
    EXPECT_EQ(PixelDifference(b.Image(), StandIn(QStringLiteral("BM_02"), k)), std::string());
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaledBuffer, ::testing::Values(1, 2, 3, 4));

// ImageScale gives a whole factor from the device pixel ratio: 1.5 rounds to 2, 7 is clamped to
// MaxScale and a null image counts as 1.
TEST(ScaledImage, LogicalSizeAtTheFactorAndFactorsOfImages) {
    for (int k = 1; k <= 4; ++k) {
        const QImage image = ScaledImage(126, 22, QImage::Format_RGB32, k);
        EXPECT_EQ(image.size(), QSize(126 * k, 22 * k));
        EXPECT_EQ(ImageScale(image), k);
    }
    QImage odd(4, 4, QImage::Format_RGB32);
    odd.setDevicePixelRatio(1.5);
    EXPECT_EQ(ImageScale(odd), 2);
    odd.setDevicePixelRatio(7.0);
    EXPECT_EQ(ImageScale(odd), MaxScale);
    EXPECT_EQ(ImageScale(QImage()), 1);
}

// ---- Corners of the swap on device pixels ----------------------------------------

TEST(DeviceCorners, EdgesStayEdgesAndTheRestSpreadsEvenly) {
    // Corners of a 64x32 logical area: the origin, its last pixel (63,31), its middle and the
    // point one past its end.
    const TQuad quad{QPoint(0, 0), QPoint(63, 31), QPoint(32, 16), QPoint(64, 32)};
    EXPECT_EQ(DeviceCorners(quad, 64, 32, 1), quad) << "factor 1 changes nothing";
    struct Case {
        int k;
        TQuad device;
    };
    // The expected values are c*k plus c*(k-1)/63 rounded across, c*(k-1)/31 down: at k=4 the
    // middle x 32 gives 128+2=130 and x 63 gives 252+3=255, the last device pixel, so 0 and the
    // far edge land on the device edges.
    for (const Case& c :
         {Case{2, {QPoint(0, 0), QPoint(127, 63), QPoint(65, 33), QPoint(129, 65)}},
          Case{3, {QPoint(0, 0), QPoint(191, 95), QPoint(97, 49), QPoint(194, 98)}},
          Case{4, {QPoint(0, 0), QPoint(255, 127), QPoint(130, 66), QPoint(259, 131)}}})
        EXPECT_EQ(DeviceCorners(quad, 64, 32, c.k), c.device) << "factor " << c.k;
    // Along a side the device coordinate never falls back.
    for (int k = 2; k <= 4; ++k)
        for (int c = 0; c < 64; ++c) {
            // Neighbouring logical x along the top side must lie at least k device pixels apart,
            // so no step shrinks below a logical pixel.
            const TQuad a = DeviceCorners({QPoint(c, 0), {}, {}, {}}, 64, 32, k);
            const TQuad b = DeviceCorners({QPoint(c + 1, 0), {}, {}, {}}, 64, 32, k);
            EXPECT_GE(b[0].x() - a[0].x(), k) << k << " " << c;
        }
}

// ---- Which factors the art is drawn for --------------------------------------------

TEST(Pictures, FactorsWithoutNativeArtAreRefusedAndNeverEnlarged) {
    // The game's art, and a source that has only 1x pictures whatever is asked.
    EXPECT_TRUE(ArtDrawnAt(1));
    const TPictureSource onlyOne = [](const QString& name, int) { return StandIn(name, 1); };
    EXPECT_TRUE(ArtDrawnAt(1, onlyOne));
    // Factor 2 is refused because the source's pictures are not drawn at that factor.
    EXPECT_FALSE(ArtDrawnAt(2, onlyOne));
    // NativePicture gives a null image rather than a 1x picture when factor 2 is asked.
    EXPECT_TRUE(NativePicture(onlyOne, QStringLiteral("BM_00"), 2, QSize(384, 32)).isNull());
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(ArtDrawnAt(k, StandIns())) << k;
    // One picture missing at one factor is enough to refuse it.
    const TPictureSource noBombAtThree = [](const QString& name, int k) {
        // One picture missing at one factor is enough to refuse that factor.
        return (name == QStringLiteral("DYNAMITE") && k == 3) ? QImage() : StandIn(name, k);
    };
    EXPECT_TRUE(ArtDrawnAt(2, noBombAtThree));
    EXPECT_FALSE(ArtDrawnAt(3, noBombAtThree));
    EXPECT_FALSE(ArtDrawnAt(5, StandIns()));

    // A cube set only drawn at 1x loads grey at 2x, not enlarged.
    TSkins skins;
    skins.RandomSequence = false;
    skins.Pictures = onlyOne;
    // An empty buffer at factor 2; SetSkin sizes it to the strip, 384 logical pixels, 768 device
    // pixels wide.
    TPixelBuffer strip(0, 0, 32, 2);
    skins.SetSkin(3, strip);
    EXPECT_EQ(strip.Scale(), 2);
    ASSERT_EQ(strip.DeviceWidth(), 768);
    std::set<QRgb> colours;
    for (int y = 0; y < strip.DeviceHeight(); ++y)
        for (int x = 0; x < strip.DeviceWidth(); ++x) colours.insert(strip.Image().pixel(x, y));
    // With no art at factor 2, the strip is filled with a single colour rather than the 1x
    // pictures enlarged.
    EXPECT_EQ(colours.size(), 1u) << "one colour all over";
}

TEST(Pictures, NativePicturesCarryTheirFactor) {
    // A source whose images lose their device pixel ratio, so NativePicture itself must set the
    // factor asked.
    const TPictureSource noRatio = [](const QString& name, int k) {
        QImage image = StandIn(name, k);
        image.setDevicePixelRatio(1.0);
        return image;
    };
    const QImage picture = NativePicture(noRatio, QStringLiteral("DIGITAL"), 3, QSize(180, 22));
    ASSERT_FALSE(picture.isNull());
    // The ratio comes back as 3 and the size as 180x22 times 3, that is 540x66.
    EXPECT_EQ(picture.devicePixelRatio(), 3.0);
    EXPECT_EQ(picture.size(), QSize(540, 66));
    // An unknown picture name and an empty source function both yield a null image.
    EXPECT_TRUE(NativePicture(noRatio, QStringLiteral("NO_SUCH"), 1, QSize(1, 1)).isNull());
    EXPECT_TRUE(NativePicture(TPictureSource(), QStringLiteral("BG"), 1, QSize(119, 119)).isNull());
}

}  // namespace
}  // namespace brikolo
