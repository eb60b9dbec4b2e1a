// The real engine playing on the renderer: after every command the picture
// on screen must be the model, drawn afresh.
#include "engine/engine.h"
#include "presentation/boardview.h"
#include "tests/presentation/render_fixture.h"

namespace brikolo {
namespace {

using namespace testing_support;

using Board = TRendererBoardView;
using Quiet = TNullSounds;

struct AgreeingShell : TAgreeingShell {
    void PauseGame() override {}  // the player closes the task panel at once
};

// Fixture that runs the real engine on a renderer-backed board, so each test can compare what is
// on screen with a fresh drawing of the engine's field.
class EngineOnBoard : public ::testing::Test {
  protected:
    TBoardRenderer Renderer;
    Board View{Renderer};
    Quiet Sounds;
    AgreeingShell Shell;
    TRandom Random;
    // Declared after the view, sounds, shell and random source it is given, because members are
    // constructed in declaration order.
    TEngine Engine{View, Sounds, Shell, Random};
    std::function<void()> OnPump;
    int Pumps = 0;

    void SetUp() override {
        // A fixed seed makes the fields and the moves FindMove picks the same on every run.
        Random.Seed(12345);
        Renderer.SetField(&Engine.Field());
        Renderer.SkinStrip().LoadFromImage(PlainSkin());
        // A no-op Sleep lets animations run without waiting. Each event pump is counted and can
        // call the OnPump hook, which the game-end test uses to interrupt a move at a chosen
        // frame.
        Renderer.Sleep = [](int) {};
        Renderer.ProcessEvents = [this] {
            ++Pumps;
            if (OnPump) OnPump();
        };
        // Fast but not trivial steps, so the last frames must land exactly.
        Renderer.Settings = TAnimationSettings{0, 3, 0, 2, 0, 4, 0};
        Engine.Options.AutomaticSearchSecondMove = false;
    }

    // Starts a custom game with a single level whose refill side and new-field display mode are
    // chosen by the caller.
    void StartCustom(TNewDirection side, int showMode) {
        Engine.Options.TypeGame = gsCustom;
        Engine.Options.WhatShowNewField = showMode;
        Engine.Tables.CustomLevels = {TOneGame{FinalThreshold, side, 5, 3, -1}};
        Engine.StartNewGame();
    }

    // The screen is what a fresh drawing of the model gives.
    void ExpectScreenIsModel(const std::string& when) {
        // copy() takes a deep copy before DrawField repaints, so the comparison is not of the
        // image against itself.
        const QImage shown = Renderer.FieldImage().Image().copy();
        Renderer.DrawField();
        ASSERT_EQ(shown, Renderer.FieldImage().Image()) << when;
    }

    // Scans cells 1..10 on both axes, trying each cell's right and lower neighbour, and returns
    // the first exchange that TryExchange scores at least LineLength-1; with LineLength 3 that
    // means 2 or more.
    bool FindMove(int& x1, int& y1, int& x2, int& y2) {
        const int need = Engine.State().LineLength - 1;
        for (int x = 1; x <= 10; ++x)
            for (int y = 1; y <= 10; ++y)
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}})
                    if (x + dx <= 10 && y + dy <= 10 &&
                        Engine.TryExchange(x, y, x + dx, y + dy) >= need) {
                        x1 = x;
                        y1 = y;
                        x2 = x + dx;
                        y2 = y + dy;
                        return true;
                    }
        return false;
    }

    void Play(int x1, int y1, int x2, int y2) {
        Engine.SelectCell(x1, y1);
        Engine.SelectCell(x2, y2);
        Engine.ExchangeSelected();
    }
};

TEST_F(EngineOnBoard, EveryWayOfShowingANewFieldEndsWithTheModelOnScreen) {
    // Covers display modes 0 to 5, each on a newly started game.
    for (int mode = 0; mode <= 5; ++mode) {
        StartCustom(ndTop, mode);
        ASSERT_TRUE(Engine.State().GameRunning);
        ExpectScreenIsModel("new field, mode " + std::to_string(mode));
    }
}

TEST_F(EngineOnBoard, MovesRefilledFromEverySideEndWithTheModelOnScreen) {
    for (TNewDirection side : {ndTop, ndBottom, ndLeft, ndRight, ndSamePlace}) {
        StartCustom(side, 0);
        for (int move = 0; move < 4; ++move) {
            int x1, y1, x2, y2;
            // A field with no qualifying exchange ends that side's moves early.
            if (!FindMove(x1, y1, x2, y2)) break;
            const std::int32_t before = Engine.GetScore();
            Play(x1, y1, x2, y2);
            // A rising score shows the exchange was actually played and animated, not refused.
            ASSERT_GT(Engine.GetScore(), before) << "the move was played";
            ExpectScreenIsModel("side " + std::to_string(side) + ", move " + std::to_string(move));
        }
    }
}

TEST_F(EngineOnBoard, ShuffleEndsWithTheModelOnScreen) {
    for (int how = 0; how <= 7; ++how) {
        StartCustom(ndTop, 0);
        // Set after the game starts, so only the shuffle uses it; modes 0 to 7 are tried.
        Engine.Options.WhatMixToLines = how;
        Engine.Shuffle();
        ExpectScreenIsModel("shuffle " + std::to_string(how));
    }
}

TEST_F(EngineOnBoard, GameEndedWhileAMoveAnimatesLeavesABlackField) {
    int x1, y1, x2, y2;
    // Swap steps of 8 give 4 frames a phase (pumps 1..12), vanish steps of 4
    // give 5 (13..17), a refill pass with steps of 8 gives 4 (18..21).
    for (int endAt : {3, 15, 19}) {
        StartCustom(ndTop, 0);
        ASSERT_TRUE(FindMove(x1, y1, x2, y2));
        // Resetting the counter makes endAt count frames from this move's first pump.
        Pumps = 0;
        OnPump = [&] {
            // The GameRunning check makes EndGame run once, even if pumps continue after the game
            // ends.
            if (Pumps == endAt && Engine.State().GameRunning) Engine.EndGame();
        };
        Play(x1, y1, x2, y2);
        // Cleared so later pumps do not run a hook holding references to this loop's variables.
        OnPump = nullptr;
        EXPECT_FALSE(Engine.State().GameRunning);
        EXPECT_FALSE(Engine.MoveInProgress());
        // Samples every 7th pixel of the 320 by 320 field image.
        for (int y = 0; y < 320; y += 7)
            for (int x = 0; x < 320; x += 7)
                ASSERT_EQ(Opaque(Renderer.FieldImage().Image().pixel(x, y)), Black)
                    << "ended at pump " << endAt;
    }
}

}  // namespace
}  // namespace brikolo
