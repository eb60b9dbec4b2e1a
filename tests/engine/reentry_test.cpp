// Commands that arrive while another command waits in a call up (an
// animation letting events through, a question): a command that replaces the
// game stops the waiting one there, and nothing of it reaches the new game;
// commands that would change the field are shut out until it ends.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <sstream>

#include "tests/engine/fakes.h"

namespace brikolo {
namespace {

// Exchanging (4, 1) with (3, 1) makes A A A across row 1; C..F fill the
// rest without a line.
TBoard LineBoard() {
    return Rows(R"(
        AABACDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
    )");
}

struct TWaitingCommand {
    const char* Name;
    // The first call up of the command, by the name the fakes log.
    const char* CallUp;
    std::function<void(TEngineRig&)> Prepare;
    std::function<void(TEngineRig&)> Run;
};

void Select(TEngineRig& rig, int x, int y) {
    rig.Field().FirstX = x;
    rig.Field().FirstY = y;
}

const TWaitingCommand WaitingCommands[] = {
    {"deselect", "AnimateDeselect", [](TEngineRig& r) { Select(r, 2, 2); },
     [](TEngineRig& r) { r.Click(2, 2); }},
    {"exchange", "AnimateSwap",
     [](TEngineRig& r) {
         r.Click(4, 1);
         r.Click(3, 1);
     },
     [](TEngineRig& r) { r.Release(); }},
    {"exchange, its cut", "AnimateVanish",
     [](TEngineRig& r) {
         r.Click(4, 1);
         r.Click(3, 1);
     },
     [](TEngineRig& r) { r.Release(); }},
    {"bomb, the selection going", "AnimateDeselect", [](TEngineRig& r) { Select(r, 9, 9); },
     [](TEngineRig& r) { r.Engine.FireBombAt(5, 5); }},
    {"bomb", "AnimateVanish", [](TEngineRig&) {}, [](TEngineRig& r) { r.Engine.FireBombAt(5, 5); }},
    {"shuffle, its question", "AskWithReminder", [](TEngineRig&) {},
     [](TEngineRig& r) { r.Engine.Shuffle(); }},
    {"shuffle", "AnimateRotateColumn",
     [](TEngineRig& r) { TEngineTestAccess::DontAskMix(r.Engine) = true; },
     [](TEngineRig& r) { r.Engine.Shuffle(); }},
    {"bomb bought, its question", "AskWithReminder", [](TEngineRig&) {},
     [](TEngineRig& r) { r.Engine.BuyBomb(); }},
    {"cheat word", "AnimateVanish",
     [](TEngineRig& r) {
         TEngineTestAccess::Chain(r.Engine) = {{-1, -1}, {2, -1}};
         TEngineTestAccess::StepIndex(r.Engine) = 1;
         TEngineTestAccess::Renew(r.Engine);
     },
     [](TEngineRig& r) {
         for (char c : std::string("KLOT")) r.Engine.OnKeyCode(c);
     }},
    {"new game", "AnimateShiftIn", [](TEngineRig& r) { r.Engine.Options.WhatShowNewField = 2; },
     [](TEngineRig& r) { r.Engine.StartNewGame(); }},
    {"load", "AnimateVanish", [](TEngineRig&) {},
     [](TEngineRig& r) {
         // A saved field with a line in it, cut as it is played.
         TEngineRig saver;
         saver.Setup(Put(LineBoard(), 3, 1, 'A'), 6, 3, gsClassical, 2, 500);
         std::istringstream in(saver.Engine.SaveGameBytes().value());
         r.Engine.LoadGameBytes(in, "line.sav");
     }},
};

void PrintTo(const TWaitingCommand& c, std::ostream* os) {
    *os << c.Name;
}

class GameReplacedDuring : public ::testing::TestWithParam<TWaitingCommand> {};

TEST_P(GameReplacedDuring, TheWaitingCommandStopsThere) {
    const TWaitingCommand& c = GetParam();
    TEngineRig rig;
    rig.Engine.Options.AutomaticSearchSecondMove = false;
    rig.Engine.Options.WhatMixToLines = mpColumns;
    rig.Setup(LineBoard(), 6, 3, gsClassical, 2, 5000);
    rig.State().Bombs = 2;
    TEngineTestAccess::Renew(rig.Engine);
    c.Prepare(rig);

    bool replaced = false;
    std::string field;
    std::int32_t score = -1;
    rig.View.OnCall = [&](const std::string& call) {
        if (replaced || call.rfind(c.CallUp, 0) != 0) return;
        replaced = true;
        // The player starts another game and selects a cube in it at once.
        rig.Engine.Options.WhatShowNewField = 0;
        rig.Engine.EndGame();
        rig.Engine.StartNewGame();
        rig.Shell.Paused = false;
        rig.Click(6, 6);
        field = BoardText(rig.Engine);
        score = rig.Engine.GetScore();
        rig.View.Calls.clear();
    };
    c.Run(rig);

    ASSERT_TRUE(replaced) << "the command never reached " << c.CallUp;
    EXPECT_TRUE(rig.Engine.State().GameRunning);
    EXPECT_EQ(BoardText(rig.Engine), field) << "the old command changed the new field";
    EXPECT_EQ(rig.Engine.GetScore(), score) << "the old command scored in the new game";
    EXPECT_EQ(rig.Engine.State().Bombs, 0) << "the old command's bombs reached the new game";
    EXPECT_EQ(rig.Engine.Field().FirstX, 6) << "the new game's selection was lost";
    EXPECT_EQ(rig.Engine.Field().FirstY, 6);
    EXPECT_TRUE(rig.View.Calls.empty()) << rig.View.Calls.front();
    EXPECT_FALSE(rig.Engine.MoveInProgress());
    // The new game plays on.
    rig.Click(6, 6);
    EXPECT_EQ(rig.Engine.Field().FirstX, 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, GameReplacedDuring, ::testing::ValuesIn(WaitingCommands),
                         [](const auto& test) {
                             std::string name = test.param.Name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// A move fired while the selection animates is shut out like one fired
// during an exchange: the selection and the picture stay the engine's own.
TEST(FieldCommands, ShutOutWhileASelectionAnimates) {
    for (const char* animation : {"AnimateDeselect", "AnimateSelect", "AnimateReselect"}) {
        TEngineRig rig;
        rig.Engine.Options.AutomaticSearchSecondMove = false;
        rig.Setup(LineBoard(), 6);
        rig.State().Bombs = 2;
        TEngineTestAccess::Renew(rig.Engine);
        if (std::string(animation) != "AnimateSelect") Select(rig, 8, 8);
        bool tried = false;
        rig.View.OnCall = [&](const std::string& call) {
            if (tried || call.rfind(animation, 0) != 0) return;
            tried = true;
            EXPECT_TRUE(rig.Engine.MoveInProgress()) << animation;
            rig.Click(4, 1);
            rig.Click(3, 1);
            rig.Release();
            rig.Engine.FireBombAt(5, 5);
            rig.Engine.Shuffle();
            rig.Engine.BuyBomb();
        };
        // Selects (8, 8) anew, drops it, or moves it to (2, 5).
        const int x = std::string(animation) == "AnimateReselect" ? 2 : 8;
        rig.Click(x, x == 2 ? 5 : 8);
        ASSERT_TRUE(tried) << animation;
        EXPECT_EQ(rig.Board(), LineBoard()) << animation;
        EXPECT_EQ(rig.Engine.State().Bombs, 2) << animation;
        EXPECT_TRUE(rig.Shell.Boxes.empty()) << animation;
        EXPECT_EQ(rig.View.Count("AnimateSwap"), 0) << animation;
        EXPECT_FALSE(rig.Engine.MoveInProgress()) << animation;
        const bool selected = std::string(animation) != "AnimateDeselect";
        EXPECT_EQ(rig.Engine.Field().FirstX, selected ? x : 0) << animation;
    }
}

// A command that keeps the game, run inside a move, hands the move its busy
// flag back: the move goes on shut off from field commands to its end.
TEST(FieldCommands, StayShutOutAfterACommandThatKeepsTheGame) {
    TEngineRig rig;
    rig.Engine.Options.AutomaticSearchSecondMove = false;
    rig.Engine.Options.TypeGame = gsCustom;
    rig.Setup(LineBoard(), 6, 3, gsCustom);
    rig.Click(4, 1);
    rig.Click(3, 1);
    bool changed = false;
    int laterCalls = 0;
    rig.View.OnCall = [&](const std::string& call) {
        if (call.rfind("Animate", 0) != 0) return;
        if (changed) {
            ++laterCalls;
            EXPECT_TRUE(rig.Engine.MoveInProgress()) << call;
            return;
        }
        if (call.rfind("AnimateVanish", 0) != 0) return;
        changed = true;
        rig.Engine.Tables.CustomLevels[0].Kinds = 7;  // more kinds: the game goes on
        rig.Engine.ApplyCustomSettings(6, 3);
        rig.Engine.ScoreCheat();
    };
    rig.Release();
    ASSERT_TRUE(changed);
    EXPECT_GT(laterCalls, 0) << "the move ended with its cut";
    EXPECT_EQ(rig.Engine.State().Kinds, 7);
    EXPECT_TRUE(rig.Engine.CheatUsed());
    EXPECT_FALSE(rig.Engine.MoveInProgress());
    EXPECT_TRUE(rig.Engine.ScanLines().empty());
}

// The cheat marks the game it was typed in, not one started during its blast.
TEST(Cheat, AGameStartedDuringTheBlastIsNotCheated) {
    TEngineRig rig;
    rig.Engine.Options.WhatShowNewField = 0;
    rig.Setup(LineBoard(), 6);
    TEngineTestAccess::Chain(rig.Engine) = {{-1, -1}, {2, -1}};
    TEngineTestAccess::StepIndex(rig.Engine) = 1;
    TEngineTestAccess::Renew(rig.Engine);
    bool started = false;
    rig.View.OnCall = [&](const std::string& call) {
        if (started || call.rfind("AnimateVanish", 0) != 0) return;
        started = true;
        rig.Engine.EndGame();
        rig.Engine.StartNewGame();
    };
    for (char c : std::string("KLOT")) rig.Engine.OnKeyCode(c);
    ASSERT_TRUE(started);
    EXPECT_FALSE(rig.Engine.CheatUsed());
}

}  // namespace
}  // namespace brikolo
