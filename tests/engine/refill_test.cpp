/*
 * Tests how the engine deals new cubes and fills gaps. MakeNewLine builds ten-cube lines from a
 * bag of kinds. RefillFromSide slides columns or rows towards gaps and pushes new cubes in from
 * one edge. Refill picks a side refill or an in-place appearance from the state's Direction. Each
 * test loads a board into a TEngineRig with Setup, where dots mark gaps, then calls the engine and
 * checks the board and the fake view's recorded calls. The field the view saw at each call shows
 * whether the animation ran before or after the model changed.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/engine/fakes.h"

namespace brikolo {
namespace {

// The letter at column x, row y (both counted from 1) of a board.
char At(const TBoard& b, int x, int y) {
    // Rows are the outer index, so y picks the string and x the letter; a ten-row board takes x
    // and y from 1 to 10.
    return b[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
}

// Lines are random, so the shape is checked on 200 of them: cells 1..8 are two permutations of the
// four kinds, and cells 9 and 10 differ, so the counts come out 2, 2, 3, 3.
TEST(KindBag, EveryLineHoldsEachKindAtLeastTwice) {
    TEngineRig rig;
    rig.Setup(CheckerBoard(), 4);
    for (int i = 0; i < 200; ++i) {
        const TCubs line = rig.Engine.MakeNewLine(ndTop);
        ASSERT_EQ(line.size(), 10u);
        std::map<int, int> count;
        for (const TCub& c : line) ++count[c.kind];
        // Four distinct keys means no kind is missing from the line.
        ASSERT_EQ(count.size(), 4u);
        for (auto [kind, n] : count) EXPECT_GE(n, 2) << kind;
        // Columns 1..4 and 5..8 are whole permutations.
        for (int start : {0, 4}) {
            std::set<int> perm;
            for (int k = start; k < start + 4; ++k)
                perm.insert(line[static_cast<std::size_t>(k)].kind);
            EXPECT_EQ(perm.size(), 4u);
        }
        EXPECT_NE(line[8].kind, line[9].kind);
    }
}

// Per the assertions, ndBottom yields a line along row 1 (x 1..10) and ndRight a line down column
// 1 (y 1..10), counted from 1.
TEST(KindBag, LinesAddressTheirColumnsOrRows) {
    TEngineRig rig;
    rig.Setup(CheckerBoard(), 4);
    const TCubs top = rig.Engine.MakeNewLine(ndBottom);
    const TCubs left = rig.Engine.MakeNewLine(ndRight);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(top[static_cast<std::size_t>(i)].x, i + 1);
        EXPECT_EQ(top[static_cast<std::size_t>(i)].y, 1);
        EXPECT_EQ(left[static_cast<std::size_t>(i)].x, 1);
        EXPECT_EQ(left[static_cast<std::size_t>(i)].y, i + 1);
    }
}

// With two kinds, easy mode must sometimes deal all ten cubes of one kind; the loop stops at the
// first such line and allows 20000 draws.
TEST(KindBag, EasyGameMayDealOneKindTenTimes) {
    TEngineRig rig;
    rig.Setup(CheckerBoard(), 2);
    rig.Engine.Options.DefaultEasyGame = true;
    bool single = false;
    for (int i = 0; i < 20000 && !single; ++i) {
        const TCubs line = rig.Engine.MakeNewLine(ndTop);
        single = std::all_of(line.begin(), line.end(),
                             [&](const TCub& c) { return c.kind == line[0].kind; });
    }
    EXPECT_TRUE(single);
    rig.Engine.Options.DefaultEasyGame = false;
    // With easy mode off, every line of 2000 must split five and five.
    for (int i = 0; i < 2000; ++i) {
        const TCubs line = rig.Engine.MakeNewLine(ndTop);
        int zeros = 0;
        for (const TCub& c : line) zeros += c.kind == 0;
        ASSERT_EQ(zeros, 5);  // the bag deals two kinds five times each
    }
}

// Column 3 has gaps at rows 4 and 7 and column 5 at row 2; each pass fills only the lowest gap of
// each column, so column 3 needs a second pass.
TEST(RefillFromSide, TwoGapsInOneColumnTakeTwoPasses) {
    TEngineRig rig;
    const TBoard b = Rows(R"(
        CDCDCDCDCD
        DCDC.CDCDC
        CDCDCDCDCD
        DC.CDCDCDC
        CDCDCDCDCD
        DCDCDCDCDC
        CD.DCDCDCD
        DCDCDCDCDC
        CDCDCDCDCD
        DCDCDCDCDC
    )");
    rig.Setup(b);
    const TBoard before = b;
    rig.Engine.RefillFromSide(ndTop);
    const auto passes = rig.View.Named("AnimateShiftIn");
    ASSERT_EQ(passes.size(), 2u);
    // The first pass lists the lowest gap of each column: (3,7) and (5,2).
    EXPECT_EQ(passes[0].substr(0, 34), "AnimateShiftIn 0 holes 3,7:. 5,2:.");
    // Shifting column 3 down one moves its row-4 gap to row 5, which the second pass fills.
    EXPECT_EQ(passes[1].substr(0, 28), "AnimateShiftIn 0 holes 3,5:.");
    // Column 3 rows 1..3 moved down two, rows 5..6 one; column 5 row 1 moved down one.
    const TBoard after = rig.Board();
    for (int y = 1; y <= 3; ++y) EXPECT_EQ(At(after, 3, y + 2), At(before, 3, y)) << y;
    for (int y = 5; y <= 6; ++y) EXPECT_EQ(At(after, 3, y + 1), At(before, 3, y)) << y;
    // Zero-based, after[1][4] is cell (5,2) and before[0][4] is cell (5,1).
    EXPECT_EQ(after[1][4], before[0][4]);
    // Rows below the lowest gap of column 3 stay put.
    for (int y = 8; y <= 10; ++y) EXPECT_EQ(At(after, 3, y), At(before, 3, y)) << y;
    // No dot remains, so the two passes filled every gap.
    for (const auto& row : after) EXPECT_EQ(row.find('.'), std::string::npos);
}

// One gap at (5,5); each side slides the cubes between the gap and its edge.
struct SideCase {
    TNewDirection side;
    int edgeX, edgeY;  // the cell the new cube enters
    int dx, dy;        // where the cubes came from, relative to where they are
};

class Sides : public ::testing::TestWithParam<SideCase> {};

// Walks from the gap towards the entry edge, checking that each cell now holds the cube that sat
// one step nearer the edge; for ndTop, (5,5) holds old (5,4), down to (5,2) holding old (5,1).
TEST_P(Sides, OneGapSlidesTowardsIt) {
    const SideCase c = GetParam();
    TEngineRig rig;
    const TBoard b = Rows(R"(
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEF.DEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
    )");
    rig.Setup(b, 6);
    rig.Engine.RefillFromSide(c.side);
    ASSERT_EQ(rig.View.Count("AnimateShiftIn"), 1);
    // The animation saw the field before the change.
    EXPECT_NE(rig.View.FieldAtCall.front().find('.'), std::string::npos);
    const TBoard after = rig.Board();
    int x = 5, y = 5, moved = 0;
    while (!(x == c.edgeX && y == c.edgeY)) {
        EXPECT_EQ(At(after, x, y), At(b, x + c.dx, y + c.dy)) << x << ',' << y;
        x += c.dx;
        y += c.dy;
        ++moved;
    }
    // From (5,5) it takes 4 steps to reach index 1 and 5 steps to reach index 10.
    EXPECT_EQ(moved, c.side == ndTop || c.side == ndLeft ? 4 : 5);
    // The entry cell holds a new cube, not a gap.
    EXPECT_NE(At(after, x, y), '.');
}

INSTANTIATE_TEST_SUITE_P(AllSides, Sides,
                         ::testing::Values(SideCase{ndTop, 5, 1, 0, -1},
                                           SideCase{ndBottom, 5, 10, 0, 1},
                                           SideCase{ndLeft, 1, 5, -1, 0},
                                           SideCase{ndRight, 10, 5, 1, 0}));

// The gap is at (1,6) on the left edge, so nothing slides and the new line's cube for row 6 lands
// there directly.
TEST(RefillFromSide, GapAtTheEntryEdgeTakesTheNewCubeDirectly) {
    TEngineRig rig;
    const TBoard b = Rows(R"(
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        .FCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
    )");
    rig.Setup(b, 6);
    rig.Engine.RefillFromSide(ndLeft);
    const TCubs line = [&] {
        // The line is in the recorded call: "... line 1,1:X 1,2:Y ..."
        const std::string call = rig.View.Named("AnimateShiftIn").front();
        const std::string row6 = "1,6:";
        // The kind is the letter after "1,6:" in the line part of the call, minus 'A'.
        return TCubs{{1, 6, call[call.find(row6, call.find(" line ")) + 4] - 'A'}};
    }();
    const TBoard after = rig.Board();
    EXPECT_EQ(after[5][0], char('A' + line[0].kind));
    // The rest of row 6 keeps its old letters.
    EXPECT_EQ(after[5].substr(1), b[5].substr(1));
}

// With ndSamePlace, the gaps at (2,3) and (9,9) are filled where they are, and the one
// AnimateAppear call already sees a full field.
TEST(RefillInPlace, WritesTheFieldBeforeItAnimates) {
    TEngineRig rig;
    const TBoard b = Rows(R"(
        CDEFCDEFCD
        EFCDEFCDEF
        C.EFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEF.D
        EFCDEFCDEF
    )");
    rig.Setup(b, 6);
    rig.State().Direction = ndSamePlace;
    rig.Engine.Refill();
    ASSERT_EQ(rig.View.Count("AnimateAppear"), 1);
    EXPECT_EQ(rig.View.FieldAtCall.front().find('.'), std::string::npos);
    const std::string call = rig.View.Named("AnimateAppear").front();
    EXPECT_EQ(call.substr(0, 18), "AnimateAppear 2,3:");
    EXPECT_NE(call.find(" 9,9:"), std::string::npos);
    const TBoard after = rig.Board();
    // Every cell that was not a gap keeps its letter.
    for (std::size_t y = 0; y < 10; ++y)
        for (std::size_t x = 0; x < 10; ++x)
            if (b[y][x] != '.') {
                EXPECT_EQ(after[y][x], b[y][x]);
            }
}

TEST(Refill, FullFieldDoesNothing) {
    TEngineRig rig;
    rig.Setup(Filler(), 6);
    // Directions 0..5 are each tried on a board with no gaps.
    for (int side : {0, 1, 2, 3, 4, 5}) {
        rig.State().Direction = static_cast<std::uint8_t>(side);
        rig.Engine.Refill();
    }
    EXPECT_TRUE(rig.View.Calls.empty());
}

// With ndRandom, each refill draws its side anew; after 60 refills of one gap at (4,4), the first
// 16 characters of the calls must cover all four shift-ins and the in-place appearance.
TEST(Refill, RandomSideIsDrawnForEveryRefill) {
    TEngineRig rig;
    rig.Setup(Filler(), 6);
    rig.State().Direction = ndRandom;
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        // The gap is restored and the logs cleared each round, so Calls[0] belongs to this refill.
        rig.SetBoard(Put(Filler(), 4, 4, '.'));
        rig.ClearLogs();
        rig.Engine.Refill();
        ASSERT_EQ(rig.View.Calls.size(), 1u);
        seen.insert(rig.View.Calls[0].substr(0, 16));
    }
    EXPECT_EQ(seen,
              (std::set<std::string>{"AnimateShiftIn 0", "AnimateShiftIn 1", "AnimateShiftIn 2",
                                     "AnimateShiftIn 3", "AnimateAppear 4,"}));
}

}  // namespace
}  // namespace brikolo
