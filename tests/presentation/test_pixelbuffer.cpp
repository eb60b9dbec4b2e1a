/*
 * Tests TPixelBuffer at 16, 24 and 32 bits per pixel: row layout, resizing, clipped block copies,
 * stretching, conversion between depths, the screen-depth default, loading from images, rectangle
 * and brush drawing, and transparent and alpha blits onto plain QImage targets. The helpers read
 * pixels with the alpha forced to opaque, so images of different formats compare equal. Numbered
 * gives every pixel its own colour, so the colour found at a target pixel shows which source pixel
 * landed there. Parameterised tests run once per depth, and the plain tests cover single depths.
 * The screen depth is static state shared by every buffer, so any test that changes it restores
 * it.
 */
#include <gtest/gtest.h>

#include "presentation/pixelbuffer.h"

namespace brikolo {
namespace {

const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);

// OR-ing in 0xFF000000 sets alpha to 255, so a pixel read from a format without alpha equals a
// qRgb constant.
QRgb At(const TPixelBuffer& b, int x, int y) { return b.Image().pixel(x, y) | 0xFF000000u; }
QRgb At(const QImage& i, int x, int y) { return i.pixel(x, y) | 0xFF000000u; }

void Fill(TPixelBuffer& b, int l, int t, int r, int bottom, QRgb c) {
    // Right and bottom are exclusive and become a QRect width and height; for example Fill(b, 0,
    // 0, 4, 4, c) covers pixels 0..3 on both axes.
    FillSolid(b.Image(), QRect(l, t, r - l, bottom - t), c);
}

// A buffer whose every pixel has its own colour: red = x * 10, green = y * 10.
TPixelBuffer Numbered(int w, int h, int bpp) {
    // The copy tests compare target pixels with source pixels of the same depth rather than with
    // qRgb values, so the rounding of 16-bit channels cancels out.
    TPixelBuffer b(w, h, bpp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.Image().setPixel(x, y, qRgb(x * 10, y * 10, 0));
    return b;
}

// Instantiated below with 16, 24 and 32 bits per pixel.
class PixelBufferDepth : public ::testing::TestWithParam<int> {};

TEST_P(PixelBufferDepth, SizeDepthAndRowLayout) {
    const int bpp = GetParam();
    TPixelBuffer b(3, 2, bpp);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(b.Bpp(), bpp);
    // Rows start on 4-byte boundaries; the gap is what is left after the pixels.
    const int used = 3 * bpp / 8;
    // Worked cases for a width of 3: 24 bpp uses 9 bytes, rounded up to 12, giving a gap of 3; 16
    // bpp uses 6 bytes, rounded up to 8, giving a gap of 2; 32 bpp uses 12 bytes with no gap.
    EXPECT_EQ(b.RowGap(), (used + 3) / 4 * 4 - used);
    // The distance between rows includes the padding, so row stepping must use BytesPerLine and
    // not the pixel bytes alone.
    EXPECT_EQ(b.Scanline(1) - b.Scanline(0), b.BytesPerLine());
    EXPECT_EQ(At(b, 2, 1), Black) << "a new buffer is black";
    const TChannelMasks m = b.ChannelMasks();
    // Only 16 bpp reports channel masks, in the 5-6-5 layout; the other depths report a zero red
    // mask.
    if (bpp == 16) {
        EXPECT_EQ(m.RedMask, 0xF800u);
        EXPECT_EQ(m.GreenMask, 0x07E0u);
        EXPECT_EQ(m.BlueMask, 0x001Fu);
        EXPECT_EQ(m.RedShift, 11);
        EXPECT_EQ(m.GreenShift, 5);
    } else {
        EXPECT_EQ(m.RedMask, 0u);
    }
}

TEST_P(PixelBufferDepth, SameSizeKeepsContentsOtherSizeStartsBlack) {
    const int bpp = GetParam();
    TPixelBuffer b(4, 4, bpp);
    Fill(b, 0, 0, 4, 4, Red);
    // Calling SetSize with an unchanged size and depth keeps the pixels; changing the width
    // reallocates, and the new pixels are black.
    b.SetSize(4, 4, bpp);
    EXPECT_EQ(At(b, 3, 3), Red);
    b.SetSize(5, 4, bpp);
    EXPECT_EQ(At(b, 3, 3), Black);
}

TEST_P(PixelBufferDepth, DrawIsClippedToTheTarget) {
    const int bpp = GetParam();
    const TPixelBuffer src = Numbered(4, 4, bpp);
    TPixelBuffer dst(6, 6, bpp);
    src.Draw(dst, -2, 3);  // only columns 2, 3 and rows 0..2 of the source land
    // With the x offset at -2 and the y offset at 3, target (0,3) takes source (2,0), and target
    // (1,5) takes source (3,2).
    EXPECT_EQ(At(dst, 0, 3), At(src, 2, 0));
    EXPECT_EQ(At(dst, 1, 5), At(src, 3, 2));
    // Target column 2 would need source column 4, which lies past the source, so it stays black;
    // row 2 lies above the drawn offset.
    EXPECT_EQ(At(dst, 2, 3), Black);
    EXPECT_EQ(At(dst, 0, 2), Black);
    src.Draw(dst, 10, 10);  // entirely outside: nothing, no crash
    src.Draw(dst, -10, -10);
}

TEST_P(PixelBufferDepth, StretchDoublesEveryPixelAndShrinksToCentres) {
    const int bpp = GetParam();
    const TPixelBuffer src = Numbered(2, 2, bpp);
    TPixelBuffer dst(6, 6, bpp);
    // The arguments are position then size, since the checked area runs from 1 to 4; each source
    // pixel covers a 2 by 2 block, so target 1+x takes source x/2.
    src.Stretch(dst, 1, 1, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(dst, 1 + x, 1 + y), At(src, x / 2, y / 2)) << x << "," << y;
    // Pixels just outside the stretched square stay untouched.
    EXPECT_EQ(At(dst, 0, 0), Black);
    EXPECT_EQ(At(dst, 5, 5), Black);

    const TPixelBuffer big = Numbered(4, 4, bpp);
    TPixelBuffer small(2, 2, bpp);
    big.Stretch(small, 0, 0, 2, 2);
    // Shrinking 4 to 2 samples the middle of each 2-pixel span: target 0 reads source 1 and target
    // 1 reads source 3.
    EXPECT_EQ(At(small, 0, 0), At(big, 1, 1));
    EXPECT_EQ(At(small, 1, 1), At(big, 3, 3));
}

TEST_P(PixelBufferDepth, StretchOfZeroSizeDrawsNothing) {
    const int bpp = GetParam();
    TPixelBuffer src(4, 4, bpp);
    Fill(src, 0, 0, 4, 4, Red);
    TPixelBuffer dst(4, 4, bpp);
    // A zero width, and then a zero height, must each leave the whole target black.
    src.Stretch(dst, 0, 0, 0, 4);
    src.Stretch(dst, 0, 0, 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(dst, x, y), Black);
}

TEST_P(PixelBufferDepth, StretchPartSpreadsOneColumnOverASpan) {
    const int bpp = GetParam();
    const TPixelBuffer src = Numbered(4, 4, bpp);
    TPixelBuffer dst(3, 10, bpp);
    // Column 2 of the source (4 pixels) over 8 pixels of column 1.
    src.StretchPart(dst, 1, 1, 1, 8, 2, 0, 1, 4);
    // Row y of the 8-row span reads source row y/2, so each of the 4 source pixels fills two rows;
    // the arguments are the target rectangle followed by the source rectangle.
    for (int y = 0; y < 8; ++y) EXPECT_EQ(At(dst, 1, 1 + y), At(src, 2, y / 2)) << y;
    // The pixels just above, below, left and right of the span stay black.
    EXPECT_EQ(At(dst, 1, 0), Black);
    EXPECT_EQ(At(dst, 1, 9), Black);
    EXPECT_EQ(At(dst, 0, 4), Black);
    EXPECT_EQ(At(dst, 2, 4), Black);
}

TEST_P(PixelBufferDepth, DrawPartCopiesTheBlock) {
    const int bpp = GetParam();
    const TPixelBuffer src = Numbered(4, 4, bpp);
    TPixelBuffer dst(4, 4, bpp);
    // This copies a block 2 wide and 3 tall from source (2,1) to target (0,0), so target (1,2)
    // takes source (3,3).
    src.DrawPart(dst, 0, 0, 2, 3, 2, 1);
    EXPECT_EQ(At(dst, 0, 0), At(src, 2, 1));
    EXPECT_EQ(At(dst, 1, 2), At(src, 3, 3));
    // Column 2 lies past the block's width and row 3 past its height.
    EXPECT_EQ(At(dst, 2, 0), Black);
    EXPECT_EQ(At(dst, 0, 3), Black);
}

TEST_P(PixelBufferDepth, CopyFromIsClippedToBothBuffers) {
    const int bpp = GetParam();
    const TPixelBuffer src = Numbered(4, 4, bpp);
    TPixelBuffer dst(4, 4, bpp);
    // The block reaches past the source (x 2..5) and past the target (3..6).
    dst.CopyFrom(src, 3, -1, 4, 4, 2, 0);
    // Target row -1 is clipped away, so target row 0 takes source row 1; only target column 3
    // falls inside the target.
    EXPECT_EQ(At(dst, 3, 0), At(src, 2, 1));
    EXPECT_EQ(At(dst, 3, 2), At(src, 2, 3));
    // Target row 3 would need source row 4, which lies past the source, so it stays black.
    EXPECT_EQ(At(dst, 3, 3), Black);
    // Column 2 lies left of the target x, so nothing lands there.
    EXPECT_EQ(At(dst, 2, 0), Black);
    // A source rectangle wholly outside the source copies nothing.
    dst.CopyFrom(src, 0, 0, 2, 2, 10, 10);
    EXPECT_EQ(At(dst, 0, 0), Black);
}

INSTANTIATE_TEST_SUITE_P(Depths, PixelBufferDepth, ::testing::Values(16, 24, 32));

TEST(PixelBuffer, CopyFromConvertsBetweenDepths) {
    TPixelBuffer src(2, 2, 16);
    // The channels are only 255 and 0; these are the values the test expects to pass through the
    // 16-bit step unchanged.
    Fill(src, 0, 0, 2, 2, qRgb(255, 0, 255));
    TPixelBuffer dst(2, 2, 32);
    dst.CopyFrom(src, 0, 0, 2, 2, 0, 0);
    EXPECT_EQ(At(dst, 1, 1), qRgb(255, 0, 255));
    TPixelBuffer back(2, 2, 24);
    back.CopyFrom(dst, 0, 0, 2, 2, 0, 0);
    EXPECT_EQ(At(back, 0, 1), qRgb(255, 0, 255));
}

TEST(PixelBuffer, ZeroDepthTakesTheScreenDepth) {
    // The screen depth is global, so it is saved here and restored before the static mapping
    // checks.
    const int saved = TPixelBuffer::ScreenBpp();
    TPixelBuffer::SetScreenBpp(24);
    TPixelBuffer b(2, 2);
    EXPECT_EQ(b.Bpp(), 24);
    TPixelBuffer::SetScreenBpp(saved);
    EXPECT_EQ(TPixelBuffer::BppForScreenDepth(24), 24);
    EXPECT_EQ(TPixelBuffer::BppForScreenDepth(32), 32);
    // Screen depths other than 24 and 32, such as 8, map to 16 bits per pixel.
    EXPECT_EQ(TPixelBuffer::BppForScreenDepth(8), 16);
    EXPECT_EQ(TPixelBuffer::BppForScreenDepth(16), 16);
}

TEST(PixelBuffer, LoadTakesSizeAndScreenDepthAndThePalette) {
    // The two-entry palette must be resolved into real colours, at the screen depth, when the
    // image is loaded.
    QImage indexed(3, 2, QImage::Format_Indexed8);
    indexed.setColorTable({Red, Blue});
    indexed.fill(0);
    indexed.setPixel(2, 1, 1);
    TPixelBuffer b;
    b.LoadFromImage(indexed);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(b.Bpp(), TPixelBuffer::ScreenBpp());
    EXPECT_EQ(At(b, 0, 0), Red);
    EXPECT_EQ(At(b, 2, 1), Blue);
}

TEST(PixelBuffer, FreshRectangleHasBlackOutlineAndWhiteInside) {
    TPixelBuffer b(6, 5, 32);
    Fill(b, 0, 0, 6, 5, Red);
    // With the default brush, the outline covers x 1..4 and y 1..4 and the inside is white; column
    // 5 and the pixels outside keep their red.
    b.Rectangle(1, 1, 5, 5);  // right and bottom excluded
    EXPECT_EQ(At(b, 1, 1), Black);
    EXPECT_EQ(At(b, 4, 1), Black);
    EXPECT_EQ(At(b, 1, 4), Black);
    EXPECT_EQ(At(b, 4, 4), Black);
    EXPECT_EQ(At(b, 2, 2), White);
    EXPECT_EQ(At(b, 3, 3), White);
    EXPECT_EQ(At(b, 0, 0), Red);
    EXPECT_EQ(At(b, 5, 2), Red);
}

TEST(PixelBuffer, SolidBrushFillsTheRectangle) {
    TPixelBuffer b(4, 4, 16);
    Fill(b, 0, 0, 4, 4, Red);
    b.SetBrush(TBrushStyle::Solid, THatchStyle::Horizontal, Black);
    // The outline is black and so is the solid brush, so the whole 4 by 4 area turns black.
    b.Rectangle(0, 0, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(b, x, y), Black);
    b.SetBrush(TBrushStyle::Solid, THatchStyle::Horizontal, Green);
    // FillRect excludes its right and bottom edges, so (3,3) keeps the black from the rectangle
    // above.
    b.FillRect(1, 1, 3, 3);
    EXPECT_EQ(At(b, 1, 1), Green);
    EXPECT_EQ(At(b, 2, 2), Green);
    EXPECT_EQ(At(b, 3, 3), Black);
}

TEST(PixelBuffer, ClearBrushKeepsTheInside) {
    TPixelBuffer b(4, 4, 32);
    Fill(b, 0, 0, 4, 4, Red);
    // A clear brush draws only the outline, so the inner pixels keep their earlier red.
    b.SetBrush(TBrushStyle::Clear, THatchStyle::Horizontal, White);
    b.Rectangle(0, 0, 4, 4);
    EXPECT_EQ(At(b, 0, 0), Black);
    EXPECT_EQ(At(b, 1, 1), Red);
}

TEST(PixelBuffer, TransparentDrawLeavesTheKeyColourOut) {
    TPixelBuffer src(3, 1, 32);
    // Pixels equal to the key colour (1,1,1) are skipped, so the target shows through at those
    // places.
    src.Image().setPixel(0, 0, qRgb(1, 1, 1));
    src.Image().setPixel(1, 0, Red);
    src.Image().setPixel(2, 0, qRgb(1, 1, 1));
    QImage target(4, 1, QImage::Format_RGB32);
    target.fill(Blue);
    src.TransparentDraw(target, 1, 0, qRgb(1, 1, 1));
    EXPECT_EQ(At(target, 0, 0), Blue);
    EXPECT_EQ(At(target, 1, 0), Blue);
    EXPECT_EQ(At(target, 2, 0), Red);
    EXPECT_EQ(At(target, 3, 0), Blue);
}

TEST(PixelBuffer, AlphaDrawBlendsWithConstantOpacity) {
    TPixelBuffer src(2, 1, 32);
    Fill(src, 0, 0, 2, 1, qRgb(255, 0, 100));
    QImage target(3, 1, QImage::Format_RGB32);
    target.fill(qRgb(0, 200, 100));
    // Worked channels: red is 255*0.2 + 0*0.8 = 51, green is 0*0.2 + 200*0.8 = 160, and blue stays
    // 100 on both sides.
    src.AlphaDraw(target, 1, 0, 51);  // 20 % of the buffer over 80 % of the target
    EXPECT_EQ(At(target, 0, 0), qRgb(0, 200, 100));
    EXPECT_EQ(At(target, 1, 0), qRgb(51, 160, 100));
    // At opacity 255 the buffer replaces the target; at opacity 0 the target is left as it was.
    src.AlphaDraw(target, 1, 0, 255);
    EXPECT_EQ(At(target, 2, 0), qRgb(255, 0, 100));
    src.AlphaDraw(target, 0, 0, 0);
    EXPECT_EQ(At(target, 0, 0), qRgb(0, 200, 100));
}

TEST(PixelBuffer, DrawsOntoImagesOfOtherFormats) {
    TPixelBuffer src(2, 2, 16);
    Fill(src, 0, 0, 2, 2, Red);
    // The target format differs from the buffer's depth, so the draw and stretch must convert each
    // pixel.
    QImage argb(3, 3, QImage::Format_ARGB32);
    argb.fill(Blue);
    src.Draw(argb, 1, 1);
    EXPECT_EQ(At(argb, 0, 0), Blue);
    EXPECT_EQ(At(argb, 2, 2), Red);
    src.Stretch(argb, 0, 0, 1, 1);
    EXPECT_EQ(At(argb, 0, 0), Red);
}

}  // namespace
}  // namespace brikolo
