/*
 * Drives moves through TEngineRig's Click and Release, a press and a letting go on a cell, and
 * checks the view and sound calls the fakes log. Boards are written as rows of letters, one letter
 * per kind, with the first text row as y = 1 and the first column as x = 1. A move selects a first
 * cell, takes a neighbour as the second, exchanges the pair on release, cuts the lines this forms
 * and refills the holes. The tests cover legality, the cut order, scoring, bomb awards, idle
 * clicks and the busy flag that shuts out other commands while a move runs.
 */
#include <gtest/gtest.h>

#include "tests/engine/fakes.h"

namespace brikolo {
namespace {

// Column 1 holds A, B, A in rows 1 to 3, and (2, 2) and (2, 3) hold A.
TBoard EdgeCaseBoard() {
    // Apart from column 1 and (2, 2) and (2, 3), the cells alternate C and D, so the board starts
    // with no line.
    return Rows(R"(
        ADCDCDCDCD
        BADCDCDCDC
        AACDCDCDCD
        DCDCDCDCDC
        CDCDCDCDCD
        DCDCDCDCDC
        CDCDCDCDCD
        DCDCDCDCDC
        CDCDCDCDCD
        DCDCDCDCDC
    )");
}

// Writes both selected cells straight into the field, bypassing clicks, and asks IsLegalMove.
// Comparing BoardText before and after shows the check has no lasting effect on the cells.
bool Legal(TEngineRig& rig, int x1, int y1, int x2, int y2) {
    TGameField& f = rig.Field();
    f.FirstX = x1, f.FirstY = y1, f.SecondX = x2, f.SecondY = y2;
    const std::string before = BoardText(rig.Engine);
    const bool legal = rig.Engine.IsLegalMove();
    EXPECT_EQ(BoardText(rig.Engine), before) << "the check must leave the field as it was";
    return legal;
}

// A move is legal only between orthogonal neighbours of different kinds whose exchange completes a
// line.
TEST(LegalMove, EdgeCases) {
    TEngineRig rig;
    rig.Setup(EdgeCaseBoard());
    EXPECT_TRUE(Legal(rig, 1, 2, 2, 2));   // A, A, A in column 1
    EXPECT_TRUE(Legal(rig, 2, 2, 1, 2));   // either order
    EXPECT_FALSE(Legal(rig, 1, 2, 2, 3));  // diagonal neighbours
    EXPECT_FALSE(Legal(rig, 2, 2, 2, 3));  // same kind, never exchanged
    EXPECT_FALSE(Legal(rig, 1, 2, 1, 2));  // the same cell
    EXPECT_FALSE(Legal(rig, 1, 2, 3, 2));  // two cells apart
}

// A run of n cubes of A in row 5, and an A below the cell after it.
TBoard RunBoard(int n, int lineLength) {
    // For L = 3: n = 2 gives A A B in row 5 with an A at (3, 6), so exchanging (3, 5) and (3, 6)
    // yields A A A. With n = 1, (2, 5) keeps its checkerboard cube, and the exchange leaves a gap.
    TBoard b = CheckerBoard();
    for (int x = 1; x <= n; ++x) b = Put(b, x, 5, 'A');
    b = Put(b, lineLength, 5, 'B');
    return Put(b, lineLength, 6, 'A');
}

class LineLengths : public ::testing::TestWithParam<int> {};

// A run of L - 1 plus the exchanged A is a whole line and legal. A run of L - 2 leaves one cell
// short and is refused.
TEST_P(LineLengths, ExchangeNeedsAWholeLine) {
    const int L = GetParam();
    TEngineRig rig;
    rig.Setup(RunBoard(L - 1, L), 4, L);
    EXPECT_TRUE(Legal(rig, L, 5, L, 6));
    rig.Setup(RunBoard(L - 2, L), 4, L);
    EXPECT_FALSE(Legal(rig, L, 5, L, 6));
}

// Clicks the B and then the A below it and releases. The first vanish must list exactly the L
// cells of row 5, from left to right.
TEST_P(LineLengths, CutScoresByLength) {
    const int L = GetParam();
    TEngineRig rig;
    rig.Engine.Options.AutomaticSearchSecondMove = false;
    rig.Setup(RunBoard(L - 1, L), 4, L);
    rig.Click(L, 5);
    rig.Click(L, 6);
    rig.Release();
    const auto vanish = rig.View.Named("AnimateVanish");
    ASSERT_FALSE(vanish.empty());
    std::string expected = "AnimateVanish";
    // Builds " 1,5:A 2,5:A ..." for x from 1 to L, each cell as x,y:letter.
    for (int x = 1; x <= L; ++x) expected += (x == 1 ? " " : " ") + std::to_string(x) + ",5:A";
    EXPECT_EQ(vanish.front(), expected);
    EXPECT_GE(rig.Engine.GetScore(), L);  // L points for the line, maybe more from chains
}

// Lengths 2 to 10 run from the shortest line up to a run as wide as the 10-cell field.
INSTANTIATE_TEST_SUITE_P(Lengths, LineLengths, ::testing::Values(2, 3, 4, 5, 7, 10));

TEST(CutAtSelection, CrossListsItsCentreOnce) {
    TEngineRig rig;
    // Exchanging (5, 5) with (6, 5) makes a cross of A through (5, 5).
    rig.Setup(Rows(R"(
        CDCDCDCDCD
        DCDCDCDCDC
        CDCDCDCDCD
        DCDCDCDCDC
        CDAABACDCD
        DCDCACDCDC
        CDCDADCDCD
        DCDCDCDCDC
        CDCDCDCDCD
        DCDCDCDCDC
    )"));
    rig.Field().FirstX = 5, rig.Field().FirstY = 5, rig.Field().SecondX = 6,
    rig.Field().SecondY = 5;
    // SwapSelected and CutAtSelection are called directly, with no release, so nothing refills the
    // holes and the cut cells stay EmptyCell.
    rig.Engine.SwapSelected();
    rig.Engine.CutAtSelection();
    EXPECT_EQ(rig.View.Named("AnimateVanish").front(),
              "AnimateVanish 5,5:A 5,6:A 5,7:A 3,5:A 4,5:A");
    // Five cubes score 10 here.
    EXPECT_EQ(rig.Engine.GetScore(), 10);
    EXPECT_EQ(rig.Engine.State().Bombs, 1);  // five of one kind is longer than a line
    for (auto [x, y] : {std::pair{5, 5}, {5, 6}, {5, 7}, {3, 5}, {4, 5}})
        EXPECT_EQ(rig.Engine.GetCell(x, y), EmptyCell);
}

// Exchanging the B at (4, 4) and the A at (5, 4) puts A over the A, A in column 4 and B over the
// B, B in column 5. The line through the first selected cell is listed first.
TEST(CutAtSelection, LinesAtBothCellsFirstCellFirst) {
    TEngineRig rig;
    // Exchanging (4, 4) with (5, 4) makes a line of A down column 4 and of B down column 5.
    rig.Setup(Rows(R"(
        CDCDCDCDCD
        DCDCDCDCDC
        CDCDCDCDCD
        DCDBACDCDC
        CDCABDCDCD
        DCDABCDCDC
        CDCDCDCDCD
        DCDCDCDCDC
        CDCDCDCDCD
        DCDCDCDCDC
    )"));
    rig.Field().FirstX = 4, rig.Field().FirstY = 4, rig.Field().SecondX = 5,
    rig.Field().SecondY = 4;
    rig.Engine.SwapSelected();
    rig.Engine.CutAtSelection();
    EXPECT_EQ(rig.View.Named("AnimateVanish").front(),
              "AnimateVanish 4,4:A 4,5:A 4,6:A 5,4:B 5,5:B 5,6:B");
    // Six cubes in two lines score 12.
    EXPECT_EQ(rig.Engine.GetScore(), 12);
    EXPECT_EQ(rig.Engine.State().Bombs, 0);  // two lines of 3 of different kinds
}

// Unlike CutAtSelection, ScanLines lists the centre (5, 5) in both runs, the vertical run first.
TEST(ScanLines, CrossIsListedTwiceInTheChain) {
    TEngineRig rig;
    rig.Setup(Rows(R"(
        CDCDCDCDCD
        DCDCDCDCDC
        CDCDCDCDCD
        DCDCACDCDC
        CDCAAACDCD
        DCDCACDCDC
        CDCDCDCDCD
        DCDCDCDCDC
        CDCDCDCDCD
        DCDCDCDCDC
    )"));
    const TCubs lines = rig.Engine.ScanLines();
    EXPECT_EQ(CubsText(lines), "5,4:A 5,5:A 5,6:A 4,5:A 5,5:A 6,5:A");
    // OnCall runs on every logged view call. The score test limits the check to the first cut,
    // before any points were added.
    rig.View.OnCall = [&](const std::string& call) {
        if (call.rfind("AnimateVanish", 0) == 0 && rig.Engine.GetScore() == 0) {
            EXPECT_EQ(call, "AnimateVanish " + CubsText(lines));
        }
    };
    rig.Engine.ResolveChains();
    // At least 12 points, since lines formed by the refill may add more. The resolved field holds
    // no line.
    EXPECT_GE(rig.Engine.GetScore(), 12);
    EXPECT_TRUE(rig.Engine.ScanLines().empty());
}

// The vertical run in column 10 is listed before the horizontal run in row 1, and runs of 5 and 4
// are each listed whole, not as overlapping lines of 3.
TEST(ScanLines, FindsRunsAtTheEdgesAndLongRunsWhole) {
    TEngineRig rig;
    // A run from the left edge and one to the bottom edge.
    rig.Setup(Rows(R"(
        AAAACDCDCD
        DCDCDCDCDC
        CDCDCDCDCD
        DCDCDCDCDC
        CDCDCDCDCD
        DCDCDCDCDB
        CDCDCDCDCB
        DCDCDCDCDB
        CDCDCDCDCB
        DCDCDCDCDB
    )"));
    EXPECT_EQ(CubsText(rig.Engine.ScanLines()),
              "10,6:B 10,7:B 10,8:B 10,9:B 10,10:B 1,1:A 2,1:A 3,1:A 4,1:A");
}

// A first click plays WAV_CLICK and animates the selection. Clicking the same cube again redraws
// it, plays the click again, animates the deselection and clears FirstX.
TEST(Selection, ClickSameCubeTwiceDeselects) {
    TEngineRig rig;
    rig.Engine.Options.AutomaticSearchSecondMove = false;
    rig.Setup(CheckerBoard());
    rig.Click(3, 3);
    EXPECT_EQ(rig.View.Calls, (std::vector<std::string>{"Sound WAV_CLICK", "AnimateSelect 3,3"}));
    rig.ClearLogs();
    rig.Click(3, 3);
    EXPECT_EQ(rig.View.Calls,
              (std::vector<std::string>{"DrawCell 3,3", "Sound WAV_CLICK", "AnimateDeselect 3,3"}));
    // 0 stands for no selection, since field coordinates start at 1.
    EXPECT_EQ(rig.Engine.Field().FirstX, 0);
}

// (5, 3) is two cells from (3, 3), so it replaces the first selection instead of becoming the
// second. A release with no second cell exchanges nothing and counts as idle; with the release
// after the first click that makes two.
TEST(Selection, FarCubeBecomesTheNewFirstAndReleaseIsIdle) {
    TEngineRig rig;
    rig.Engine.Options.AutomaticSearchSecondMove = false;
    rig.Setup(CheckerBoard());
    rig.Click(3, 3);
    rig.Release();
    rig.ClearLogs();
    rig.Click(5, 3);
    EXPECT_EQ(rig.View.Calls,
              (std::vector<std::string>{"DrawCell 3,3", "AnimateReselect 3,3 5,3"}));
    EXPECT_EQ(rig.Engine.Field().FirstX, 5);
    EXPECT_EQ(rig.Engine.Field().SecondX, 0);
    rig.Release();
    EXPECT_EQ(rig.View.Count("AnimateSwap"), 0);
    EXPECT_EQ(rig.Engine.IdleClicks(), 2);
}

// The starting score is 2. Releases 1 to 10 are free, the 11th and 12th each take a point, and the
// 13th finds 0 and keeps it there.
TEST(Selection, IdleReleasesCostAPointFromTheEleventh) {
    TEngineRig rig;
    rig.Setup(CheckerBoard(), 4, 3, gsClassical, 0, 2);
    const int expected[] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0, 0};
    for (int i = 0; i < 13; ++i) {
        rig.Release();
        EXPECT_EQ(rig.Engine.GetScore(), expected[i]) << "release " << i + 1;
    }
}

// With automatic search, a first click on a cube that has exactly one legal partner takes that
// partner as the second cell at once, with no sound, and the release then exchanges the pair.
TEST(Selection, AutomaticSearchWithOnePartnerMovesInOneClick) {
    TEngineRig rig;
    rig.Engine.Options.AutomaticSearchSecondMove = true;
    // (3, 9) has one partner: (3, 8), which makes A A A across row 8.
    rig.Setup(Rows(R"(
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        AACDEFCDEF
        CDAFCDEFCD
        EFCDEFCDEF
    )"),
              6);
    ASSERT_TRUE(rig.Engine.ScanLines().empty());
    rig.Click(3, 9);
    EXPECT_EQ(rig.Engine.Field().SecondX, 3);
    EXPECT_EQ(rig.Engine.Field().SecondY, 8);
    EXPECT_EQ(rig.View.Named("AnimateSelect"), (std::vector<std::string>{"AnimateSelect 3,8"}));
    EXPECT_TRUE(rig.Sounds.Played.empty());
    rig.Release();
    EXPECT_EQ(rig.View.Named("AnimateSwap").front(), "AnimateSwap 3,9 3,8");
    // A release that exchanges is not counted as idle.
    EXPECT_EQ(rig.Engine.IdleClicks(), 0);
}

// Two legal partners leave the search no choice: it plays WAV_YES, leaves SecondX at 0 and lets
// the player's second click decide.
TEST(Selection, AutomaticSearchWithTwoPartnersSaysYes) {
    TEngineRig rig;
    rig.Engine.Options.AutomaticSearchSecondMove = true;
    // (5, 5) up makes B B B across row 4, down makes it across row 6.
    rig.Setup(Rows(R"(
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFBBEFCDEF
        CDEFBDEFCD
        EFBBEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
    )"),
              6);
    ASSERT_TRUE(rig.Engine.ScanLines().empty());
    rig.Click(5, 5);
    EXPECT_EQ(rig.Sounds.Played, (std::vector<std::string>{"WAV_YES"}));
    EXPECT_EQ(rig.Engine.Field().SecondX, 0);
    EXPECT_EQ(rig.View.Named("AnimateSelect"), (std::vector<std::string>{"AnimateSelect 5,5"}));
    rig.Click(5, 6);
    rig.Release();
    EXPECT_EQ(rig.View.Named("AnimateSwap").front(), "AnimateSwap 5,5 5,6");
}

// With no bombs in stock, FireBombAt changes neither the selection nor the view.
TEST(Selection, BombWithoutBombsNeverSelects) {
    TEngineRig rig;
    rig.Setup(CheckerBoard());
    rig.Engine.FireBombAt(4, 4);
    EXPECT_EQ(rig.Engine.Field().FirstX, 0);
    EXPECT_TRUE(rig.View.Calls.empty());  // no bombs: nothing at all
}

TEST(Selection, CellsOutsideTheFieldAreIgnored) {
    TEngineRig rig;
    rig.Setup(CheckerBoard());
    rig.State().Bombs = 2;
    // Renew makes the two bombs set through State() count as the engine's own; the Integrity test
    // shows such a change undone without it.
    TEngineTestAccess::Renew(rig.Engine);
    for (auto [x, y] : {std::pair{0, 5}, {11, 5}, {5, 0}, {5, 11}}) {
        rig.Click(x, y);
        rig.Engine.FireBombAt(x, y);
        EXPECT_EQ(rig.Engine.Field().FirstX, 0) << x << ',' << y;
    }
    // Clicks and bombs outside 1..10 select nothing, spend no bomb and reach no view call.
    EXPECT_EQ(rig.Engine.State().Bombs, 2);
    EXPECT_TRUE(rig.View.Calls.empty());
}

// Both with no game at all and with the shell reporting Paused, clicks select nothing and releases
// count no idle click.
TEST(Selection, IgnoredWhilePausedOrWithoutGame) {
    TEngineRig rig;
    rig.Click(1, 1);
    rig.Release();
    EXPECT_EQ(rig.Engine.IdleClicks(), 0);
    rig.Setup(CheckerBoard());
    rig.Shell.Paused = true;
    rig.Click(1, 1);
    rig.Release();
    EXPECT_EQ(rig.Engine.Field().FirstX, 0);
    EXPECT_EQ(rig.Engine.IdleClicks(), 0);
}

TEST(Move, RunsItsStepsInOrder) {
    TEngineRig rig;
    rig.Engine.Options.AutomaticSearchSecondMove = false;
    rig.Setup(EdgeCaseBoard());
    rig.Click(1, 2);
    rig.Click(2, 2);
    rig.ClearLogs();
    rig.Release();
    std::vector<std::string> c;
    for (const auto& call : rig.View.Calls)
        if (call.rfind("Animate", 0) == 0 || call.rfind("Sound", 0) == 0 ||
            call == "DrawSelectedPair")
            c.push_back(call.substr(0, 40));
    // Keeps only animations, sounds and DrawSelectedPair, cut to 40 characters. At least nine must
    // remain: six fixed steps and three shift passes.
    ASSERT_GE(c.size(), 9u);
    // The gap in column 1 (rows 1..3) takes three passes from the top.
    const std::vector<std::string> expected = {"Sound WAV_CHANGE",
                                               "AnimateSwap 1,2 2,2",
                                               "DrawSelectedPair",
                                               "Sound WAV_HIDE",
                                               "AnimateVanish 1,1:A 1,2:A 1,3:A",
                                               "Sound WAV_BONUS"};
    EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + 6), expected);
    for (std::size_t i = 6; i < 9; ++i)
        EXPECT_EQ(c[i].substr(0, 26), "AnimateShiftIn 0 holes 1,3") << i;
    EXPECT_FALSE(rig.Engine.MoveInProgress());
    EXPECT_EQ(rig.Engine.Field().FirstX, 0);
    EXPECT_TRUE(rig.Engine.ScanLines().empty());
    // After the move every cell holds a kind again and no line remains.
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y) EXPECT_NE(rig.Engine.GetCell(x, y), EmptyCell);
}

// OnCall fires inside the swap animation while the move runs. A click, a release, Shuffle and
// BuyBomb made then must do nothing: no rotation, no message box, and the selection ends cleared
// by the move itself.
TEST(Move, ClicksDuringTheMoveAreShutOut) {
    TEngineRig rig;
    rig.Engine.Options.AutomaticSearchSecondMove = false;
    rig.Setup(EdgeCaseBoard());
    rig.Click(1, 2);
    rig.Click(2, 2);
    bool tried = false;
    rig.View.OnCall = [&](const std::string& call) {
        if (call.rfind("AnimateSwap", 0) == 0) {
            EXPECT_TRUE(rig.Engine.MoveInProgress());
            rig.Click(7, 7);
            rig.Release();
            rig.Engine.Shuffle();
            rig.Engine.BuyBomb();
            tried = true;
        }
    };
    rig.Release();
    EXPECT_TRUE(rig.View.Named("AnimateRotate").empty());
    EXPECT_TRUE(tried);
    EXPECT_EQ(rig.Engine.Field().FirstX, 0);
    EXPECT_TRUE(rig.Shell.Boxes.empty());
}

// EndGame is called from inside each of three animations in turn. The move must stop there and
// leave no busy flag, field or message box behind.
TEST(Move, GameEndedDuringAnAnimationStopsTheMove) {
    for (const char* when : {"AnimateSwap", "AnimateVanish", "AnimateShiftIn"}) {
        TEngineRig rig;
        rig.Engine.Options.AutomaticSearchSecondMove = false;
        rig.Setup(EdgeCaseBoard());
        rig.Click(1, 2);
        rig.Click(2, 2);
        bool ended = false;
        rig.View.OnCall = [&](const std::string& call) {
            if (!ended && call.rfind(when, 0) == 0) {
                ended = true;
                rig.Engine.EndGame();
            }
        };
        rig.Release();
        EXPECT_TRUE(ended) << when;
        EXPECT_FALSE(rig.Engine.State().GameRunning) << when;
        EXPECT_FALSE(rig.Engine.Field().Exists()) << when;
        EXPECT_FALSE(rig.Engine.MoveInProgress()) << when;
        EXPECT_TRUE(rig.Shell.Boxes.empty()) << when;
    }
}

// Inside the vanish, the game is ended and a new one is started with shift-in mode 2. The old move
// must leave the new field alone, so it holds no line and only kinds 0 to 3.
TEST(Move, NewGameStartedDuringAnAnimationTakesOver) {
    TEngineRig rig;
    rig.Engine.Options.AutomaticSearchSecondMove = false;
    rig.Engine.Options.WhatShowNewField = 2;
    rig.Setup(EdgeCaseBoard());
    rig.Click(1, 2);
    rig.Click(2, 2);
    bool started = false;
    rig.View.OnCall = [&](const std::string& call) {
        if (!started && call.rfind("AnimateVanish", 0) == 0) {
            started = true;
            rig.Engine.EndGame();
            rig.Engine.StartNewGame();
        }
    };
    rig.Release();
    EXPECT_TRUE(rig.Engine.State().GameRunning);
    EXPECT_FALSE(rig.Engine.MoveInProgress());
    EXPECT_TRUE(rig.Engine.ScanLines().empty());
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y) EXPECT_LT(rig.Engine.GetCell(x, y), 4);
}

}  // namespace
}  // namespace brikolo
