/*
 * Checks the engine's field and game-state rules through a TEngineRig, which bundles the engine
 * with fakes that log every view and shell call. Tests read cells with GetCell and write them with
 * SetCell, start or end games with StartNewGame and EndGame, and then compare the resulting state
 * and the order of the logged calls. Level tables, custom settings and the integrity check are
 * covered too; VerifyIntegrity is expected to put back values changed from outside and to mark the
 * game as cheated.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/engine/fakes.h"

namespace brikolo {
namespace {

// Field coordinates run 1 to 10 on each axis, so 0 and 11 lie one step outside. Before Setup no
// field exists, so even the centre (5, 5) reads EmptyCell.
TEST(Field, ReadsOutsideTheFieldAreEmpty) {
    TEngineRig rig;
    for (auto [x, y] : {std::pair{5, 5}, {0, 5}, {11, 5}, {5, 0}, {5, 11}})
        EXPECT_EQ(rig.Engine.GetCell(x, y), EmptyCell) << "no field " << x << ',' << y;
    // Once a field exists, inner cells read real kinds (2 at (1, 1) of CheckerBoard), while the
    // border cells still read EmptyCell.
    rig.Setup(CheckerBoard());
    EXPECT_EQ(rig.Engine.GetCell(1, 1), 2);
    for (auto [x, y] : {std::pair{0, 5}, {11, 5}, {5, 0}, {5, 11}})
        EXPECT_EQ(rig.Engine.GetCell(x, y), EmptyCell) << x << ',' << y;
}

TEST(Field, WritesKeepToTheLevelsKinds) {
    TEngineRig rig;
    // The second Setup argument is the kind count, so the legal kinds here are 0 to 3.
    rig.Setup(CheckerBoard(), 4);
    // Kind 4 is one past the last kind, so the write is dropped and (3, 3) keeps its 2.
    rig.Engine.SetCell(3, 3, 4);
    EXPECT_EQ(rig.Engine.GetCell(3, 3), 2);
    rig.Engine.SetCell(3, 3, 1);
    EXPECT_EQ(rig.Engine.GetCell(3, 3), 1);
    // EmptyCell is accepted as a write even though it is not one of the level's kinds.
    rig.Engine.SetCell(3, 3, EmptyCell);
    EXPECT_EQ(rig.Engine.GetCell(3, 3), EmptyCell);
    rig.Engine.SetCell(11, 3, 1);  // ignored, no crash
    // With the field freed, a write does not bring it back: Exists stays false and Width stays 0.
    rig.Engine.FreeField();
    rig.Engine.SetCell(3, 3, 1);
    EXPECT_FALSE(rig.Engine.Field().Exists());
    EXPECT_EQ(rig.Engine.Field().Width, 0);
}

// Each table's size is its level count: 9 classical, 18 big and 1 custom, the same LevelCount
// values NewGameStart expects.
TEST(LevelTables, HoldTheStylesLevels) {
    const TLevelTables t = BuildLevelTables();
    ASSERT_EQ(t.ClassicalLevels.size(), 9u);
    ASSERT_EQ(t.BigLevels.size(), 18u);
    ASSERT_EQ(t.CustomLevels.size(), 1u);
    // Thresholds fall level by level. The last one, 9999999, is also the threshold the custom
    // style starts with in NewGameStart.
    const int classical[9] = {14000, 12000, 10000, 8000, 6000, 4000, 3000, 2000, 9999999};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(t.ClassicalLevels[static_cast<std::size_t>(i)].Threshold, classical[i]);
        // Kinds grow by one per level: 4 at index 0 up to 12 at index 8.
        EXPECT_EQ(t.ClassicalLevels[static_cast<std::size_t>(i)].Kinds, i + 4);
        EXPECT_EQ(t.ClassicalLevels[static_cast<std::size_t>(i)].LineLength, 3);
        EXPECT_EQ(t.ClassicalLevels[static_cast<std::size_t>(i)].Direction, ndTop);
    }
    // Levels 8 and 9 of the big game: right, then left.
    EXPECT_EQ(t.BigLevels[7].Direction, ndRight);
    EXPECT_EQ(t.BigLevels[8].Direction, ndLeft);
    // Index 9, the tenth big level, uses ndSamePlace, and index 1 raises the line length to 6 from
    // the 5 the style starts with.
    EXPECT_EQ(t.BigLevels[9].Direction, ndSamePlace);
    EXPECT_EQ(t.BigLevels[1].LineLength, 6);
    EXPECT_EQ(t.BigLevels[17].Threshold, 9999999);
    EXPECT_EQ(t.BigLevels[17].Kinds, 12);
    // CubeSet is -1 for every level of all three tables.
    for (const auto* table : {&t.ClassicalLevels, &t.BigLevels, &t.CustomLevels})
        for (const TOneGame& g : *table) EXPECT_EQ(g.CubeSet, -1);
}

// Level-0 values that StartNewGame must load for one style: kind count, line length, threshold and
// level count.
struct NewGameCase {
    int style;
    int kinds, lineLength, threshold, levelCount;
};

class NewGameStart : public ::testing::TestWithParam<NewGameCase> {};

TEST_P(NewGameStart, FirstLevelOfTheStyle) {
    const NewGameCase c = GetParam();
    TEngineRig rig;
    // The custom level is preset to 12 kinds and line length 10, so the gsCustom case can be told
    // apart from the built-in levels. The other styles must ignore these values.
    rig.Engine.Tables.CustomLevels[0].Kinds = 12;
    rig.Engine.Tables.CustomLevels[0].LineLength = 10;
    rig.Engine.Options.TypeGame = c.style;
    rig.Engine.Options.WhatShowNewField = 0;
    rig.Engine.StartNewGame();
    const TGameState& s = rig.Engine.State();
    EXPECT_TRUE(s.GameRunning);
    EXPECT_EQ(s.Level, 0);
    EXPECT_EQ(s.Style, c.style);
    EXPECT_EQ(s.Kinds, c.kinds);
    EXPECT_EQ(s.LineLength, c.lineLength);
    EXPECT_EQ(s.Threshold, c.threshold);
    EXPECT_EQ(s.LevelCount, c.levelCount);
    EXPECT_EQ(s.Bombs, 0);
    EXPECT_EQ(s.Direction, ndTop);
    // A fresh game is left paused, as the shell fake records.
    EXPECT_TRUE(rig.Shell.Paused);
    // Every dealt cell holds a kind below the level's count; for the big style that means only
    // kinds 0 and 1.
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y) EXPECT_LT(rig.Engine.GetCell(x, y), c.kinds);
}

// The big style starts with line length 5 while BigLevels[1] has 6, so each level carries its own
// line length.
INSTANTIATE_TEST_SUITE_P(Styles, NewGameStart,
                         ::testing::Values(NewGameCase{gsClassical, 4, 3, 14000, 9},
                                           NewGameCase{gsBig, 2, 5, 12000, 18},
                                           NewGameCase{gsCustom, 12, 10, 9999999, 1}));

// Finds StartNewGame's view calls by name prefix and requires each step to come after the one
// before it. The view log must end with PauseGame, and the shell log must start with
// UpdateMenuStates.
TEST(NewGame, StepsRunInOrder) {
    TEngineRig rig;
    rig.Engine.Options.WhatShowNewField = 0;
    rig.Engine.StartNewGame();
    const auto& calls = rig.View.Calls;
    // Returns the index of the first call whose text starts with name, or -1. A missing later step
    // therefore gives -1 and fails the comparison with the step before it.
    auto at = [&](const std::string& name) {
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].rfind(name, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(at("ReloadSkin"), 0);
    EXPECT_LT(at("ReloadSkin"), at("PrepareScoreDisplay"));
    EXPECT_LT(at("PrepareScoreDisplay"), at("DrawField"));
    EXPECT_LT(at("DrawField"), at("RefreshSidePanel"));
    EXPECT_LT(at("RefreshSidePanel"), at("StartGameTimers"));
    EXPECT_EQ(calls.back(), "PauseGame");
    EXPECT_EQ(rig.Shell.Calls.front(), "UpdateMenuStates");
    // After the start, no move is running and the field holds no line.
    EXPECT_FALSE(rig.Engine.MoveInProgress());
    EXPECT_TRUE(rig.Engine.ScanLines().empty());
}

TEST(NewGame, LinesOfTheDealtFieldAreCutAndScored) {
    // Seeds are tried until the first deal holds a line; its points must count.
    bool seen = false;
    // Each seed builds a fresh rig with its own random deal. The loop stops at the first seed
    // whose deal gets cut, and the test fails if none of seeds 1 to 39 gives one.
    for (std::uint64_t seed = 1; seed < 40 && !seen; ++seed) {
        TEngineRig rig(seed);
        rig.Engine.Options.WhatShowNewField = 0;
        rig.Engine.StartNewGame();
        // A vanish during StartNewGame means the dealt field held a line. The cut must score,
        // leave no line behind and count no idle clicks.
        if (rig.View.Count("AnimateVanish") == 0) continue;
        seen = true;
        EXPECT_GT(rig.Engine.GetScore(), 0);
        EXPECT_TRUE(rig.Engine.ScanLines().empty());
        EXPECT_EQ(rig.Engine.IdleClicks(), 0);
    }
    EXPECT_TRUE(seen);
}

// Modes 1 to 5 map to one AnimateAppear call, or to ten AnimateShiftIn calls whose direction
// argument runs 0 to 3.
TEST(NewGame, WaysOfShowingTheField) {
    struct Case {
        int mode;
        const char* call;
        int calls;
    } cases[] = {{1, "AnimateAppear", 1},
                 {2, "AnimateShiftIn 0", 10},
                 {3, "AnimateShiftIn 1", 10},
                 {4, "AnimateShiftIn 2", 10},
                 {5, "AnimateShiftIn 3", 10}};
    for (const Case& c : cases) {
        TEngineRig rig;
        rig.Engine.Options.WhatShowNewField = c.mode;
        rig.Engine.StartNewGame();
        // The dealing animations come before the first chain cut.
        int dealt = 0;
        // Counting stops at the first AnimateVanish, so shifts that refill holes after a cut of
        // the dealt field are not counted as dealing.
        for (const auto& call : rig.View.Calls) {
            if (call.rfind("AnimateVanish", 0) == 0) break;
            if (call.rfind(c.call, 0) == 0) ++dealt;
        }
        EXPECT_EQ(dealt, c.calls) << c.mode;
    }
    TEngineRig rig;
    rig.Engine.Options.WhatShowNewField = 1;
    rig.Engine.StartNewGame();
    // The appear call's cell list starts at (1, 1).
    const std::string appear = rig.View.Named("AnimateAppear").front();
    EXPECT_EQ(appear.rfind("AnimateAppear 1,1:", 0), 0u);
    EXPECT_NE(appear.find(" 1,2:"), std::string::npos);  // rows inner
}

// Mode 6 draws one of the six ways for each game, so over 40 games every way, including the plain
// DrawField, must show up at least once.
TEST(NewGame, RandomWayIsDrawnForEveryGame) {
    TEngineRig rig;
    rig.Engine.Options.WhatShowNewField = 6;
    std::set<std::string> ways;
    for (int i = 0; i < 40; ++i) {
        // Logs are cleared per game, so the search finds this game's RefreshSidePanel.
        rig.ClearLogs();
        rig.Engine.StartNewGame();
        // The call right after the side panel is the way the field was shown.
        const auto& calls = rig.View.Calls;
        for (std::size_t k = 0; k + 1 < calls.size(); ++k)
            if (calls[k] == "RefreshSidePanel") {
                // Sixteen characters cut the appear call down to "AnimateAppear 1," and keep the
                // shift's direction digit ("AnimateShiftIn 0" is exactly 16), so each way is one
                // set entry.
                ways.insert(calls[k + 1].substr(0, 16));
                break;
            }
    }
    EXPECT_EQ(ways,
              (std::set<std::string>{"DrawField", "AnimateAppear 1,", "AnimateShiftIn 0",
                                     "AnimateShiftIn 1", "AnimateShiftIn 2", "AnimateShiftIn 3"}));
}

TEST(EndGame, ReturnsToNoGame) {
    TEngineRig rig;
    // The last Setup argument is the starting score, 500 here, so the reset to 0 shows.
    rig.Setup(CheckerBoard(), 4, 3, gsClassical, 0, 500);
    rig.Shell.Paused = true;
    rig.Engine.EndGame();
    EXPECT_FALSE(rig.Engine.Field().Exists());
    EXPECT_FALSE(rig.Engine.State().GameRunning);
    EXPECT_EQ(rig.Engine.GetScore(), 0);
    EXPECT_EQ(rig.Engine.State().Kinds, 4);  // the first level of the chosen style
    // Timers stop first on the view side, and the shell log must hold exactly these four calls in
    // this order.
    EXPECT_EQ(rig.View.Calls.front(), "StopGameTimers");
    EXPECT_EQ(rig.Shell.Calls, (std::vector<std::string>{"ClearSidePanelTexts", "SizeBombStrip",
                                                         "UpdateMenuStates", "PauseGame"}));
}

// ApplyCustomSettings gets the previous kind count and line length, and it reads the new ones from
// CustomLevels[0]. Going from 4 to 6 kinds keeps the game and makes MakeKindBag six entries long.
// Going from 6 down to 5 ends the game and frees the field.
TEST(CustomSettings, RaisingKeepsTheGameLoweringEndsIt) {
    TEngineRig rig;
    rig.Engine.Options.TypeGame = gsCustom;
    rig.Engine.Options.WhatShowNewField = 0;
    rig.Engine.StartNewGame();
    ASSERT_EQ(rig.Engine.State().Kinds, 4);

    rig.Engine.Tables.CustomLevels[0].Kinds = 6;
    rig.Engine.ApplyCustomSettings(4, 3);
    EXPECT_TRUE(rig.Engine.State().GameRunning);
    EXPECT_EQ(rig.Engine.State().Kinds, 6);
    TArByte bag = rig.Engine.MakeKindBag();
    EXPECT_EQ(bag.size(), 6u);

    rig.Engine.Tables.CustomLevels[0].Kinds = 5;
    rig.Engine.ApplyCustomSettings(6, 3);
    EXPECT_FALSE(rig.Engine.State().GameRunning);
    EXPECT_FALSE(rig.Engine.Field().Exists());

    rig.Engine.StartNewGame();
    // A shorter line, 2 instead of 3, also ends the game, even though the kind count is unchanged.
    rig.Engine.Tables.CustomLevels[0].LineLength = 2;
    rig.Engine.ApplyCustomSettings(5, 3);
    EXPECT_FALSE(rig.Engine.State().GameRunning);
}

TEST(CustomSettings, OutOfRangeValuesAreClamped) {
    TEngineRig rig;
    rig.Engine.Options.TypeGame = gsCustom;
    // The custom level is given out-of-range values. LoadLevel must leave the state with 12 kinds,
    // line length 2 and direction ndRandom.
    rig.Engine.Tables.CustomLevels[0] = {FinalThreshold, 9, 40, -3, -1};
    rig.Engine.LoadLevel(rig.Engine.Tables.CustomLevels);
    EXPECT_EQ(rig.Engine.State().Kinds, 12);
    EXPECT_EQ(rig.Engine.State().LineLength, 2);
    EXPECT_EQ(rig.Engine.State().Direction, ndRandom);
}

TEST(Integrity, OutsideChangesAreUndoneAndCountAsCheating) {
    TEngineRig rig;
    // The game is set up with score 1234. Bombs, a score digit and the bonus chain are then
    // changed behind the engine's back through TEngineTestAccess.
    rig.Setup(CheckerBoard(), 4, 3, gsClassical, 0, 1234);
    EXPECT_TRUE(rig.Engine.VerifyIntegrity());
    EXPECT_FALSE(rig.Engine.CheatUsed());
    rig.State().Bombs = 99;
    TEngineTestAccess::Digits(rig.Engine)[0] = 9;
    TEngineTestAccess::Chain(rig.Engine).push_back({1, 1});
    // VerifyIntegrity reports the mismatch, restores the bombs, the score and the 14-entry bonus
    // chain, and marks the game as cheated.
    EXPECT_FALSE(rig.Engine.VerifyIntegrity());
    EXPECT_EQ(rig.Engine.State().Bombs, 0);
    EXPECT_EQ(rig.Engine.GetScore(), 1234);
    EXPECT_EQ(rig.Engine.BonusChain().size(), 14u);
    EXPECT_TRUE(rig.Engine.CheatUsed());
}

}  // namespace
}  // namespace brikolo
