/*
 * Drives the game engine, through the rig's fake shell and view, with long random command streams
 * and with a fixed script, checking after each command that the board stays sound. TPlayer turns a
 * letter and two numbers into clicks or engine calls, and PlayLegalMove finds and plays a real
 * swap. ExpectSound checks cells, score and bombs, and copies the board into a fresh probe engine
 * to look for leftover lines. Replay renders board, score and bombs as text so that runs can be
 * compared with each other and with a recording.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/fakes.h"

namespace brikolo {
namespace {

// A scripted player: every command is a letter and two numbers, so a game
// can be replayed from a short recording.
struct TPlayer {
    TEngineRig& Rig;

    void Run(char command, int a, int b) {
        TEngine& e = Rig.Engine;
        switch (command) {
            case 'm': {  // an exchange with the neighbour in direction b
                // The two decimal digits of a pick the cell, ones for column and tens for row,
                // both 1-based: a=34 with b=5 gives (5,4), and direction 5%4=1 leads to (4,4).
                const int x = a % 10 + 1, y = a / 10 % 10 + 1;
                const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
                Rig.Click(x, y);
                const int x2 = x + dx[b % 4], y2 = y + dy[b % 4];
                // A neighbour off the board is not clicked, so the command ends as a lone click
                // followed by the release.
                if (x2 >= 1 && x2 <= 10 && y2 >= 1 && y2 <= 10) Rig.Click(x2, y2);
                Rig.Release();
                break;
            }
            case 'b':
                e.FireBombAt(a % 10 + 1, a / 10 % 10 + 1);
                break;
            case 'B':
                e.BuyBomb();
                break;
            case 's':
                e.Shuffle();
                break;
            case 'k':
                // Feeds the four key codes one at a time, in this order.
                for (char c : std::string("KLOT")) e.OnKeyCode(c);
                break;
            case 'c':
                e.ScoreCheat();
                break;
            default:
                break;
        }
        Rig.Shell.Paused = false;  // the player closes the task panel at once
    }
};

// Plays a legal move when there is one, so games reach their later levels.
bool PlayLegalMove(TEngineRig& rig, TRandom& pick) {
    // A random start spreads the chosen moves over the board instead of always favouring the first
    // cells scanned.
    const int start = pick.Below(100);
    for (int i = 0; i < 100; ++i) {
        const int cell = (start + i) % 100;
        const int x = cell % 10 + 1, y = cell / 10 + 1;
        // Only the right and down neighbours are tried, which still covers every adjacent pair
        // once.
        for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}}) {
            if (x + dx > 10 || y + dy > 10) continue;
            TGameField& f = rig.Field();
            // The selection is set only so IsLegalMove can judge it, then cleared before clicking,
            // so the clicks start from no selection.
            f.FirstX = x, f.FirstY = y, f.SecondX = x + dx, f.SecondY = y + dy;
            const bool legal = rig.Engine.IsLegalMove();
            f.FirstX = f.FirstY = f.SecondX = f.SecondY = 0;
            if (!legal) continue;
            rig.Click(x, y);
            rig.Click(x + dx, y + dy);
            rig.Release();
            rig.Shell.Paused = false;
            return true;
        }
    }
    // No adjacent pair anywhere on the board makes a legal swap.
    return false;
}

// lineLength: the line length when the field last changed; the chain
// reaction that follows every change leaves no line of that length.
void ExpectSound(const TEngineRig& rig, int lineLength, const std::string& after) {
    const TEngine& e = rig.Engine;
    ASSERT_TRUE(e.State().GameRunning) << after;
    ASSERT_FALSE(e.MoveInProgress()) << after;
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y) {
            const int k = e.GetCell(x, y);
            ASSERT_NE(k, EmptyCell) << after << " at " << x << ',' << y;
            ASSERT_LT(k, e.State().Kinds) << after << " at " << x << ',' << y;
        }
    ASSERT_GE(e.GetScore(), 0) << after;
    ASSERT_LE(e.GetScore(), MaxScore) << after;
    // A level-up may shorten the line: such runs are cut by the next chain reaction.
    TEngineRig probe;
    // The probe gets the same number of kinds and the recorded line length, so its ScanLines
    // reports any run that the last chain reaction should have cleared.
    probe.Setup({}, e.State().Kinds, lineLength);
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y)
            TEngineTestAccess::Field(probe.Engine)
                .Cells[static_cast<std::size_t>((y - 1) * 10 + x - 1)] = e.GetCell(x, y);
    ASSERT_TRUE(probe.Engine.ScanLines().empty()) << after << '\n' << BoardText(e);
    ASSERT_GE(e.State().Bombs, 0) << after;
    ASSERT_LE(e.State().Bombs, e.MaxBombs()) << after;
}

TEST(Soak, ThousandsOfCommandsKeepTheFieldSound) {
    // Twelve of the eighteen letters are 'm', so exchanges dominate; the minus one in sizeof
    // leaves out the terminating null.
    const char commands[] = "mmmmmmmmmmmmbBsmkc";
    int levelUps = 0;
    for (int style : {gsClassical, gsBig, gsCustom}) {
        for (std::uint64_t seed : {11u, 12u}) {
            TEngineRig rig(seed);
            rig.View.Quiet = true;
            rig.Engine.Options.TypeGame = style;
            rig.Engine.Options.WhatShowNewField = 6;
            rig.Engine.Options.WhatMixToLines = 8;
            rig.Engine.Tables.CustomLevels[0] = {FinalThreshold, ndRandom, 5, 3, -1};
            // Any question the engine asks is answered yes.
            rig.Shell.Answer = mrYes;
            int settledLength = 0;
            // Keeps the line length in force when a field-changing animation last started, which
            // is the length ExpectSound checks runs against.
            rig.View.OnCall = [&](const std::string& call) {
                for (const char* changing : {"AnimateSwap", "AnimateVanish", "AnimateShiftIn",
                                             "AnimateAppear", "AnimateRotate"})
                    if (call.rfind(changing, 0) == 0) settledLength = rig.Engine.State().LineLength;
            };
            rig.Engine.StartNewGame();
            rig.Shell.Paused = false;
            TPlayer player{rig};
            TRandom pick(seed * 31);
            for (int i = 0; i < 1500; ++i) {
                const int levelBefore = rig.Engine.State().Level;
                const char c = commands[pick.Below(sizeof commands - 1)];
                // pick.Below(3) is 1 or 2 two times in three, so most exchanges are legal; the
                // rest go through the scripted player and may be illegal.
                if (c == 'm' && pick.Below(3) > 0)
                    PlayLegalMove(rig, pick);
                else
                    player.Run(c, pick.Below(100), pick.Below(4));
                rig.Shell.Paused = false;
                levelUps += rig.Engine.State().Level > levelBefore;
                ExpectSound(rig, settledLength,
                            std::string("command ") + c + " #" + std::to_string(i));
                // An ASSERT inside ExpectSound only leaves that helper, so the test stops here to
                // report the first unsound board.
                if (HasFatalFailure()) return;
            }
        }
    }
    // Six games of 1500 commands each must level up more than three times in total, showing that
    // the legal moves reach later levels.
    EXPECT_GT(levelUps, 3);
}

TEST(Soak, UnsettlingCustomLevelStillEnds) {
    TEngineRig rig;
    rig.View.Quiet = true;
    rig.Engine.Options.TypeGame = gsCustom;
    rig.Engine.Options.WhatShowNewField = 0;
    rig.Engine.Tables.CustomLevels[0] = {FinalThreshold, ndTop, 2, 2, -1};
    rig.Engine.StartNewGame();  // two kinds and lines of two can never settle
    EXPECT_TRUE(rig.Engine.State().GameRunning);
    EXPECT_FALSE(rig.Engine.MoveInProgress());
}

// Recorded from this engine; a change here means the rules or the order of
// random draws changed.
const char kRecorded[] =
    "ADCBCBDCAC\n"
    "BCDDBDDADB\n"
    "BBCAABCCBB\n"
    "ADBBDCCADC\n"
    "BBCCBDBDCB\n"
    "DACDDABBDA\n"
    "ACDCCDACAB\n"
    "ABACDADADB\n"
    "CABBADACAD\n"
    "DDCDBBCDBA\n"
    "score 569 bombs 3";

std::string Replay(std::uint64_t seed, const std::string& script) {
    TEngineRig rig(seed);
    rig.View.Quiet = true;
    rig.Engine.Options.WhatShowNewField = 2;
    rig.Engine.StartNewGame();
    rig.Shell.Paused = false;
    TPlayer player{rig};
    // Reads the script three characters at a time and ignores a trailing group shorter than three:
    // "m34" gives a=30+4=34 and b=4, an exchange from (5,4) in direction 4%4=0, toward (6,4).
    for (std::size_t i = 0; i + 2 < script.size(); i += 3)
        player.Run(script[i], (script[i + 1] - '0') * 10 + (script[i + 2] - '0') % 10,
                   script[i + 2] - '0');
    return BoardText(rig.Engine) + "\nscore " + std::to_string(rig.Engine.GetScore()) + " bombs " +
           std::to_string(rig.Engine.State().Bombs);
}

TEST(Replay, SeededGameReplaysTheSame) {
    const std::string script = "m34m12m55m71m03m99m46m21s00m47m33b45m62m18m27m53m40m86m64";
    const std::string first = Replay(2024, script);
    EXPECT_EQ(Replay(2024, script), first);
    // A different seed must give a different board, so the seed really drives the game.
    EXPECT_NE(Replay(2025, script), first);
    EXPECT_EQ(first, kRecorded);
}

}  // namespace
}  // namespace brikolo
