/*
 * Tests bombs, the bonus chain and the typed cheat word on a TEngineRig with fixed ten-row boards.
 * Tests change engine internals through TEngineTestAccess and always call Renew before acting.
 * Results are read from the fake view's recorded call strings, the played sounds, the shell's
 * boxes, the score and the state. OnCall hooks capture values in the middle of a move, such as the
 * score at the moment a message is recorded.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/engine/fakes.h"

namespace brikolo {
namespace {

// Row 5 holds A at columns 1, 2 and 4, and (3,6) holds A: exchanging (3,6)
// with (3,5) cuts a line of four.
TBoard LineOfFour() {
    // Rows count y from 1 at the top and x from 1 at the left. After the exchange, row 5 reads A
    // at x = 1..4.
    return Rows(R"(
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        AAEACDEFCD
        EFADEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
    )");
}

// AutomaticSearchSecondMove is switched off so the two clicks are taken exactly as given. The
// release then performs the exchange.
void Exchange(TEngineRig& rig, int x1, int y1, int x2, int y2) {
    rig.Engine.Options.AutomaticSearchSecondMove = false;
    rig.Click(x1, y1);
    rig.Click(x2, y2);
    rig.Release();
}

TEST(Bombs, LongerCutEarnsABomb) {
    TEngineRig rig;
    rig.Setup(LineOfFour(), 6);
    Exchange(rig, 3, 6, 3, 5);
    // Only the four cells of the cut vanish first, listed in x order on row 5.
    EXPECT_EQ(rig.View.Named("AnimateVanish").front(), "AnimateVanish 1,5:A 2,5:A 3,5:A 4,5:A");
    EXPECT_EQ(rig.Engine.State().Bombs, 1);
    EXPECT_EQ(rig.View.Named("ShowGameMessage").front(), "ShowGameMessage 3,5 + Бомба long cut");
    EXPECT_NE(std::find(rig.Sounds.Played.begin(), rig.Sounds.Played.end(), "WAV_ADD_BOMB"),
              rig.Sounds.Played.end());
}

// With bombs already at capacity, a long cut pays 25 points and adds no bomb.
TEST(Bombs, FullBombsPay25Instead) {
    TEngineRig rig;
    rig.Setup(LineOfFour(), 6);
    rig.State().Bombs = rig.Engine.MaxBombs();
    TEngineTestAccess::Renew(rig.Engine);
    int scoreAfterCut = -1;
    rig.View.OnCall = [&](const std::string& call) {
        // rfind(prefix, 0) == 0 is a starts-with test. Only the first message is captured.
        if (scoreAfterCut < 0 && call.rfind("ShowGameMessage", 0) == 0) {
            EXPECT_EQ(call, "ShowGameMessage 3,5 Бонус +25 long cut");
            scoreAfterCut = rig.Engine.GetScore();
        }
    };
    Exchange(rig, 3, 6, 3, 5);
    EXPECT_EQ(scoreAfterCut, 8);  // the message comes before the 25 points
    EXPECT_EQ(rig.Engine.State().Bombs, 5);
    // GE rather than EQ, because cascades after the cut may add more points.
    EXPECT_GE(rig.Engine.GetScore(), 8 + 25);
}

// The classical and big rows fit 5 + 2 × level; for example, big level 17 gives 39.
TEST(Bombs, CapacityGrowsWithTheLevel) {
    TEngineRig rig;
    struct Case {
        int style, level, max;
    } cases[] = {{gsClassical, 0, 5},
                 {gsClassical, 1, 7},
                 {gsClassical, 8, 21},
                 {gsBig, 17, 39},
                 {gsCustom, 0, 10}};
    for (const Case& c : cases) {
        rig.Setup(Filler(), 6, 3, c.style, c.level);
        EXPECT_EQ(rig.Engine.MaxBombs(), c.max);
    }
    // After the loop the rig holds custom level 0, whose capacity is 10. Holding 50 bombs, above
    // that capacity, one UseBomb empties them all, and a further call leaves 0 rather than going
    // negative.
    rig.State().Bombs = 50;
    TEngineTestAccess::Renew(rig.Engine);
    rig.Engine.UseBomb();  // above the capacity: all gone
    EXPECT_EQ(rig.Engine.State().Bombs, 0);
    rig.Engine.UseBomb();
    EXPECT_EQ(rig.Engine.State().Bombs, 0);
}

// Seven A cubes touching by sides in a staircase, and one touching only at a corner.
TBoard Staircase() {
    // The A cubes are at (2,2), (3,2), (3,3), (4,3), (4,4), (5,4), (5,5), plus (6,6), which
    // touches (5,5) only at a corner.
    return Rows(R"(
        CDEFCDEFCD
        EAADEFCDEF
        CDAACDEFCD
        EFCAAFCDEF
        CDEFADEFCD
        EFCDEACDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
    )");
}

TEST(Bombs, BlastTakesThePatchTouchingBySides) {
    TEngineRig rig;
    rig.Setup(Staircase(), 6);
    EXPECT_EQ(CubsText(rig.Engine.BlastArea(2, 2)), "2,2:A 3,2:A 3,3:A 4,3:A 4,4:A 5,4:A 5,5:A");
    EXPECT_EQ(rig.Engine.BlastArea(6, 6).size(), 1u);
    rig.Engine.Options.DefaultChainReaction = false;
    // Without chain reaction, the blast area is just the chosen cell.
    EXPECT_EQ(CubsText(rig.Engine.BlastArea(4, 4)), "4,4:A");
}

// With the chain on, 7 cubes go, so 100 − 7 = 93; with it off, 1 cube goes, so 99. The score is
// read at the DrawBombs call.
TEST(Bombs, FiringCostsAPointPerCube) {
    for (bool chain : {true, false}) {
        TEngineRig rig;
        rig.Engine.Options.DefaultChainReaction = chain;
        rig.Setup(Staircase(), 6, 3, gsClassical, 0, 100);
        rig.State().Bombs = 2;
        TEngineTestAccess::Renew(rig.Engine);
        // A pretend selection at (9,9); firing must deselect it first, as c[1] shows.
        rig.Field().FirstX = 9, rig.Field().FirstY = 9;
        int scoreAtUse = -1;
        rig.View.OnCall = [&](const std::string& call) {
            if (scoreAtUse < 0 && call == "DrawBombs") scoreAtUse = rig.Engine.GetScore();
        };
        rig.Engine.FireBombAt(2, 2);
        const auto& c = rig.View.Calls;
        EXPECT_EQ(c[0], "Sound WAV_CLICK");
        EXPECT_EQ(c[1], "AnimateDeselect 9,9");
        EXPECT_EQ(c[2], "Sound WAV_BLAST");
        EXPECT_EQ(scoreAtUse, chain ? 93 : 99);
        EXPECT_EQ(rig.Engine.State().Bombs, 1);
        EXPECT_EQ(rig.Engine.Field().FirstX, 0);
        EXPECT_FALSE(rig.Engine.MoveInProgress());
        EXPECT_EQ(rig.Engine.GetCell(6, 6), 0);  // the corner cube stays
    }
}

// Ends and restarts the game from inside the deselect animation. The bomb must then act on nothing
// in the new game.
TEST(Bombs, GameReplacedWhileTheSelectionGoesBlastsNothing) {
    TEngineRig rig;
    rig.Engine.Options.WhatShowNewField = 0;
    rig.Setup(Staircase(), 6, 3, gsClassical, 0, 100);
    rig.State().Bombs = 2;
    TEngineTestAccess::Renew(rig.Engine);
    rig.Field().FirstX = 9, rig.Field().FirstY = 9;
    std::string fieldAfter;
    rig.View.OnCall = [&](const std::string& call) {
        if (!fieldAfter.empty() || call.rfind("AnimateDeselect", 0) != 0) return;
        rig.Engine.EndGame();
        rig.Engine.StartNewGame();
        fieldAfter = BoardText(rig.Engine);
        // Calls is cleared so the AnimateVanish check below sees only what came after the
        // replacement.
        rig.View.Calls.clear();
    };
    rig.Engine.FireBombAt(2, 2);
    ASSERT_FALSE(fieldAfter.empty());
    EXPECT_EQ(BoardText(rig.Engine), fieldAfter);
    EXPECT_TRUE(rig.View.Named("AnimateVanish").empty()) << "the blast went on in the new game";
    EXPECT_EQ(rig.Engine.State().Bombs, 0);  // a new game has none
    EXPECT_FALSE(rig.Engine.MoveInProgress());
}

// Sounds log into the view too, so an empty Calls list also means no sound was played.
TEST(Bombs, NoBombsNoBlast) {
    TEngineRig rig;
    rig.Setup(Staircase(), 6);
    rig.Engine.FireBombAt(2, 2);
    EXPECT_TRUE(rig.View.Calls.empty());
}

// A score of 24 is below the price of 25, so only an OK box appears. A No answer buys nothing. Yes
// with the reminder ticked buys one bomb, and the next purchase asks nothing, so the box count
// stays 3. At 5 bombs, a refusal box appears and the score is unchanged.
TEST(Bombs, Buying) {
    TEngineRig rig;
    rig.Setup(Filler(), 6, 3, gsClassical, 0, 24);
    rig.Engine.BuyBomb();
    ASSERT_EQ(rig.Shell.Boxes.size(), 1u);
    EXPECT_EQ(rig.Shell.Boxes[0].Text, "У Вас недостаточно очков.");
    EXPECT_EQ(rig.Shell.Boxes[0].Buttons, mbOK);

    rig.Engine.SetScore(100);
    rig.Shell.Answer = mrNo;
    rig.Engine.BuyBomb();
    EXPECT_EQ(rig.Shell.Boxes[1].Text,
              "После использования этой функции с Вашего счета снимется 25 очков. Вы согласны "
              "использовать эту функцию?");
    EXPECT_TRUE(rig.Shell.Boxes[1].Reminder);
    EXPECT_EQ(rig.Engine.State().Bombs, 0);

    rig.Shell.Answer = mrYes;
    rig.Shell.TickReminder = true;
    rig.Engine.BuyBomb();
    EXPECT_EQ(rig.Engine.State().Bombs, 1);
    EXPECT_EQ(rig.Engine.GetScore(), 75);
    rig.Engine.BuyBomb();  // no question any more
    EXPECT_EQ(rig.Shell.Boxes.size(), 3u);
    EXPECT_EQ(rig.Engine.GetScore(), 50);

    rig.State().Bombs = 5;
    TEngineTestAccess::Renew(rig.Engine);
    rig.Engine.BuyBomb();
    EXPECT_EQ(rig.Shell.Boxes.back().Text, "У вас уже достаточно бомб.");
    EXPECT_EQ(rig.Engine.GetScore(), 50);
}

TEST(BonusChain, SizesAndShape) {
    struct Case {
        int kinds, lineLength;
        std::size_t steps;
    } cases[] = {{4, 3, 14}, {2, 5, 9}, {12, 3, 38}, {5, 10, 12}, {2, 2, 7}};
    for (const Case& c : cases) {
        TEngineRig rig;
        rig.Engine.BuildBonusChain(c.kinds, c.lineLength);
        EXPECT_EQ(rig.Engine.BonusChain().size(), c.steps) << c.kinds << '/' << c.lineLength;
        // Each step is {Kind, Count}, and a fresh chain starts at index 0.
        EXPECT_EQ(rig.Engine.BonusChain()[0], (TBonusStep{-1, -1}));
        EXPECT_EQ(rig.Engine.BonusStepIndex(), 0);
    }
    TEngineRig rig;
    rig.Engine.BuildBonusChain(4, 3);
    const TBonusChain& ch = rig.Engine.BonusChain();
    // Checks that four consecutive steps all have the given Count, and returns how many distinct
    // kinds they hold. A result of 4 means each kind appears once.
    auto kindsOf = [&](int from, int count) {
        std::set<int> s;
        for (auto i = static_cast<std::size_t>(from); i < static_cast<std::size_t>(from) + 4; ++i) {
            EXPECT_EQ(ch[i].Count, count) << i;
            s.insert(ch[i].Kind);
        }
        return s.size();
    };
    // For 4 kinds and lines of 3, this shows 1 + 4 + 1 + 4 + 4 = 14 steps.
    EXPECT_EQ(kindsOf(1, -1), 4u);
    EXPECT_EQ(ch[5].Count, 2);
    EXPECT_LT(ch[5].Kind, 4);
    EXPECT_EQ(kindsOf(6, 3), 4u);
    EXPECT_EQ(kindsOf(10, 4), 4u);

    rig.Engine.BuildBonusChain(5, 10);  // (-1,-1), K of (k,-1), (r,9), K of (k,10)
    EXPECT_EQ(rig.Engine.BonusChain()[6].Count, 9);
    EXPECT_EQ(rig.Engine.BonusChain()[7].Count, 10);
}

TEST(BonusChain, StepValues) {
    const int expected[] = {0,   1,   2,   5,   10,  15,  20,   25,   50,
                            100, 125, 150, 200, 250, 500, 1000, 2000, 3000};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(TEngine::BonusValues(i), expected[i]) << i;
    // Index 37 is far past the 18 listed values and still yields 23000.
    EXPECT_EQ(TEngine::BonusValues(37), 23000);
}

// Step 0 (−1,−1) accepts the first group and pays BonusValues(0) = 0, so no message appears. The
// next call's kind-1 group meets (1,−1) and pays BonusValues(1) = 1. The message is placed at the
// selection (2,3).
TEST(BonusChain, FirstStepPaysNothingNextPaysOne) {
    TEngineRig rig;
    rig.Setup(Filler(), 6);
    rig.Field().FirstX = 2, rig.Field().FirstY = 3;
    TEngineTestAccess::Chain(rig.Engine) = {{-1, -1}, {1, -1}, {2, 3}, {3, 3}};
    TEngineTestAccess::Renew(rig.Engine);
    rig.Engine.CheckBonus({{5, 3}});
    EXPECT_EQ(rig.Engine.BonusStepIndex(), 1);
    EXPECT_EQ(rig.Engine.GetScore(), 0);
    EXPECT_EQ(rig.View.Count("ShowGameMessage"), 0);
    rig.Engine.CheckBonus({{0, 3}, {1, 3}});  // the second group meets it
    EXPECT_EQ(rig.Engine.BonusStepIndex(), 2);
    EXPECT_EQ(rig.Engine.GetScore(), 1);
    EXPECT_EQ(rig.View.Named("ShowGameMessage").front(), "ShowGameMessage 2,3 Бонус +1 bonus step");
    // One WAV_BONUS and one DrawBonus for each step met, including the step that paid 0.
    EXPECT_EQ(rig.Sounds.Played, (std::vector<std::string>{"WAV_BONUS", "WAV_BONUS"}));
    EXPECT_EQ(rig.View.Count("DrawBonus"), 2);
}

// Step 3 wants kind 3 and gets kind 4, so the chain restarts and is rebuilt for 6 kinds and lines
// of 3, with no score.
TEST(BonusChain, AMissStartsANewChain) {
    TEngineRig rig;
    rig.Setup(Filler(), 6);
    TEngineTestAccess::Chain(rig.Engine) = {{-1, -1}, {1, -1}, {2, -1}, {3, 3}};
    TEngineTestAccess::StepIndex(rig.Engine) = 3;
    TEngineTestAccess::Renew(rig.Engine);
    rig.Engine.CheckBonus({{4, 3}});
    EXPECT_EQ(rig.Engine.BonusStepIndex(), 0);
    EXPECT_EQ(rig.Engine.BonusChain().size(), 20u);  // six kinds, lines of three
    EXPECT_EQ(rig.Engine.GetScore(), 0);
}

// Two B cubes at (7,7) and (7,8). Firing at (7,8) blasts two cubes of kind 1, which meets step
// (1,2); the message is placed at the fired cell.
TEST(BonusChain, BombOfTwoCubesMeetsAShortStep) {
    TEngineRig rig;
    rig.Setup(Rows(R"(
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDBFCD
        EFCDEFBDEF
        CDEFCDEFCD
        EFCDEFCDEF
    )"),
              6);
    rig.State().Bombs = 1;
    TEngineTestAccess::Chain(rig.Engine) = {{-1, -1}, {1, 2}, {2, 3}};
    TEngineTestAccess::StepIndex(rig.Engine) = 1;
    TEngineTestAccess::Renew(rig.Engine);
    rig.Engine.FireBombAt(7, 8);
    EXPECT_EQ(rig.Engine.BonusStepIndex(), 2);
    EXPECT_EQ(rig.View.Named("ShowGameMessage").front(), "ShowGameMessage 7,8 Бонус +1 bonus step");
}

TEST(BonusChain, FinaleBlastsTheWholeField) {
    TEngineRig rig;
    rig.Setup(LineOfFour(), 6, 3, gsClassical, 0, 1000);
    // Fourteen any-kind steps with the index on the last. The cut meets it, paying BonusValues(13)
    // = 250, and triggers the finale.
    TBonusChain chain(14, TBonusStep{-1, -1});
    TEngineTestAccess::Chain(rig.Engine) = chain;
    TEngineTestAccess::StepIndex(rig.Engine) = 13;
    TEngineTestAccess::Renew(rig.Engine);
    int scoreAfterFinale = -1;
    bool finaleSeen = false;
    rig.View.OnCall = [&](const std::string& call) {
        // A vanish string over 500 characters can only be the field-wide one: 100 cells at about
        // six characters each.
        if (call.rfind("AnimateVanish", 0) == 0 && call.size() > 500) finaleSeen = true;
        if (finaleSeen && scoreAfterFinale < 0 && call.rfind("AnimateShiftIn", 0) == 0)
            scoreAfterFinale = rig.Engine.GetScore();
    };
    Exchange(rig, 3, 6, 3, 5);
    EXPECT_TRUE(finaleSeen);
    // 1000 + 8 for the cut, 250 for the last step, 200 for 100 cubes, 1000 for the finale.
    EXPECT_EQ(scoreAfterFinale, 1000 + 8 + 250 + 200 + 1000);
    EXPECT_EQ(rig.View.Named("ShowGameMessage")[1], "ShowGameMessage 3,6 Бонус +250 bonus step");
    EXPECT_EQ(rig.Engine.BonusStepIndex(), 0);
    EXPECT_EQ(rig.Engine.BonusChain().size(), 20u);
    // The chain is rebuilt with 20 steps for 6 kinds and differs from the injected one. Every cell
    // is refilled with a kind below 6.
    EXPECT_NE(rig.Engine.BonusChain(), chain);
    EXPECT_TRUE(rig.Engine.ScanLines().empty());
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y) EXPECT_LT(rig.Engine.GetCell(x, y), 6);
}

// B sits at (1,1) and (9,9), and step 1 wants kind 1 (B). A wrong letter cancels the word. The
// lowercase word is accepted and blasts every B, and the step index goes back to 0.
TEST(Cheat, TypedWordBlastsTheBonusKind) {
    TEngineRig rig;
    rig.Setup(Rows(R"(
        BDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFBD
        EFCDEFCDEF
    )"),
              6);
    TEngineTestAccess::Chain(rig.Engine) = {{-1, -1}, {1, -1}};
    TEngineTestAccess::StepIndex(rig.Engine) = 1;
    TEngineTestAccess::Renew(rig.Engine);
    for (char c : std::string("KLXOT")) rig.Engine.OnKeyCode(c);  // a wrong letter between
    EXPECT_FALSE(rig.Engine.CheatUsed());
    EXPECT_TRUE(rig.View.Calls.empty());
    for (char c : std::string("klot")) rig.Engine.OnKeyCode(c);
    EXPECT_TRUE(rig.Engine.CheatUsed());
    EXPECT_EQ(rig.View.Named("AnimateVanish").front(), "AnimateVanish 1,1:B 9,9:B");
    EXPECT_GE(rig.Engine.GetScore(), 4);
    EXPECT_EQ(rig.Engine.BonusStepIndex(), 0);
}

// At step 0 there is no single kind to blast, so only CheatUsed changes and the board stays as set
// up.
TEST(Cheat, AtTheAnyKindStepItOnlyMarksTheGame) {
    TEngineRig rig;
    rig.Setup(Filler(), 6);
    for (char c : std::string("KKLOT")) rig.Engine.OnKeyCode(c);
    EXPECT_FALSE(rig.Engine.CheatUsed());  // "KK" is no start of the word
    for (char c : std::string("KLOT")) rig.Engine.OnKeyCode(c);
    EXPECT_TRUE(rig.Engine.CheatUsed());
    EXPECT_EQ(rig.View.Count("AnimateVanish"), 0);
    EXPECT_EQ(rig.Board(), Filler());
}

}  // namespace
}  // namespace brikolo
