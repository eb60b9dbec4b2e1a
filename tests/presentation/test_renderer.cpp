/*
 * Tests the board renderer: the StepUp and StepDown counters that pace the animations, the
 * animation settings and their clamped lookup tables, and, through RenderFixture, drawing the
 * whole field, reading cells, loading cube pictures, redrawing the selected pair, zooming a cell,
 * the select, deselect and reselect animations, and TileBackground. The fixture's Frames, Sleeps
 * and Pumps, which Reset clears, let a test check the frame count, the pause after each frame and
 * whether events were processed, as well as the pixels. The field is 10 by 10 cells of 32 pixels,
 * with coordinates starting at 1.
 */
#include <QPainter>

#include "tests/presentation/render_fixture.h"

namespace brikolo {
namespace {

using namespace testing_support;

// ---- Frame counters ------------------------------------------------------------

std::vector<int> CountUp(int start, int step, int limit, int bound) {
    // This collects every value visited from start while it stays below bound.
    std::vector<int> seen;
    // Once the counter reaches the limit, StepUp must move past bound, or this loop would never
    // end.
    for (int v = start; v < bound; StepUp(v, step, limit)) seen.push_back(v);
    return seen;
}

TEST(FrameCounter, StepUpLandsOnTheLimit) {
    // The expectations show the rule: a step that would leave less than a full step before the
    // limit jumps straight to the limit. From 25 a step of 5 would reach 30, leaving 1, so the
    // counter goes to 31; from 0 a step of 16 would leave 15, so it goes to 31.
    EXPECT_EQ(CountUp(0, 5, 31, 32), (std::vector<int>{0, 5, 10, 15, 20, 25, 31}));
    EXPECT_EQ(CountUp(0, 16, 31, 32), (std::vector<int>{0, 31}));
    EXPECT_EQ(CountUp(0, 12, 31, 32), (std::vector<int>{0, 12, 31}));
    EXPECT_EQ(CountUp(1, 31, 32, 33), (std::vector<int>{1, 32}));
    EXPECT_EQ(CountUp(1, 16, 32, 33), (std::vector<int>{1, 32}));
    EXPECT_EQ(CountUp(16, 16, 32, 33), (std::vector<int>{16, 32}));
    EXPECT_EQ(CountUp(0, 1, 31, 32).size(), 32u);
}

TEST(FrameCounter, StepDownLandsOnTheLimit) {
    std::vector<int> seen;
    int v = 32;
    do {
        seen.push_back(v);
        // StepDown follows the same rule downwards: from 22 a step of 5 would leave 1 above 16, so
        // the counter lands on 16, and from 16 it goes below the limit, which ends the loop.
        StepDown(v, 16, 16);
    } while (v >= 16);
    EXPECT_EQ(seen, (std::vector<int>{32, 16}));
    seen.clear();
    v = 32;
    do {
        seen.push_back(v);
        StepDown(v, 5, 16);
    } while (v >= 16);
    EXPECT_EQ(seen, (std::vector<int>{32, 27, 22, 16}));
}

TEST(AnimationSettings, DefaultsAndTables) {
    const TAnimationSettings s;
    // The pauses and steps are looked up in tables through the default indices.
    EXPECT_EQ(s.ChangePause(), 1);
    EXPECT_EQ(s.ChangeStep(), 1);
    EXPECT_EQ(s.DecPause(), 10);
    EXPECT_EQ(s.DecStep(), 1);
    EXPECT_EQ(s.DownPause(), 0);
    EXPECT_EQ(s.DownStep(), 2);
    EXPECT_EQ(s.AppearanceNewCube, AppearanceStandard);
}

TEST(AnimationSettings, IndexesOutsideTheTablesTakeTheNearestEnd) {
    // Indexes below or past a table use its first or last entry instead of reading outside it.
    TAnimationSettings s;
    s.ScrollDownCubs = 15;
    s.DelayDecCubs = -3;
    s.ScrollDecCubs = 5;
    EXPECT_EQ(s.DownStep(), 31);
    EXPECT_EQ(s.DecPause(), 0);
    EXPECT_EQ(s.DecStep(), 16);
}

// ---- Drawing the field ---------------------------------------------------------

using BoardRenderer = RenderFixture;

TEST_F(BoardRenderer, DrawFieldDrawsEveryCellAndRefreshesOnce) {
    // Empty cells must be drawn black, and a whole-field draw refreshes exactly once.
    Set(4, 7, EmptyCell);
    Renderer.DrawField();
    ASSERT_EQ(Frames.size(), 1u);
    for (int y = 1; y <= 10; ++y)
        for (int x = 1; x <= 10; ++x) {
            const QRgb want = Get(x, y) == EmptyCell ? Black : CubeColour(Get(x, y));
            EXPECT_TRUE(CellIs(x, y, want)) << x << "," << y;
        }
}

TEST_F(BoardRenderer, CellsOutsideTheFieldOrWithoutAFieldReadEmpty) {
    // Column 0 and row 11 lie outside the 1..10 range, so they read as empty.
    EXPECT_EQ(Renderer.CubeAt(0, 1), EmptyCell);
    EXPECT_EQ(Renderer.CubeAt(11, 1), EmptyCell);
    EXPECT_EQ(Renderer.CubeAt(1, 11), EmptyCell);
    EXPECT_EQ(Renderer.CubeAt(2, 3), Get(2, 3));
    Field.Cells.resize(20);  // a damaged model is never read past its end
    EXPECT_EQ(Renderer.CubeAt(1, 3), EmptyCell);
    // With no cells at all, DrawField still paints, and every cell is black.
    Field.Cells.clear();
    Renderer.DrawField();
    for (int x = 1; x <= 10; ++x) EXPECT_TRUE(CellIs(x, x, Black));
}

TEST_F(BoardRenderer, LoadCubeImageCopiesThePictureOrFillsBlack) {
    TPixelBuffer& buffer = Renderer.CellBuffer();
    Renderer.LoadCubeImage(buffer, 5);
    EXPECT_EQ(Opaque(buffer.Image().pixel(31, 31)), CubeColour(5));
    Renderer.LoadCubeImage(buffer, EmptyCell);
    EXPECT_EQ(Opaque(buffer.Image().pixel(0, 0)), Black);
    EXPECT_EQ(Opaque(buffer.Image().pixel(16, 16)), Black);
    // Cube 11 is loaded first so that the check below shows the missing picture was replaced by
    // black.
    Renderer.LoadCubeImage(buffer, 11);
    Renderer.LoadCubeImage(buffer, 12);  // no picture for it
    EXPECT_EQ(Opaque(buffer.Image().pixel(16, 16)), Black);
}

TEST_F(BoardRenderer, DrawSelectedPairRedrawsBothSelectedCellsWithoutRefresh) {
    // The image is cleared and the counters reset, so only the pair's own drawing is seen.
    Renderer.ClearFieldImage();
    Reset();
    Field.FirstX = 3;
    Field.FirstY = 4;
    Field.SecondX = 3;
    Field.SecondY = 5;
    Renderer.DrawSelectedPair();
    EXPECT_TRUE(Frames.empty());
    EXPECT_TRUE(CellIs(3, 4, CubeColour(Get(3, 4))));
    EXPECT_TRUE(CellIs(3, 5, CubeColour(Get(3, 5))));
    EXPECT_TRUE(CellIs(4, 4, Black));
    Field.FirstX = Field.FirstY = Field.SecondX = Field.SecondY = 0;  // no selection
    // This covers the case with no selection; the test asks only that the call return without
    // trouble.
    Renderer.DrawSelectedPair();
}

// The size of the square a zoomed cube covers, read back from the canvas.
int DrawnSide(const QImage& image, int x, int y) {
    // This counts the non-black pixels along the cell's middle row, 16 pixels down, so a centred
    // square of side s gives s.
    int side = 0;
    for (int px = (x - 1) * 32; px < x * 32; ++px)
        if (Opaque(image.pixel(px, (y - 1) * 32 + 16)) != Black) ++side;
    return side;
}

// For zoom z the square has side 2z - 32 and a border of 32 - z on each side: z 29 gives 26, z 20
// gives 8, and z 16 gives nothing.
TEST_F(BoardRenderer, ZoomCellCentresTheCubeInASquareOfSide2zMinus32) {
    struct Case {
        int z;
        int side;
    };
    for (const Case c : {Case{32, 32}, Case{29, 26}, Case{28, 24}, Case{20, 8}, Case{16, 0}}) {
        // Both ways of clearing the cell must give the same picture.
        for (TZoomClear clear : {TZoomClear::Fill, TZoomClear::Rectangle}) {
            Renderer.DrawField();
            Renderer.ZoomCell(c.z, 5, 6, clear);
            const QImage& img = Renderer.FieldImage().Image();
            EXPECT_EQ(DrawnSide(img, 5, 6), c.side) << "z " << c.z;
            const int border = 32 - c.z;
            if (c.side > 0) {
                // The first cube pixel sits at the border offset, the pixel before it is black,
                // and the last cube pixel sits border pixels in from the bottom-right corner.
                EXPECT_EQ(Pixel(img, 4 * 32 + border, 5 * 32 + border), CubeColour(Get(5, 6)));
                if (border > 0) {
                    EXPECT_EQ(Pixel(img, 4 * 32 + border - 1, 5 * 32 + border), Black);
                }
                EXPECT_EQ(Pixel(img, 5 * 32 - border - 1, 6 * 32 - border - 1),
                          CubeColour(Get(5, 6)));
            } else {
                EXPECT_TRUE(CellIs(5, 6, Black));
            }
            EXPECT_TRUE(CellIs(4, 6, CubeColour(Get(4, 6)))) << "neighbours untouched";
        }
    }
}

TEST_F(BoardRenderer, SelectShrinksToBorderThreeWithoutProcessingEvents) {
    Renderer.DrawField();
    Reset();
    Renderer.AnimateSelect(2, 2);
    // Four frames with sides 32, 30, 28 and 26 end at a border of 3, with a 20 ms pause after each
    // frame and no event processing.
    ASSERT_EQ(Frames.size(), 4u);
    EXPECT_EQ(Sleeps, (std::vector<int>{20, 20, 20, 20}));
    EXPECT_EQ(Pumps, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(DrawnSide(Frames[static_cast<std::size_t>(i)], 2, 2), 32 - 2 * i);
}

TEST_F(BoardRenderer, DeselectGrowsBackProcessingEventsEachFrame) {
    Renderer.DrawField();
    Renderer.AnimateSelect(2, 2);
    Reset();
    // The reverse animation runs from 26 back to 32, processes events once per frame, and leaves
    // the full cube.
    Renderer.AnimateDeselect(2, 2);
    ASSERT_EQ(Frames.size(), 4u);
    EXPECT_EQ(Pumps, 4);
    EXPECT_EQ(Sleeps, (std::vector<int>{20, 20, 20, 20}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(DrawnSide(Frames[static_cast<std::size_t>(i)], 2, 2), 26 + 2 * i);
    EXPECT_TRUE(CellIs(2, 2, CubeColour(Get(2, 2))));
}

TEST_F(BoardRenderer, ReselectEndsWithTheNewCellAtBorderFour) {
    Renderer.DrawField();
    Reset();
    Renderer.AnimateReselect(1, 1, 6, 6);
    // The first frame shows both cells at 28; by the last frame the new cell has shrunk to 24, a
    // border of 4, and the old one has grown back to 32.
    ASSERT_EQ(Frames.size(), 3u);
    EXPECT_EQ(Pumps, 0);
    EXPECT_EQ(Sleeps.size(), 3u);
    EXPECT_EQ(DrawnSide(Frames[0], 6, 6), 28);
    EXPECT_EQ(DrawnSide(Frames[2], 6, 6), 24);
    EXPECT_EQ(DrawnSide(Frames[0], 1, 1), 28);
    EXPECT_EQ(DrawnSide(Frames[2], 1, 1), 32);
}

TEST(TileBackground, CoversTheAreaWithWholeCopies) {
    // A 119-pixel tile over 300 by 250 needs copies at 0, 119 and 238 on each axis, and the marked
    // pixel shows each copy's origin.
    QImage tile(119, 119, QImage::Format_RGB32);
    tile.fill(qRgb(10, 20, 30));
    tile.setPixel(0, 0, qRgb(250, 0, 0));
    QImage window(300, 250, QImage::Format_RGB32);
    window.fill(Qt::white);
    {
        QPainter p(&window);
        TileBackground(p, 300, 250, tile);
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Opaque(window.pixel(119 * i, 119 * j)), qRgb(250, 0, 0));
    // (299,249) lies at (61,11) inside the last copy, which has the tile's plain colour.
    EXPECT_EQ(Opaque(window.pixel(299, 249)), qRgb(10, 20, 30));

    QImage untouched(10, 10, QImage::Format_RGB32);
    untouched.fill(Qt::white);
    {
        QPainter p(&untouched);
        // A null tile must leave the painted surface white.
        TileBackground(p, 10, 10, QImage());
    }
    EXPECT_EQ(Opaque(untouched.pixel(5, 5)), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace brikolo
