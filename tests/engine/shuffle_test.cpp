/*
 * Tests shuffling and the dead field. Shuffle charges a cost tied to the level, asks first unless
 * told not to, deselects and rewinds the bonus step. It then turns columns, rows or both
 * diagonals' lines by the WhatMixToLines pattern through RotateColumn and RotateRow, whose
 * direction follows the line's parity. The view's recorded calls show which lines turned and in
 * what order, and the field seen at each call shows that the animation comes before the model
 * change. CheckNoMoves, AnyMoveLeft and TryExchange are tested on fields with one move or none.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/engine/fakes.h"

namespace brikolo {
namespace {

// Classical level 0, whose threshold the level-up tests put at 14000, costs 140; the other cases
// cost 120 or 100.
TEST(Shuffle, CostFollowsTheThreshold) {
    struct Case {
        int style, level, cost;
    } cases[] = {{gsClassical, 0, 140},
                 {gsClassical, 8, 100},
                 {gsBig, 0, 120},
                 {gsBig, 17, 100},
                 {gsCustom, 0, 100}};
    for (const Case& c : cases) {
        TEngineRig rig;
        rig.Setup(DeadBoard(), 4, 3, c.style, c.level, 1000);
        rig.State().Threshold =
            rig.Engine.Tables
                .ForStyle(static_cast<std::uint8_t>(c.style))[static_cast<std::size_t>(c.level)]
                .Threshold;
        EXPECT_EQ(rig.Engine.MixCost(), c.cost) << c.style << '/' << c.level;
        rig.Engine.Options.WhatMixToLines = 0;
        rig.Engine.Shuffle();
        // Shuffle asks first with a yes/no warning whose text names the cost between spaces.
        ASSERT_FALSE(rig.Shell.Boxes.empty());
        EXPECT_EQ(rig.Shell.Boxes[0].Kind, TMsgKind::Warning);
        EXPECT_EQ(rig.Shell.Boxes[0].Buttons, mbYes | mbNo);
        EXPECT_NE(rig.Shell.Boxes[0].Text.find(" " + std::to_string(c.cost) + " "),
                  std::string::npos);
    }
}

// A line of ten returns to its start after ten turns in either direction.
TEST(Shuffle, TenTurnsBringALineBack) {
    TEngineRig rig;
    rig.Setup(Filler(), 6);
    const TBoard start = rig.Board();
    rig.Engine.RotateColumn(1);
    TBoard after = rig.Board();
    EXPECT_EQ(after[0][0], start[9][0]);  // odd columns turn down
    EXPECT_EQ(after[1][0], start[0][0]);
    for (int i = 0; i < 9; ++i) rig.Engine.RotateColumn(1);
    EXPECT_EQ(rig.Board(), start);
    rig.Engine.RotateColumn(2);
    after = rig.Board();
    EXPECT_EQ(after[9][1], start[0][1]);  // even columns turn up
    EXPECT_EQ(after[0][1], start[1][1]);
    for (int i = 0; i < 9; ++i) rig.Engine.RotateColumn(2);
    // Column 2 has now had ten turns, and row 7 gets ten, so the board is back at its start.
    for (int i = 0; i < 10; ++i) rig.Engine.RotateRow(7);
    EXPECT_EQ(rig.Board(), start);
    EXPECT_EQ(rig.View.Named("AnimateRotateColumn 1").front(), "AnimateRotateColumn 1 down");
    EXPECT_EQ(rig.View.Named("AnimateRotateColumn 2").front(), "AnimateRotateColumn 2 up");
    EXPECT_EQ(rig.View.Named("AnimateRotateRow 7").front(), "AnimateRotateRow 7 right");
}

// Odd row 3 turns right, moving its last letter to the front; even row 4 turns left.
TEST(Shuffle, RowsTurnByParity) {
    TEngineRig rig;
    rig.Setup(Filler(), 6);
    const TBoard start = rig.Board();
    rig.Engine.RotateRow(3);
    rig.Engine.RotateRow(4);
    const TBoard after = rig.Board();
    EXPECT_EQ(after[2], start[2].substr(9) + start[2].substr(0, 9));  // right
    EXPECT_EQ(after[3], start[3].substr(1) + start[3].substr(0, 1));  // left
    // The animation comes before the model turns.
    std::string seen;
    for (const auto& row : start) seen += row + '\n';
    seen.pop_back();
    // FieldAtCall[0] is the field at row 3's animation, and it still equals the start.
    EXPECT_EQ(rig.View.FieldAtCall[0], seen);
}

// Counts AnimateRotate calls by the text between that 13-letter prefix and the last space, so
// "AnimateRotateColumn 1 down" counts under "Column 1".
std::map<std::string, int> Turns(const TFakeView& v) {
    std::map<std::string, int> n;
    for (const auto& c : v.Calls)
        if (c.rfind("AnimateRotate", 0) == 0) ++n[c.substr(13, c.rfind(' ') - 13)];
    return n;
}

TEST(Shuffle, PatternsTurnTheRightLines) {
    for (int pattern = 0; pattern <= 7; ++pattern) {
        TEngineRig rig;
        rig.Setup(DeadBoard(), 4, 3, gsClassical, 0, 5000);
        TEngineTestAccess::DontAskMix(rig.Engine) = true;
        rig.Engine.Options.WhatMixToLines = pattern;
        rig.Engine.Shuffle();
        const auto turns = Turns(rig.View);
        const bool columns = pattern == 0 || pattern == 2 || pattern == 3;
        const bool rows = pattern == 1 || pattern == 2 || pattern == 3;
        const bool diagonal = pattern >= 4;
        for (int i = 1; i <= 10; ++i) {
            const int c = turns.count("Column " + std::to_string(i))
                              ? turns.at("Column " + std::to_string(i))
                              : 0;
            const int r =
                turns.count("Row " + std::to_string(i)) ? turns.at("Row " + std::to_string(i)) : 0;
            if (diagonal) {
                EXPECT_EQ(c, 1) << pattern;
                EXPECT_EQ(r, 1) << pattern;
            } else {
                EXPECT_EQ(c >= 1 && c <= 10, columns) << pattern << " column " << i;
                EXPECT_EQ(r >= 1 && r <= 10, rows) << pattern << " row " << i;
            }
        }
        int mixes = 0;
        for (const auto& s : rig.Sounds.Played) mixes += s == "WAV_MIX";
        EXPECT_EQ(mixes, pattern == 2 || pattern == 3 ? 20 : 10) << pattern;
        // After shuffling, ScanLines finds nothing and no move is running.
        EXPECT_TRUE(rig.Engine.ScanLines().empty());
        EXPECT_FALSE(rig.Engine.MoveInProgress());
    }
}

// Each diagonal pattern starts at its own corner; pattern 5, for example, starts with column 1
// down, then row 10 left.
TEST(Shuffle, DiagonalsStartAtTheirCorner) {
    const std::pair<int, const char*> starts[] = {
        {4, "AnimateRotateColumn 1 down|AnimateRotateRow 1 right"},
        {5, "AnimateRotateColumn 1 down|AnimateRotateRow 10 left"},
        {6, "AnimateRotateColumn 10 up|AnimateRotateRow 10 left"},
        {7, "AnimateRotateColumn 10 up|AnimateRotateRow 1 right"}};
    for (auto [pattern, first] : starts) {
        TEngineRig rig;
        rig.Setup(DeadBoard(), 4, 3, gsClassical, 0, 5000);
        TEngineTestAccess::DontAskMix(rig.Engine) = true;
        rig.Engine.Options.WhatMixToLines = pattern;
        rig.Engine.Shuffle();
        const auto rot = rig.View.Named("AnimateRotate");
        ASSERT_GE(rot.size(), 2u);
        EXPECT_EQ(rot[0] + "|" + rot[1], first);
    }
}

// Answering No leaves the score alone and turns nothing, but the ticked reminder is kept. The
// second Shuffle then asks nothing and charges 140 against a score of 100, which is clamped to 0
// before any line turns.
TEST(Shuffle, QuestionAndReminder) {
    TEngineRig rig;
    rig.Setup(DeadBoard(), 4, 3, gsClassical, 0, 100);
    rig.Shell.Answer = mrNo;
    rig.Shell.TickReminder = true;
    rig.Engine.Shuffle();
    EXPECT_EQ(rig.Engine.GetScore(), 100);
    EXPECT_TRUE(rig.View.Named("AnimateRotate").empty());
    EXPECT_TRUE(TEngineTestAccess::DontAskMix(rig.Engine));  // kept whatever the answer
    rig.ClearLogs();
    int scoreWhileTurning = -1;
    rig.View.OnCall = [&](const std::string& call) {
        if (scoreWhileTurning < 0 && call.rfind("AnimateRotate", 0) == 0)
            scoreWhileTurning = rig.Engine.GetScore();
    };
    rig.Engine.Shuffle();  // no question now, and paid all the same: 100 - 140 is 0
    for (const auto& box : rig.Shell.Boxes) EXPECT_FALSE(box.Reminder);
    EXPECT_EQ(scoreWhileTurning, 0);
}

// With (2,2) selected and the bonus step at 3, Shuffle clicks, deselects, resets the step to 0 and
// keeps the same chain; in easy mode the step stays at 3.
TEST(Shuffle, DeselectsAndRewindsTheBonus) {
    TEngineRig rig;
    rig.Setup(DeadBoard(), 4, 3, gsClassical, 0, 1000);
    TEngineTestAccess::DontAskMix(rig.Engine) = true;
    rig.Field().FirstX = 2, rig.Field().FirstY = 2;
    TEngineTestAccess::StepIndex(rig.Engine) = 3;
    const TBonusChain chain = rig.Engine.BonusChain();
    rig.Engine.Shuffle();
    EXPECT_EQ(rig.View.Calls[1], "Sound WAV_CLICK");
    EXPECT_EQ(rig.View.Calls[2], "AnimateDeselect 2,2");
    EXPECT_EQ(rig.Engine.Field().FirstX, 0);
    EXPECT_EQ(rig.Engine.BonusStepIndex(), 0);
    EXPECT_EQ(rig.Engine.BonusChain(), chain);  // the same chain, from its start

    TEngineRig easy;
    easy.Setup(DeadBoard(), 4, 3, gsClassical, 0, 1000);
    TEngineTestAccess::DontAskMix(easy.Engine) = true;
    easy.Engine.Options.DefaultEasyGame = true;
    TEngineTestAccess::StepIndex(easy.Engine) = 3;
    easy.Engine.Shuffle();
    EXPECT_EQ(easy.Engine.BonusStepIndex(), 3);
}

// While the first column turns, the hook ends the game and then either starts a new one or loads a
// saved checkerboard game; the turn already under way must not change the new field in either
// case.
TEST(Shuffle, GameReplacedWhileALineTurnsKeepsItsField) {
    TEngineRig keeper;
    keeper.Setup(CheckerBoard(), 4, 3, gsClassical, 0, 500);
    const std::string saved = keeper.Engine.SaveGameBytes().value();
    for (const bool load : {false, true}) {
        TEngineRig rig;
        rig.Engine.Options.WhatShowNewField = 0;
        rig.Engine.Options.WhatMixToLines = 0;  // columns only
        rig.Setup(DeadBoard(), 4, 3, gsClassical, 0, 1000);
        TEngineTestAccess::DontAskMix(rig.Engine) = true;
        std::string fieldAfter;
        rig.View.OnCall = [&](const std::string& call) {
            // Only the first column animation triggers the replacement; fieldAfter being set
            // blocks any repeat.
            if (!fieldAfter.empty() || call.rfind("AnimateRotateColumn", 0) != 0) return;
            // The game the player turns to while the column turns.
            rig.Engine.EndGame();
            std::istringstream in(saved);
            if (load)
                rig.Engine.LoadGameBytes(in, "saved.sav");
            else
                rig.Engine.StartNewGame();
            fieldAfter = BoardText(rig.Engine);
        };
        rig.Engine.Shuffle();
        ASSERT_FALSE(fieldAfter.empty()) << load;
        ASSERT_TRUE(rig.Engine.State().GameRunning) << load;
        EXPECT_EQ(BoardText(rig.Engine), fieldAfter) << load << ": the old turn reached it";
        EXPECT_FALSE(rig.Engine.MoveInProgress()) << load;
    }
}

// With bombs, the dead-field warning mentions them and offers OK and Help. With none, the bombs
// are left out, and answering Help opens IDH_NO_MOVES while the game keeps running.
TEST(DeadField, MessageDependsOnBombs) {
    TEngineRig rig;
    rig.Setup(DeadBoard(), 4);
    ASSERT_FALSE(rig.Engine.AnyMoveLeft());
    rig.State().Bombs = 2;
    TEngineTestAccess::Renew(rig.Engine);
    rig.Engine.CheckNoMoves();
    ASSERT_EQ(rig.Shell.Boxes.size(), 1u);
    EXPECT_EQ(rig.Shell.Boxes[0].Kind, TMsgKind::Warning);
    EXPECT_EQ(rig.Shell.Boxes[0].Buttons, mbOK | mbHelp);
    EXPECT_EQ(rig.Shell.Boxes[0].Text,
              "На игровом поле ходов больше нет.\r\rВы можете закончить игру, попытаться "
              "перемешать кубики или использовать имеющиеся у Вас в наличии бомбы.");
    rig.State().Bombs = 0;
    TEngineTestAccess::Renew(rig.Engine);
    rig.Shell.Answer = mrHelp;
    rig.Engine.CheckNoMoves();
    EXPECT_EQ(rig.Shell.Boxes[1].Text,
              "На игровом поле ходов больше нет.\r\rВы можете закончить игру или попытаться "
              "перемешать кубики.");
    EXPECT_EQ(rig.Shell.Calls.back(), "Help IDH_NO_MOVES");
    EXPECT_TRUE(rig.Engine.State().GameRunning);
}

TEST(DeadField, TextsComeFromTheLanguage) {
    TEngineRig rig;
    rig.Setup(DeadBoard(), 4);
    rig.Shell.Texts["MovesMoreNo"] = "No moves.";
    rig.Shell.Texts["MovesMoreNo_BombNo"] = "Shuffle or end.";
    rig.Engine.CheckNoMoves();
    // The two language texts are joined by two carriage returns.
    EXPECT_EQ(rig.Shell.Boxes.at(0).Text, "No moves.\r\rShuffle or end.");
}

TEST(DeadField, OneMoveInTheCornerKeepsTheFieldAlive) {
    TEngineRig rig;
    // Only (10, 10) with (10, 9) makes a line: A A A across row 10.
    const TBoard b = Rows(R"(
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCA
        EFCDEFCAAF
    )");
    rig.Setup(b, 6);
    EXPECT_TRUE(rig.Engine.AnyMoveLeft());
    // The one exchange that makes a line returns 2; the exchange with (11,10), outside the board,
    // returns 0, and neither call changes the board.
    EXPECT_EQ(rig.Engine.TryExchange(10, 10, 10, 9), 2);
    EXPECT_EQ(rig.Engine.TryExchange(10, 10, 11, 10), 0);
    EXPECT_EQ(rig.Board(), b);
    rig.SetBoard(Put(b, 10, 9, 'B'));  // and now nothing does
    EXPECT_FALSE(rig.Engine.AnyMoveLeft());
}

}  // namespace
}  // namespace brikolo
