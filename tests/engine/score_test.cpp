/*
 * Tests scoring and levels. The score is clamped to 0..9999999, and each change is reported to the
 * view. ScoreForCut pays by cut size against the line length. CheckLevelUp moves to the next entry
 * of the style's level table and pays a bonus shown during a pause. LevelTask reports the current
 * goal, and ScoreCheat adds points only when its option is on.
 */
#include <gtest/gtest.h>

#include "tests/engine/fakes.h"

namespace brikolo {
namespace {

TEST(Score, ClampsAtItsLimits) {
    TEngineRig rig;
    rig.Engine.SetScore(9999995);
    rig.Engine.AddScore(10);
    EXPECT_EQ(rig.Engine.GetScore(), 9999999);
    rig.Engine.SetScore(20);
    rig.Engine.SubScore(25);
    EXPECT_EQ(rig.Engine.GetScore(), 0);
    rig.Engine.SetScore(1234567);
    // ScoreDigits holds the score's seven decimal digits, most significant first.
    EXPECT_EQ(rig.Engine.ScoreDigits(), (TArrayScore{1, 2, 3, 4, 5, 6, 7}));
    rig.Engine.AddScore(2147483000);  // no overflow on the way
    EXPECT_EQ(rig.Engine.GetScore(), 9999999);
}

TEST(Score, EveryChangeReachesTheDisplay) {
    TEngineRig rig;
    rig.Engine.AddScore(5);
    rig.Engine.SubScore(1);
    EXPECT_EQ(rig.View.Count("ScoreChanged"), 2);
    rig.Engine.ResetScore();
    // After ResetScore, the last view call is ShowScoreNow.
    EXPECT_EQ(rig.View.Calls.back(), "ShowScoreNow");
    EXPECT_EQ(rig.Engine.GetScore(), 0);
}

// A cut of exactly the line length pays one point per cell, and any longer cut pays two per cell:
// length 3 with 4 cells gives 8, and with 100 cells gives 200.
TEST(Score, CutPointsByLength) {
    struct Case {
        int lineLength, cells, points;
    } cases[] = {{3, 3, 3},  {3, 4, 8}, {3, 5, 10},   {3, 6, 12},   {5, 5, 5},
                 {5, 6, 12}, {2, 2, 2}, {10, 10, 10}, {3, 100, 200}};
    for (const Case& c : cases) {
        TEngineRig rig;
        rig.Setup(CheckerBoard(), 4, c.lineLength);
        // The cut is that many default-constructed cubes.
        rig.Engine.ScoreForCut(TCubs(static_cast<std::size_t>(c.cells)));
        EXPECT_EQ(rig.Engine.GetScore(), c.points) << c.lineLength << '/' << c.cells;
    }
}

struct LevelUpCase {
    int style, level, score;
    int bonus, scoreAfter, levelAfter;
};

class LevelUp : public ::testing::TestWithParam<LevelUpCase> {};

// Cases with bonus -1 expect the level and score unchanged and no pause.
TEST_P(LevelUp, BonusAndNextLevel) {
    const LevelUpCase c = GetParam();
    TEngineRig rig;
    rig.Setup(Filler(), 6, 3, c.style, c.level, 0);
    rig.State().Kinds =
        rig.Engine.Tables
            .ForStyle(static_cast<std::uint8_t>(c.style))[static_cast<std::size_t>(c.level)]
            .Kinds;
    TEngineTestAccess::Renew(rig.Engine);
    std::optional<std::int32_t> shownBonus;
    rig.View.OnCall = [&](const std::string& call) {
        // The bonus is read when the pause is shown, because after the level-up LevelBonus is
        // empty again.
        if (call == "PauseGame") shownBonus = rig.Engine.LevelTask().LevelBonus;
    };
    rig.Engine.SetScore(c.score);
    rig.Engine.CheckLevelUp();
    EXPECT_EQ(rig.Engine.GetScore(), c.scoreAfter);
    EXPECT_EQ(rig.Engine.State().Level, c.levelAfter);
    if (c.bonus < 0) {
        EXPECT_FALSE(rig.Shell.Paused);
        return;
    }
    EXPECT_EQ(rig.Engine.State().LevelStartScore, c.scoreAfter);
    EXPECT_TRUE(rig.Shell.Paused);
    EXPECT_EQ(shownBonus, c.bonus);
    EXPECT_EQ(rig.Engine.LevelOvershoot(), 0);
    EXPECT_FALSE(rig.Engine.LevelTask().LevelBonus.has_value());
    EXPECT_EQ(rig.Sounds.Played.back(), "WAV_BONUS");
    const TOneGame& next = rig.Engine.Tables.ForStyle(
        static_cast<std::uint8_t>(c.style))[static_cast<std::size_t>(c.levelAfter)];
    EXPECT_EQ(rig.Engine.State().Threshold, next.Threshold);
    EXPECT_EQ(rig.Engine.State().Kinds, next.Kinds);
    EXPECT_EQ(rig.Engine.PointsToNextLevel(), next.Threshold);
    EXPECT_EQ(rig.Engine.BonusStepIndex(), 0);
}

// Classical level 0 levels up at 14000. At exactly 14000 the bonus is 5000; at 14010 it is 20 and
// at 14037 it is 74, twice the overshoot. The last custom case pays 5000, but the score stays
// clamped at 9999999 and the level stays 0.
INSTANTIATE_TEST_SUITE_P(Cases, LevelUp,
                         ::testing::Values(LevelUpCase{gsClassical, 0, 13999, -1, 13999,
                                                       0},  // one point short
                                           LevelUpCase{gsClassical, 0, 14000, 5000, 19000, 1},
                                           LevelUpCase{gsClassical, 0, 14010, 20, 14030, 1},
                                           LevelUpCase{gsClassical, 0, 14037, 74, 14111, 1},
                                           LevelUpCase{gsClassical, 3, 8000, 5300, 13300, 4},
                                           LevelUpCase{gsClassical, 8, 9000000, -1, 9000000, 8},
                                           LevelUpCase{gsBig, 1, 10000, 5100, 15100, 2},
                                           LevelUpCase{gsCustom, 0, 9999998, -1, 9999998, 0},
                                           LevelUpCase{gsCustom, 0, 9999999, 5000, 9999999, 0}));

// At classical level index 8, no amount of score raises the level, and the shown level stays 9.
TEST(LevelUp, LastLevelIsNeverLeft) {
    TEngineRig rig;
    rig.Setup(Filler(), 6, 3, gsClassical, 8, 0);
    for (int i = 0; i < 3; ++i) {
        rig.Engine.AddScore(5000000);
        rig.Engine.CheckLevelUp();
        EXPECT_EQ(rig.Engine.State().Level, 8);
        EXPECT_EQ(rig.Engine.LevelTask().LevelShown, 9);
    }
}

TEST(LevelUp, TaskOfTheLevel) {
    TEngineRig rig;
    rig.Setup(Filler(), 6, 3, gsBig, 7, 2500);
    rig.State().Direction = rig.Engine.Tables.BigLevels[7].Direction;
    // The shown level is the index plus one, and points left are threshold minus score: 10000 -
    // 2500 = 7500.
    const TLevelTask t = rig.Engine.LevelTask();
    EXPECT_EQ(t.Style, gsBig);
    EXPECT_EQ(t.LevelShown, 8);
    EXPECT_EQ(t.Threshold, 10000);
    EXPECT_EQ(t.PointsLeft, 7500);
    EXPECT_EQ(t.Direction, ndRight);
    EXPECT_EQ(t.CubeSet, -1);
    EXPECT_FALSE(t.LevelBonus.has_value());
}

// Which keys must be held is the window's to see (MainWindow tests).
TEST(ScoreCheat, NeedsTheSetting) {
    TEngineRig rig;
    rig.Setup(Filler(), 6);
    rig.Engine.Options.AddCheatScore = false;
    rig.Engine.ScoreCheat();
    EXPECT_EQ(rig.Engine.GetScore(), 0);
    EXPECT_FALSE(rig.Engine.CheatUsed());
    rig.Engine.Options.AddCheatScore = true;
    rig.Engine.ScoreCheat();
    // With the option on, the cheat adds 1000 points and is remembered as used.
    EXPECT_EQ(rig.Engine.GetScore(), 1000);
    EXPECT_TRUE(rig.Engine.CheatUsed());
}

}  // namespace
}  // namespace brikolo
