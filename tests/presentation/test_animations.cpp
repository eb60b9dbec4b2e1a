/*
 * Checks the animations of TBoardRenderer on the fixture's 10 x 10 board with plain-coloured
 * cubes. Because every refresh, sleep and event pump is recorded, the tests can compare frame
 * counts, pauses and pixels of each frame with worked values for each step setting. They cover
 * vanish and appear, swap (matched against frames redrawn one at a time with PlanSwap and
 * DrawSwapFrame), quad warping, shifting in from each side, the entering band, and turning a line.
 * Later groups use real sleeping and event processing, and stop an animation by clearing,
 * redrawing or replacing the field, or by destroying the renderer. The last suite plays the same
 * animations at 16 and 24 bits and checks that the frames match the 32-bit frames reduced to that
 * depth.
 */
#include <QCoreApplication>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "tests/presentation/render_fixture.h"

namespace brikolo {
namespace {

using namespace testing_support;

using Animation = RenderFixture;

TCubs Cells(std::initializer_list<std::pair<int, int>> cells) {
    TCubs list;
    // Kind is left 0; these lists only name cells.
    for (auto [x, y] : cells) list.push_back(TCub{x, y, 0});
    return list;
}

// A new line of ten records, cube k for line k - 1.
TCubs NewLine(std::initializer_list<int> kinds) {
    TCubs line;
    int i = 1;
    // Entry i gets x = i and y = 1, so NewLine({0, 0, 11, ...}) puts kind 11 at x = 3.
    for (int k : kinds) line.push_back(TCub{i++, 1, k});
    return line;
}

int Side(const QImage& image, int x, int y) {
    int side = 0;
    // Counts non-black pixels along the cell's middle row (offset 16), so a cube centred in its
    // cell and drawn with side s gives s; a full cube gives 32.
    for (int px = (x - 1) * 32; px < x * 32; ++px)
        if (Opaque(image.pixel(px, (y - 1) * 32 + 16)) != Black) ++side;
    return side;
}

// ---- Vanish and appear ---------------------------------------------------------

struct StepCase {
    int index;
    // Frame by frame, the widths expected from Side, from the first frame to the last.
    std::vector<int> sides;  // the side of the drawn cube on each frame
};
// Lets gtest print the case as its step index.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << "step index " << c.index;
}

class VanishSteps : public RenderFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(VanishSteps, DrawsFromFullSizeDownToNothing) {
    const StepCase& c = GetParam();
    // The index picks the step: index 4 goes from 32 straight to 0, index 2 goes down by 8, and
    // index 0 goes down by 2 over 17 frames.
    Renderer.Settings.ScrollDecCubs = c.index;
    // Delay setting 3 gives a 20 ms sleep before each frame, as the check on Sleeps shows.
    Renderer.Settings.DelayDecCubs = 3;
    Renderer.DrawField();
    // Drops what DrawField recorded, so only the animation's frames are counted.
    Reset();
    Renderer.AnimateVanish(Cells({{2, 3}, {7, 7}}));
    ASSERT_EQ(Frames.size(), c.sides.size());
    for (std::size_t i = 0; i < Frames.size(); ++i) {
        EXPECT_EQ(Side(Frames[i], 2, 3), c.sides[i]) << "frame " << i;
        EXPECT_EQ(Side(Frames[i], 7, 7), c.sides[i]) << "frame " << i;
    }
    // The vanished cell ends black, while the cell under it keeps its cube.
    EXPECT_TRUE(CellIs(2, 3, Black));
    EXPECT_TRUE(CellIs(2, 4, CubeColour(Get(2, 4))));
    // One event pump per frame.
    EXPECT_EQ(Pumps, static_cast<int>(c.sides.size()));
    EXPECT_EQ(Sleeps, std::vector<int>(c.sides.size(), 20));
}

// Every list starts at 32, falls by the step and ends at exactly 0.
INSTANTIATE_TEST_SUITE_P(Steps, VanishSteps,
                         ::testing::Values(StepCase{4, {32, 0}}, StepCase{3, {32, 16, 0}},
                                           StepCase{2, {32, 24, 16, 8, 0}},
                                           StepCase{0,
                                                    {32, 30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10,
                                                     8, 6, 4, 2, 0}}));

class AppearSteps : public RenderFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(AppearSteps, GrowsFromNothingToFullSize) {
    const StepCase& c = GetParam();
    Renderer.Settings.ScrollDecCubs = c.index;
    // A black canvas, so each cube grows from nothing.
    Renderer.ClearFieldImage();
    Reset();
    // Cells in opposite corners, to check the edges of the canvas.
    Renderer.AnimateAppear(Cells({{10, 10}, {1, 1}}));
    ASSERT_EQ(Frames.size(), c.sides.size());
    for (std::size_t i = 0; i < Frames.size(); ++i) {
        EXPECT_EQ(Side(Frames[i], 10, 10), c.sides[i]) << "frame " << i;
        EXPECT_EQ(Side(Frames[i], 1, 1), c.sides[i]) << "frame " << i;
    }
    EXPECT_TRUE(CellIs(10, 10, CubeColour(Get(10, 10))));
    // Cells that are not listed stay black.
    EXPECT_TRUE(CellIs(5, 5, Black));
}

INSTANTIATE_TEST_SUITE_P(Steps, AppearSteps,
                         ::testing::Values(StepCase{4, {0, 32}}, StepCase{3, {0, 16, 32}},
                                           StepCase{1, {0, 4, 8, 12, 16, 20, 24, 28, 32}}));

// ---- Swap ----------------------------------------------------------------------

struct SwapCase {
    const char* name;
    int x1, y1, x2, y2;
    // For a row pair (ax, ay) is the left cell and for a column pair the upper one, whichever cell
    // the swap starts from.
    int ax, ay, bx, by;  // the left (upper) cell of the pair and the other
};
void PrintTo(const SwapCase& c, std::ostream* os) {
    *os << c.name;
}

// All four cases start at (5, 5), with the second cell on each side of it in turn.
const SwapCase SwapCases[] = {
    {"SecondLeft", 5, 5, 4, 5, 4, 5, 5, 5},
    {"SecondRight", 5, 5, 6, 5, 5, 5, 6, 5},
    {"SecondAbove", 5, 5, 5, 4, 5, 4, 5, 5},
    {"SecondBelow", 5, 5, 5, 6, 5, 5, 5, 6},
};

class SwapAnimation : public RenderFixture, public ::testing::WithParamInterface<SwapCase> {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        const SwapCase& c = GetParam();
        // Kinds 1 and 2 for the pair, so the two cubes can be told apart by colour.
        Set(c.ax, c.ay, 1);
        Set(c.bx, c.by, 2);
    }
    // Number of pixels of the cell in the colour.
    static int Count(const QImage& image, int x, int y, QRgb colour) {
        int n = 0;
        for (int py = (y - 1) * 32; py < y * 32; ++py)
            for (int px = (x - 1) * 32; px < x * 32; ++px)
                if (Opaque(image.pixel(px, py)) == colour) ++n;
        return n;
    }
};

// Step setting 0 gives a step of one pixel: 32 frames in each of 3 phases, 96 in all. Delay
// setting 2 gives 5 ms per frame.
TEST_P(SwapAnimation, ThreePhasesOf32FramesAtStepOne) {
    Renderer.Settings.ScrollChangeCubs = 0;
    Renderer.Settings.DelayChangeCubs = 2;
    const SwapCase& c = GetParam();
    Renderer.AnimateSwap(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Frames.size(), 96u);
    EXPECT_EQ(Pumps, 96);
    EXPECT_EQ(Sleeps, std::vector<int>(96, 5));
}

// Step setting 5 gives only the first and last counter values, 0 and 31, so 3 phases x 2 frames =
// 6.
TEST_P(SwapAnimation, TwoFramesPerPhaseAtStepSixteen) {
    Renderer.Settings.ScrollChangeCubs = 5;
    Renderer.Settings.DelayChangeCubs = 0;
    const SwapCase& c = GetParam();
    Renderer.AnimateSwap(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Frames.size(), 6u);
    EXPECT_EQ(Pumps, 6) << "a pause of 0 still lets events through";
    EXPECT_TRUE(Sleeps.empty());
}

TEST_P(SwapAnimation, EachFrameShowsTheCounterValuesOfItsStep) {
    struct Case {
        int index;
        std::vector<int> f;
    };
    const SwapCase& c = GetParam();
    // The counter goes up by the step but always ends at 31: setting 4 gives 0, 12, 31 and setting
    // 2 gives 0, 4, ..., 24, 31.
    for (const Case& step :
         {Case{5, {0, 31}}, Case{4, {0, 12, 31}}, Case{2, {0, 4, 8, 12, 16, 20, 24, 31}}}) {
        Renderer.Settings.ScrollChangeCubs = step.index;
        // Redrawn for each step so that every run starts from the same canvas.
        Renderer.DrawField();
        const QImage before = Renderer.FieldImage().Image().copy();
        Reset();
        Renderer.AnimateSwap(c.x1, c.y1, c.x2, c.y2);
        ASSERT_EQ(Frames.size(), 3 * step.f.size());
        // The same frames drawn one by one on a second renderer.
        TBoardRenderer reference(&Field);
        reference.SkinStrip().LoadFromImage(PlainSkin());
        // It starts from a copy of the whole 320 x 320 canvas taken before the animation.
        BlitImage(before, 0, 0, 320, 320, reference.FieldImage().Image(), 0, 0);
        TSwapPlan plan;
        // Each phase is drawn with the counter values of the step, in the order the animation
        // refreshes.
        ASSERT_TRUE(reference.PlanSwap(c.x1, c.y1, c.x2, c.y2, plan));
        std::size_t i = 0;
        for (int phase = 1; phase <= 3; ++phase)
            for (int f : step.f) {
                reference.DrawSwapFrame(plan, phase, f);
                ASSERT_EQ(Frames[i], reference.FieldImage().Image())
                    << "step index " << step.index << ", phase " << phase << ", f " << f;
                ++i;
            }
    }
}

TEST_P(SwapAnimation, TheCubesCoverThePairExactlyAtStartAndEnd) {
    Renderer.Settings.ScrollChangeCubs = 5;
    Renderer.DrawField();
    Reset();
    const SwapCase& c = GetParam();
    const QRgb a = CubeColour(1), b = CubeColour(2);
    Renderer.AnimateSwap(c.x1, c.y1, c.x2, c.y2);
    // Step setting 5 gives 6 frames.
    ASSERT_EQ(Frames.size(), 6u);
    const QImage& first = Frames.front();
    const QImage& last = Frames.back();
    // At the start each cube fills its own cell; nothing of the cleared pair
    // buffer (white inside, black outline) shows.
    EXPECT_TRUE(CellIs(first, c.ax, c.ay, a));
    EXPECT_TRUE(CellIs(first, c.bx, c.by, b));
    // At the end every pixel of the pair belongs to a cube, and each cube
    // has taken the other cell.
    EXPECT_EQ(Count(last, c.ax, c.ay, a) + Count(last, c.ax, c.ay, b), 1024);
    EXPECT_EQ(Count(last, c.bx, c.by, a) + Count(last, c.bx, c.by, b), 1024);
    // More than 950 rather than all 1024 leaves room for edge pixels of the other cube.
    EXPECT_GT(Count(last, c.ax, c.ay, b), 950);
    EXPECT_GT(Count(last, c.bx, c.by, a), 950);
    // Cells around the pair are never drawn over.
    for (int y = 1; y <= 10; ++y)
        for (int x = 1; x <= 10; ++x) {
            // Only the pair may change; every other cell keeps its cube's colour.
            if ((x == c.ax && y == c.ay) || (x == c.bx && y == c.by)) continue;
            ASSERT_TRUE(CellIs(last, x, y, CubeColour(Get(x, y)))) << x << "," << y;
        }
}

TEST_P(SwapAnimation, MidSwapTheDividingLineIsTurned) {
    Renderer.Settings.ScrollChangeCubs = 0;
    const SwapCase& c = GetParam();
    const QRgb a = CubeColour(1), b = CubeColour(2);
    Renderer.AnimateSwap(c.x1, c.y1, c.x2, c.y2);
    ASSERT_EQ(Frames.size(), 96u);
    // Halfway through phase 2 the line lies level (across a row pair) or
    // upright (down a column pair): both cubes show in both cells, and no
    // pixel is left to the cleared buffer.
    const QImage& mid = Frames[48];
    for (auto [x, y] : {std::pair{c.ax, c.ay}, std::pair{c.bx, c.by}}) {
        EXPECT_GT(Count(mid, x, y, a), 200) << x << "," << y;
        EXPECT_GT(Count(mid, x, y, b), 200) << x << "," << y;
        EXPECT_EQ(Count(mid, x, y, a) + Count(mid, x, y, b), 1024);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SwapAnimation, ::testing::ValuesIn(SwapCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Animation, SwapOfCellsThatAreNotNeighboursDrawsNothing) {
    Renderer.DrawField();
    const QImage before = Renderer.FieldImage().Image().copy();
    Reset();
    // Diagonal neighbours, cells two apart, the same cell twice, and a cell outside the 10-wide
    // field.
    Renderer.AnimateSwap(2, 2, 3, 3);
    Renderer.AnimateSwap(2, 2, 4, 2);
    Renderer.AnimateSwap(2, 2, 2, 2);
    Renderer.AnimateSwap(10, 1, 11, 1);
    // None of the four draws or refreshes.
    EXPECT_TRUE(Frames.empty());
    EXPECT_EQ(Renderer.FieldImage().Image(), before);
}

TEST(WarpQuad, FillsTheQuadBetweenItsEdges) {
    TPixelBuffer cube(32, 32, 32);
    FillSolid(cube.Image(), QRect(0, 0, 32, 32), qRgb(1, 2, 3));
    TPixelBuffer target(64, 32, 32);
    // A triangle-like area: upright left edge, slanted right edge.
    WarpQuad(cube, {QPoint(0, 0), QPoint(20, 0), QPoint(40, 31), QPoint(0, 31)}, target, true);
    for (int x = 0; x < 64; ++x) {
        int top = -1, bottom = -1;
        for (int y = 0; y < 32; ++y)
            if (Opaque(target.Image().pixel(x, y)) == qRgb(1, 2, 3)) {
                if (top < 0) top = y;
                bottom = y;
            }
        // Checks the top and bottom filled row of each column against the quad's edges.
        if (x <= 20) {
            EXPECT_EQ(top, 0) << x;
            EXPECT_EQ(bottom, 31) << x;
        } else if (x <= 40) {
            EXPECT_GT(top, 0) << x;
            EXPECT_EQ(bottom, 31) << x;
            // The slanted edge runs from (20, 0) to (40, 31).
            EXPECT_NEAR(top, (x - 20) * 31.0 / 20.0, 1.0) << x;
        } else {
            // -1 means no pixel of the colour in the column.
            EXPECT_EQ(top, -1) << x;
        }
    }
}

TEST(WarpQuad, StretchesTheImageOverTheBoundingBox) {
    // Left half red, right half blue, mapped onto a 16 x 8 rectangle by rows.
    TPixelBuffer cube(32, 32, 32);
    FillSolid(cube.Image(), QRect(0, 0, 16, 32), qRgb(255, 0, 0));
    FillSolid(cube.Image(), QRect(16, 0, 16, 32), qRgb(0, 0, 255));
    TPixelBuffer target(32, 64, 32);
    // The target is 16 x 8 (x 4..19, y 10..17); the red half maps to x 4..11 and the blue half to
    // x 12..19.
    WarpQuad(cube, {QPoint(4, 10), QPoint(19, 10), QPoint(19, 17), QPoint(4, 17)}, target, false);
    EXPECT_EQ(Opaque(target.Image().pixel(4, 10)), qRgb(255, 0, 0));
    EXPECT_EQ(Opaque(target.Image().pixel(11, 17)), qRgb(255, 0, 0));
    EXPECT_EQ(Opaque(target.Image().pixel(12, 10)), qRgb(0, 0, 255));
    EXPECT_EQ(Opaque(target.Image().pixel(19, 17)), qRgb(0, 0, 255));
    // Just outside the quad on the left, on the right and below, the pixels stay black.
    EXPECT_EQ(Opaque(target.Image().pixel(3, 12)), qRgb(0, 0, 0));
    EXPECT_EQ(Opaque(target.Image().pixel(20, 12)), qRgb(0, 0, 0));
    EXPECT_EQ(Opaque(target.Image().pixel(10, 18)), qRgb(0, 0, 0));
}

TEST(WarpQuad, PartsOutsideTheTargetAreClipped) {
    TPixelBuffer cube(32, 32, 32);
    FillSolid(cube.Image(), QRect(0, 0, 32, 32), qRgb(9, 9, 9));
    TPixelBuffer target(64, 32, 32);
    // The quad reaches x = 70 and y = 40 on a 64 x 32 target; only the part inside is drawn.
    WarpQuad(cube, {QPoint(40, 0), QPoint(70, 0), QPoint(70, 40), QPoint(40, 40)}, target, true);
    EXPECT_EQ(Opaque(target.Image().pixel(63, 31)), qRgb(9, 9, 9));
    EXPECT_EQ(Opaque(target.Image().pixel(40, 0)), qRgb(9, 9, 9));
    // x = 39 is left of the quad's edge at 40.
    EXPECT_EQ(Opaque(target.Image().pixel(39, 0)), qRgb(0, 0, 0));
}

// ---- Shift in from a side --------------------------------------------------------

TEST_F(Animation, ShiftAtStep31ShowsTheFirstAndLastPositionOnly) {
    // Step setting 7 gives a step of 31, so the depth goes 1 then 32. Delay setting 4 gives 35 ms.
    Renderer.Settings.ScrollDownCubs = 7;
    Renderer.Settings.DelayDownCubs = 4;
    Renderer.DrawField();
    Reset();
    // Column 3 slides down into its hole at row 5; cube 11 enters at the top.
    const std::uint8_t above = Get(3, 4);
    Renderer.AnimateShiftIn(ndTop, Cells({{3, 5}}), NewLine({0, 0, 11, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(Frames.size(), 2u);
    EXPECT_EQ(Sleeps, (std::vector<int>{35, 35}));
    EXPECT_EQ(Pumps, 2);
    // d = 1: the strip moved one pixel, one row of the new cube shows.
    EXPECT_EQ(Pixel(Frames[0], 2 * 32 + 5, 0), CubeColour(11));
    EXPECT_EQ(Pixel(Frames[0], 2 * 32 + 5, 1), CubeColour(Get(3, 1)));
    EXPECT_EQ(Pixel(Frames[0], 2 * 32 + 5, 4 * 32), CubeColour(above));
    // d = 32: every cube one cell lower, the new one whole in row 1.
    EXPECT_TRUE(CellIs(Frames[1], 3, 1, CubeColour(11)));
    // Rows 2..5 take the cube from the row above; rows 6..10 lie below the hole and do not move.
    for (int y = 2; y <= 5; ++y)
        EXPECT_TRUE(CellIs(Frames[1], 3, y, CubeColour(Get(3, y - 1)))) << y;
    for (int y = 6; y <= 10; ++y) EXPECT_TRUE(CellIs(Frames[1], 3, y, CubeColour(Get(3, y)))) << y;
    // The neighbouring column is not moved.
    EXPECT_TRUE(CellIs(Frames[1], 2, 1, CubeColour(Get(2, 1))));
}

TEST_F(Animation, ShiftFrameCountFollowsTheStep) {
    struct Case {
        int index;
        std::size_t frames;
    };
    // Frame counts per step setting: 0 gives 32, 1 gives 16, 2 gives 11, and 6 and 7 both give 2.
    for (const Case c : {Case{0, 32}, Case{1, 16}, Case{2, 11}, Case{6, 2}, Case{7, 2}}) {
        Renderer.Settings.ScrollDownCubs = c.index;
        Reset();
        // Shifting from the left picks the new cube by row: row 2 takes line[1], kind 2, and row 9
        // takes line[8], kind 9.
        Renderer.AnimateShiftIn(ndLeft, Cells({{4, 2}, {10, 9}}),
                                NewLine({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(Frames.size(), c.frames) << "step index " << c.index;
        // The last frame is always the final position.
        EXPECT_TRUE(CellIs(Frames.back(), 1, 2, CubeColour(2)));
        EXPECT_TRUE(CellIs(Frames.back(), 1, 9, CubeColour(9)));
    }
}

struct ShiftCase {
    const char* name;
    TNewDirection side;
    int hx, hy;  // the hole
    int ex, ey;  // the cell where the new cube ends
    // A unit step along the direction in which the cubes slide toward the hole.
    int dx, dy;  // direction the cubes move
};
void PrintTo(const ShiftCase& c, std::ostream* os) {
    *os << c.name;
}

class ShiftSides : public RenderFixture, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftSides, CubesSlideOneCellAndAnEmptyCellSlidesAsBlack) {
    const ShiftCase& c = GetParam();
    Renderer.Settings.ScrollDownCubs = 0;
    // The cell next to the hole, on the side the cubes come from, is empty.
    const int ox = c.hx - c.dx, oy = c.hy - c.dy;
    Set(ox, oy, EmptyCell);
    Set(c.hx, c.hy, EmptyCell);
    // A copy taken before the animation, to show afterwards that the renderer never changed the
    // model.
    const TGameField before = Field;
    Renderer.DrawField();
    Reset();
    TCubs line = NewLine({4, 4, 4, 4, 4, 4, 4, 4, 4, 4});
    // The entering cube is picked by column for top and bottom, and by row for left and right; it
    // gets kind 8, unlike the 4s around it.
    line[static_cast<std::size_t>((c.side == ndTop || c.side == ndBottom ? c.hx : c.hy) - 1)].kind =
        8;
    Renderer.AnimateShiftIn(c.side, Cells({{c.hx, c.hy}}), line);
    ASSERT_EQ(Frames.size(), 32u);
    const QImage& end = Frames.back();
    EXPECT_TRUE(CellIs(end, c.hx, c.hy, Black)) << "the empty cell took the hole";
    EXPECT_TRUE(CellIs(end, c.ex, c.ey, CubeColour(8)));
    // Halfway the empty cell straddles its old place and the hole.
    const QImage& mid = Frames[15];  // d = 16
    // The empty cell's centre moved 16 pixels along the motion. For Top that is (176, 192), the
    // top row of the hole.
    const int px = (ox - 1) * 32 + 16 + 16 * c.dx, py = (oy - 1) * 32 + 16 + 16 * c.dy;
    EXPECT_EQ(Pixel(mid, px, py), Black);
    // A second pixel 15 further along the motion and 8 across it, still inside the moving empty
    // cell.
    EXPECT_EQ(Pixel(mid, px + 15 * c.dx + 8 * c.dy, py + 15 * c.dy + 8 * c.dx), Black);
    // The model is never changed by the renderer.
    EXPECT_EQ(Field.Cells, before.Cells);
}

// Each case puts the new cube at the edge it enters from: row 1 for Top, row 10 for Bottom, column
// 1 for Left, column 10 for Right.
INSTANTIATE_TEST_SUITE_P(Sides, ShiftSides,
                         ::testing::Values(ShiftCase{"Top", ndTop, 6, 7, 6, 1, 0, 1},
                                           ShiftCase{"Bottom", ndBottom, 6, 3, 6, 10, 0, -1},
                                           ShiftCase{"Left", ndLeft, 7, 4, 1, 4, 1, 0},
                                           ShiftCase{"Right", ndRight, 3, 4, 10, 4, -1, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Animation, HoleAtTheEdgeGivesAnEmptyStripAndOnlyTheEnteringCube) {
    // Step setting 3 gives a step of 4.
    Renderer.Settings.ScrollDownCubs = 3;
    Set(4, 1, EmptyCell);
    Renderer.DrawField();
    Reset();
    // With the hole in row 1 there is nothing above it to slide, so only the entering cube moves.
    Renderer.AnimateShiftIn(ndTop, Cells({{4, 1}}), NewLine({0, 0, 0, 6, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(Frames.size(), 8u);  // d = 1, 5, .., 25, 32
    EXPECT_TRUE(CellIs(Frames.back(), 4, 1, CubeColour(6)));
    for (int y = 2; y <= 10; ++y) EXPECT_TRUE(CellIs(Frames.back(), 4, y, CubeColour(Get(4, y))));
    // Before the cube is in, the rest of the hole stays as it was.
    EXPECT_EQ(Pixel(Frames[0], 3 * 32, 1), Black);
}

TEST_F(Animation, ShiftWithNoHolesDrawsNothing) {
    Renderer.AnimateShiftIn(ndTop, {}, NewLine({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // ndSamePlace also draws nothing, even with a hole listed.
    Renderer.AnimateShiftIn(ndSamePlace, Cells({{1, 1}}), NewLine({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Frames.empty());
}

// ---- The entering part in both looks ---------------------------------------------

struct EnterCase {
    const char* name;
    TFieldEdge edge;
    int look;
    // Canvas pixel of the band's first row (or column) and the cube row
    // (or column) expected there, for depth d = 5.
    int canvasX, canvasY;
    // For Top and Bottom, cubeY is the cube row shown at the band's first canvas row; for Left and
    // Right, cubeX is the cube column.
    int cubeX, cubeY;
};
void PrintTo(const EnterCase& c, std::ostream* os) {
    *os << c.name;
}

class EnteringPart : public RenderFixture, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnteringPart, ShowsTheRightRowsOfTheCube) {
    const EnterCase& c = GetParam();
    // The pattern skin lets every pixel name the cube row and column it came from.
    Renderer.SkinStrip().LoadFromImage(PatternSkin());
    Renderer.Settings.AppearanceNewCube = c.look;
    Renderer.ClearFieldImage();
    // The band is at cell 3 (pixel 64), 5 pixels deep, and shows cube 7, as the PatternPixel(7,
    // ...) check below reads it.
    Renderer.DrawEnteringPart(c.edge, 3, 5, 7);
    const bool vertical = c.edge == TFieldEdge::Top || c.edge == TFieldEdge::Bottom;
    // i goes through the 5 rows (or columns) of the band; j samples every 7th pixel across it.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 32; j += 7) {
            const int px = vertical ? c.canvasX + j : c.canvasX + i;
            const int py = vertical ? c.canvasY + i : c.canvasY + j;
            const int cx = vertical ? j : c.cubeX + i;
            const int cy = vertical ? c.cubeY + i : j;
            ASSERT_EQ(Canvas(px, py), Opaque(PatternPixel(7, cx, cy))) << i << "," << j;
        }
    // Only the band is drawn.
    if (vertical) {
        // The first row past the band (5 from the top, 314 from the bottom) and the pixel just
        // before the band's column stay black.
        EXPECT_EQ(Canvas(c.canvasX + 3, c.edge == TFieldEdge::Top ? 5 : 314), Black);
        EXPECT_EQ(Canvas(c.canvasX - 1, c.canvasY), Black);
    } else {
        EXPECT_EQ(Canvas(c.edge == TFieldEdge::Left ? 5 : 314, c.canvasY + 3), Black);
        EXPECT_EQ(Canvas(c.canvasX, c.canvasY - 1), Black);
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, EnteringPart,
                         ::testing::Values(
                             // Standard: the cube slides in whole, its far side shows first.
                             EnterCase{"TopStandard", TFieldEdge::Top, 0, 64, 0, 0, 27},
                             EnterCase{"BottomStandard", TFieldEdge::Bottom, 0, 64, 315, 0, 0},
                             EnterCase{"LeftStandard", TFieldEdge::Left, 0, 0, 64, 27, 0},
                             EnterCase{"RightStandard", TFieldEdge::Right, 0, 315, 64, 0, 0},
                             // Unrolled: the cube's leading side shows first.
                             EnterCase{"TopUnrolled", TFieldEdge::Top, 1, 64, 0, 0, 0},
                             EnterCase{"BottomUnrolled", TFieldEdge::Bottom, 1, 64, 315, 0, 27},
                             EnterCase{"LeftUnrolled", TFieldEdge::Left, 1, 0, 64, 0, 0},
                             EnterCase{"RightUnrolled", TFieldEdge::Right, 1, 315, 64, 27, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Animation, AnyOtherLookDrawsNoEnteringPart) {
    // Looks 0 and 1 are tested above; 2 draws nothing.
    Renderer.Settings.AppearanceNewCube = 2;
    Renderer.ClearFieldImage();
    Renderer.DrawEnteringPart(TFieldEdge::Top, 1, 32, 3);
    EXPECT_TRUE(CellIs(1, 1, Black));
}

// ---- Turning a column or a row ----------------------------------------------------

struct TurnCase {
    const char* name;
    bool column;
    bool forward;  // down or right
};
void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.name;
}

class TurnLine : public RenderFixture, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnLine, TheLineTurnsByOneCellWithTheLeavingCubeEnteringOpposite) {
    const TurnCase& c = GetParam();
    // Step setting 4, as the frame count of 4 here shows.
    Renderer.Settings.ScrollDownCubs = 4;  // step 8: d = 1, 9, 17, 32
    Renderer.DrawField();
    Reset();
    const int n = 4;
    if (c.column)
        Renderer.AnimateRotateColumn(n, c.forward);
    else
        Renderer.AnimateRotateRow(n, c.forward);
    ASSERT_EQ(Frames.size(), 4u);
    const QImage& end = Frames.back();
    const int shift = c.forward ? 1 : -1;
    for (int i = 1; i <= 10; ++i) {
        // Forward (shift 1): i = 1 takes the cube from cell 10, so the cube at the end wraps to
        // the start. Backward: i = 1 takes it from cell 2.
        const int from = (i - shift + 9) % 10 + 1;  // the cell whose cube arrives at i
        const QRgb want = c.column ? CubeColour(Get(n, from)) : CubeColour(Get(from, n));
        EXPECT_TRUE(c.column ? CellIs(end, n, i, want) : CellIs(end, i, n, want)) << i;
    }
    // Neighbouring lines stay put.
    EXPECT_TRUE(c.column ? CellIs(end, n + 1, 1, CubeColour(Get(n + 1, 1)))
                         : CellIs(end, 1, n + 1, CubeColour(Get(1, n + 1))));
}

INSTANTIATE_TEST_SUITE_P(Directions, TurnLine,
                         ::testing::Values(TurnCase{"ColumnDown", true, true},
                                           TurnCase{"ColumnUp", true, false},
                                           TurnCase{"RowRight", false, true},
                                           TurnCase{"RowLeft", false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- Events between frames --------------------------------------------------------

class Pumping : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The real thing: sleep and process the application's pending events.
        TBoardRenderer fresh;
        Renderer.Sleep = fresh.Sleep;
        Renderer.ProcessEvents = fresh.ProcessEvents;
    }
};

TEST_F(Pumping, TimersRunBetweenFramesOfAnimationsThatPump) {
    Renderer.Settings.DelayDecCubs = 0;
    int ticks = 0;
    std::size_t framesAtTick = 0;
    // A zero-delay timer runs at the first pump of real event processing.
    QTimer::singleShot(0, [&] {
        ++ticks;
        framesAtTick = Frames.size();
    });
    Renderer.AnimateVanish(Cells({{1, 1}}));
    EXPECT_EQ(ticks, 1);
    // A count of zero means the first pump came before the first refresh was recorded.
    EXPECT_EQ(framesAtTick, 0u)
        << "the timer ran after the first frame was drawn, before its refresh";

    ticks = 0;
    Frames.clear();
    // Swap, shift and turn must each pump events at least once; each is checked with a fresh
    // timer.
    QTimer::singleShot(0, [&] { ++ticks; });
    Renderer.Settings.DelayChangeCubs = 0;
    Renderer.Settings.ScrollChangeCubs = 5;
    Renderer.AnimateSwap(1, 1, 2, 1);
    EXPECT_EQ(ticks, 1);
    ticks = 0;
    QTimer::singleShot(0, [&] { ++ticks; });
    Renderer.Settings.ScrollDownCubs = 7;
    Renderer.AnimateShiftIn(ndTop, Cells({{1, 3}}), NewLine({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(ticks, 1);
    ticks = 0;
    QTimer::singleShot(0, [&] { ++ticks; });
    Renderer.AnimateRotateRow(2, true);
    EXPECT_EQ(ticks, 1);
}

TEST_F(Pumping, SelectAndReselectSleepWithoutProcessingEvents) {
    int ticks = 0;
    QTimer::singleShot(0, [&] { ++ticks; });
    Renderer.AnimateSelect(3, 3);
    Renderer.AnimateReselect(3, 3, 7, 7);
    // Select and reselect record 7 frames in all but never pump, so the timer waits for the
    // explicit processEvents.
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(Frames.size(), 7u);
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
}

// ---- The game ends while an animation waits ---------------------------------------

TEST_F(Animation, FieldFreedDuringAnAnimationStopsIt) {
    // Step setting 0 would give 17 vanish frames; the field is freed at the third pump.
    Renderer.Settings.ScrollDecCubs = 0;
    Renderer.DrawField();
    Reset();
    OnPump = [this] {
        if (Pumps == 3) Field.Cells.clear();
    };
    Renderer.AnimateVanish(Cells({{1, 1}, {10, 10}}));
    EXPECT_EQ(Frames.size(), 2u);
    // Pump 3 comes before frame 3's refresh, so only 2 frames are recorded and no more pumps
    // follow.
    EXPECT_EQ(Pumps, 3);
}

TEST_F(Animation, FieldClearedDuringAnAnimationIsNotDrawnOver) {
    Renderer.Settings.ScrollChangeCubs = 0;
    Renderer.DrawField();
    Reset();
    OnPump = [this] {
        // At pump 10 both the model and the canvas are cleared; the swap must not draw again
        // afterwards.
        if (Pumps == 10) {
            Field.Cells.clear();
            Renderer.ClearFieldImage();
        }
    };
    Renderer.AnimateSwap(4, 4, 4, 5);
    EXPECT_EQ(Pumps, 10);
    for (int y = 1; y <= 10; ++y)
        for (int x = 1; x <= 10; ++x) ASSERT_TRUE(CellIs(x, y, Black));
}

TEST_F(Animation, NewFieldDrawnDuringAnAnimationEndsTheOldOne) {
    Renderer.Settings.ScrollDownCubs = 0;
    Reset();
    OnPump = [this] {
        // A full redraw at pump 5 with every cell set to 9 ends the turn; column 2 then shows only
        // cube 9.
        if (Pumps == 5) {
            for (auto& cell : Field.Cells) cell = 9;
            Renderer.DrawField();
        }
    };
    Renderer.AnimateRotateColumn(2, true);
    EXPECT_EQ(Pumps, 5);
    for (int y = 1; y <= 10; ++y) EXPECT_TRUE(CellIs(2, y, CubeColour(9)));
}

// A command that redraws the field under a running move (another skin, the
// options) must not leave the animation half done on screen: the move goes on
// and changes the model as the animation's end shows it.
TEST_F(Animation, RedrawnMidwayItEndsOnItsLastFrameInTheNewSkin) {
    // One animation of each kind that pumps, each run twice below.
    const std::vector<std::pair<const char*, std::function<void()>>> runs = {
        {"swap", [this] { Renderer.AnimateSwap(4, 4, 5, 4); }},
        {"vanish",
         [this] {
             Renderer.AnimateVanish(Cells({{2, 2}, {3, 2}, {4, 2}}));
         }},
        {"appear",
         [this] {
             Renderer.AnimateAppear(Cells({{6, 6}, {6, 7}}));
         }},
        {"shift in",
         [this] {
             Renderer.AnimateShiftIn(ndTop, Cells({{3, 5}, {4, 5}}),
                                     NewLine({0, 0, 7, 8, 0, 0, 0, 0, 0, 0}));
         }},
        {"rotate column", [this] { Renderer.AnimateRotateColumn(2, true); }},
        {"rotate row", [this] { Renderer.AnimateRotateRow(3, false); }},
        {"deselect", [this] { Renderer.AnimateDeselect(8, 8); }},
    };
    for (const auto& [name, run] : runs) {
        // The first run, with the pattern skin and no interruption, gives the canvas expected at
        // the end.
        Renderer.SkinStrip().LoadFromImage(PatternSkin());
        Renderer.DrawField();
        Reset();
        OnPump = nullptr;
        run();
        const QImage whole = Renderer.FieldImage().Image().copy();

        Renderer.SkinStrip().LoadFromImage(PlainSkin());
        Renderer.DrawField();
        Reset();
        // The second run starts with plain cubes and is redrawn with the pattern skin at pump 2;
        // it must stop there.
        OnPump = [this] {
            if (Pumps != 2) return;
            Renderer.SkinStrip().LoadFromImage(PatternSkin());
            Renderer.DrawField();
        };
        run();
        OnPump = nullptr;
        EXPECT_EQ(Pumps, 2) << name << ": frames went on after the redraw";
        EXPECT_EQ(Renderer.FieldImage().Image(), whole) << name;
        ASSERT_FALSE(Frames.empty()) << name;
        // The last recorded frame must be that end picture, so the result was refreshed onto the
        // screen.
        EXPECT_EQ(Frames.back(), whole) << name << ": the last frame was not shown";
    }
}

TEST_F(Animation, AnotherFieldGivenMidwayIsNotDrawnOver) {
    TGameField other = Field;
    for (auto& cell : other.Cells) cell = 10;
    Reset();
    OnPump = [&] {
        if (Pumps != 2) return;
        // At pump 2 the renderer is given a field of all 10s and draws it; the shift must not draw
        // over it.
        Renderer.SetField(&other);
        Renderer.DrawField();
    };
    Renderer.AnimateShiftIn(ndTop, Cells({{3, 5}}), NewLine({0, 0, 7, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Pumps, 2);
    for (int y = 1; y <= 10; ++y)
        for (int x = 1; x <= 10; ++x) ASSERT_TRUE(CellIs(x, y, CubeColour(10))) << x << ',' << y;
    // Points the renderer back at the fixture's field, so it no longer refers to the local one.
    Renderer.SetField(&Field);
}

TEST(AnimationLifetime, RendererDestroyedWhileAnimatingIsNotTouchedAgain) {
    TGameField field;
    field.Width = field.Height = 10;
    field.Cells.assign(100, 3);
    for (int which = 0; which < 4; ++which) {
        // A heap renderer, so the pump callback can destroy it halfway through its own animation.
        auto renderer = std::make_unique<TBoardRenderer>(&field);
        renderer->SkinStrip().LoadFromImage(PlainSkin());
        renderer->Sleep = [](int) {};
        int pumps = 0;
        // The animation is started through this raw pointer, which stays usable for the call while
        // the unique_ptr is reset inside it.
        TBoardRenderer* raw = renderer.get();
        raw->ProcessEvents = [&] {
            // Destroyed at the second pump; the test then expects no further pumps.
            if (++pumps == 2) renderer.reset();
        };
        // One hole and a new line of ten kind-4 records, shared by all four cases.
        const TCubs holes{TCub{2, 5, 0}}, line(10, TCub{1, 1, 4});
        switch (which) {
            case 0:
                raw->AnimateVanish(holes);
                break;
            case 1:
                raw->AnimateSwap(1, 1, 1, 2);
                break;
            case 2:
                raw->AnimateShiftIn(ndBottom, holes, line);
                break;
            default:
                raw->AnimateDeselect(3, 3);
                break;
        }
        EXPECT_EQ(pumps, 2) << which;
        EXPECT_EQ(renderer, nullptr);
    }
}

}  // namespace
}  // namespace brikolo

namespace brikolo {
namespace {

using namespace testing_support;

// Every frame of a run of animations, drawn at the given colour depth.
std::vector<QImage> PlayAt(int bpp) {
    // The depth is saved and restored, so the other tests keep theirs.
    const int saved = TPixelBuffer::ScreenBpp();
    TPixelBuffer::SetScreenBpp(bpp);
    TGameField field;
    field.Width = field.Height = 10;
    field.Cells.resize(100);
    for (int i = 0; i < 100; ++i)
        field.Cells[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 % 12);
    field.Cells[44] = EmptyCell;
    std::vector<QImage> frames;
    {
        // Scoped, so the renderer is destroyed before the depth is restored.
        TBoardRenderer r(&field);
        r.SkinStrip().LoadFromImage(PatternSkin());
        r.Sleep = [](int) {};
        r.ProcessEvents = [] {};
        r.OnRefresh = [&] {
            // Converted to 32-bit RGB so frames from any depth can be compared with ==.
            frames.push_back(r.FieldImage().Image().convertToFormat(QImage::Format_RGB32));
        };
        // The same step settings at every depth, so the runs give the same number of frames.
        r.Settings.ScrollChangeCubs = 3;
        r.Settings.ScrollDecCubs = 2;
        r.Settings.ScrollDownCubs = 4;
        r.DrawField();
        r.AnimateSelect(2, 2);
        r.AnimateSwap(2, 2, 2, 3);
        r.AnimateSwap(6, 6, 5, 6);
        r.AnimateVanish({{3, 3, 0}, {4, 3, 0}});
        // The bottom shift and the later unrolled look bring in new-cube drawing as well.
        r.AnimateShiftIn(ndBottom, {{5, 3, 0}}, TCubs(10, TCub{1, 1, 3}));
        r.Settings.AppearanceNewCube = AppearanceUnrolled;
        r.AnimateRotateRow(9, false);
        r.AnimateAppear({{3, 3, 0}});
    }
    TPixelBuffer::SetScreenBpp(saved);
    return frames;
}

class ScreenDepths : public ::testing::TestWithParam<int> {};

TEST_P(ScreenDepths, FramesMatchTheTrueColourOnesUpToTheDepthsPrecision) {
    const std::vector<QImage> reference = PlayAt(32);
    const std::vector<QImage> frames = PlayAt(GetParam());
    ASSERT_EQ(frames.size(), reference.size());
    ASSERT_GT(frames.size(), 20u);
    const QImage::Format format = TPixelBuffer::FormatForBpp(GetParam());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The 32-bit frame reduced to the depth's format and widened again gives exactly what that
        // depth can show.
        const QImage want =
            reference[i].convertToFormat(format).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(frames[i], want) << "frame " << i;
    }
}

// 16 and 24 bits are each compared with 32.
INSTANTIATE_TEST_SUITE_P(Depths, ScreenDepths, ::testing::Values(16, 24));

}  // namespace
}  // namespace brikolo
