// Menu commands that arrive while an animation lets events through: each
// command is fired from inside the renderer's event processing in the middle
// of each kind of animation. Afterwards the engine must be consistent, the
// screen must show the model, and the next move must play.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <sstream>

#include "shell/formlanguage.h"
#include "shell/formoptions.h"
#include "shell/fullscreen.h"
#include "tests/shell/gamedriver.h"

namespace brikolo {
namespace {

using namespace testing_support;

enum class TAnim {
    Swap,
    Cut,
    Fall,
    Appear,
    NewField,
    Blast,
    BlastSelected,
    Shuffle,
    LevelUp,
    Deselect
};
enum class TCmd {
    NewGame,
    NewGameCancelled,
    NewGameUnasked,
    Load,
    LoadDamaged,
    LoadCancelled,
    EndGame,
    OptionsUnchanged,
    OptionsSaturation,
    OptionsFewerKinds,
    OptionsMoreKinds,
    OptionsFullScreen,
    FullScreenKey,
    Close,
    CloseRefused,
    Save,
    Pause,
    Skin,
    MixSkin,
    Language,
    BuyBomb,
    FireBomb,
    Shuffle,
    BossKey,
    HallOfFame,
    About,
    Move,
};

// Gives the readable part of a case name that CaseName builds; every enumerator has a case, so the
// trailing return is reached only for a value outside the enum.
const char* Name(TAnim a) {
    switch (a) {
        case TAnim::Swap:
            return "Swap";
        case TAnim::Cut:
            return "Cut";
        case TAnim::Fall:
            return "Fall";
        case TAnim::Appear:
            return "Appear";
        case TAnim::NewField:
            return "NewField";
        case TAnim::Blast:
            return "Blast";
        case TAnim::BlastSelected:
            return "BlastSelected";
        case TAnim::Shuffle:
            return "Shuffle";
        case TAnim::LevelUp:
            return "LevelUp";
        case TAnim::Deselect:
            return "Deselect";
    }
    return "";
}

// Gives the command half of each case name, for example "Cut_LoadDamaged" together with
// Name(TAnim); the trailing return is reached only for a value outside the enum.
const char* Name(TCmd c) {
    switch (c) {
        case TCmd::NewGame:
            return "NewGame";
        case TCmd::NewGameCancelled:
            return "NewGameCancelled";
        case TCmd::NewGameUnasked:
            return "NewGameUnasked";
        case TCmd::Load:
            return "Load";
        case TCmd::LoadDamaged:
            return "LoadDamaged";
        case TCmd::LoadCancelled:
            return "LoadCancelled";
        case TCmd::EndGame:
            return "EndGame";
        case TCmd::OptionsUnchanged:
            return "OptionsUnchanged";
        case TCmd::OptionsSaturation:
            return "OptionsSaturation";
        case TCmd::OptionsFewerKinds:
            return "OptionsFewerKinds";
        case TCmd::OptionsMoreKinds:
            return "OptionsMoreKinds";
        case TCmd::OptionsFullScreen:
            return "OptionsFullScreen";
        case TCmd::FullScreenKey:
            return "FullScreenKey";
        case TCmd::Close:
            return "Close";
        case TCmd::CloseRefused:
            return "CloseRefused";
        case TCmd::Save:
            return "Save";
        case TCmd::Pause:
            return "Pause";
        case TCmd::Skin:
            return "Skin";
        case TCmd::MixSkin:
            return "MixSkin";
        case TCmd::Language:
            return "Language";
        case TCmd::BuyBomb:
            return "BuyBomb";
        case TCmd::FireBomb:
            return "FireBomb";
        case TCmd::Shuffle:
            return "Shuffle";
        case TCmd::BossKey:
            return "BossKey";
        case TCmd::HallOfFame:
            return "HallOfFame";
        case TCmd::About:
            return "About";
        case TCmd::Move:
            return "Move";
    }
    return "";
}

// The animation each case interrupts, by the name the form reports.
const char* Target(TAnim a) {
    // Several kinds share one animation: Cut and Blast both end in the vanish, and Fall, NewField
    // and LevelUp all end in the shift-in. The name returned here is what FireDuring waits for, so
    // a kind whose sequence never reaches that name fails the D.Fired() check.
    switch (a) {
        case TAnim::Swap:
            return "AnimateSwap";
        case TAnim::Cut:
        case TAnim::Blast:
            return "AnimateVanish";
        case TAnim::Fall:
        case TAnim::NewField:
        case TAnim::LevelUp:
            return "AnimateShiftIn";
        case TAnim::Appear:
            return "AnimateAppear";
        case TAnim::BlastSelected:  // the selection goes first
        case TAnim::Deselect:
            return "AnimateDeselect";
        case TAnim::Shuffle:
            return "AnimateRotate";
    }
    return "";
}

using TCase = std::tuple<TAnim, TCmd>;

// Fixture for one animation and command pair: SetUp prepares a running game and two save files,
// StartAnimation starts the interrupted animation, Command is run from the FireDuring hook, and
// Restore and Faults prepare and check the follow-up move.
class Reentry : public ::testing::TestWithParam<TCase> {
  protected:
    TGameDriver D{4242};
    // Default member initializers run in the fixture's constructor, where GetParam is already
    // available, so Anim and Cmd are fixed before SetUp.
    TAnim Anim = std::get<0>(GetParam());
    TCmd Cmd = std::get<1>(GetParam());
    // SaveFile holds a whole game written in SetUp; DamagedFile holds only its first 40 bytes,
    // which the LoadDamaged case must refuse.
    QString SaveFile, DamagedFile;
    // The board and score at the moment of saving; the Load case expects exactly these back after
    // loading SaveFile.
    std::string SavedBoard;
    std::int32_t SavedScore = 0;
    // The style of the game under test, reused by the OptionsFewerKinds and OptionsMoreKinds
    // checks, which expect different outcomes for a custom and a classical game.
    int Style = gsCustom;

    void SetUp() override {
        InstallShippedLanguages(D.Form.Host().LanguageDir());
        TEngine& e = D.Engine();
        e.Options.AutomaticSearchSecondMove = false;
        e.Options.WhatMixToLines = 0;  // columns turned one after another
        // Only the Appear case uses ndSamePlace here; every other kind uses ndTop.
        e.Tables.CustomLevels[0] = {FinalThreshold, Anim == TAnim::Appear ? ndSamePlace : ndTop, 5,
                                    3, -1};
        // LevelUp plays a classical game and every other kind plays a custom one, so
        // OptionsFewerKinds expects the game to survive only in the LevelUp cases.
        Style = Anim == TAnim::LevelUp ? gsClassical : gsCustom;
        D.NewGame(Style);
        // An assertion failing in SetUp stops the case before any animation or command runs.
        ASSERT_TRUE(e.State().GameRunning);
        D.Resume();
        D.SetBombs(2);
        // A game on disk to load, and the same cut short.
        SaveFile = D.Form.Host().GameDir() + QStringLiteral("Save/before.sav");
        // The driver answers the save dialog with this path, so triggering mSave writes the file
        // without user input.
        D.FileChoice = SaveFile;
        Action(D.Form, "mSave").trigger();
        ASSERT_TRUE(QFile::exists(SaveFile));
        SavedBoard = D.BoardText();
        SavedScore = e.GetScore();
        QFile whole(SaveFile);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        DamagedFile = D.Form.Host().GameDir() + QStringLiteral("Save/damaged.sav");
        QFile damaged(DamagedFile);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // A copy cut after 40 bytes, so the file starts like a real save but is incomplete.
        damaged.write(whole.readAll().left(40));
        // Both are cleared so that no file choice carries over into the commands and the box
        // counts taken around Command show only what the command itself asked.
        D.FileChoice.clear();
        D.Boxes.clear();
    }

    // What the command does, run from inside the animation.
    void Command() {
        // Each case sets the driver's preset answer for the dialog it will open and then triggers
        // the menu action or key; the hook calls this while the target animation is still running.
        TFormGame& f = D.Form;
        switch (Cmd) {
            case TCmd::NewGame:
                D.NewGameStyle = gsClassical;
                Action(f, "mNewGame").trigger();
                break;
            case TCmd::NewGameCancelled:
                // A style of -1 is the cancelled answer; the checks below then expect no running
                // game and no field.
                D.NewGameStyle = -1;
                Action(f, "mNewGame").trigger();
                break;
            case TCmd::NewGameUnasked:
                // With the end-game question turned off, the check below expects the box count
                // unchanged across the command.
                f.Host().DontAskEndGame = true;
                D.NewGameStyle = gsBig;
                Action(f, "mNewGame").trigger();
                break;
            case TCmd::Load:
                D.FileChoice = SaveFile;
                Action(f, "mLoad").trigger();
                break;
            case TCmd::LoadDamaged:
                D.FileChoice = DamagedFile;
                Action(f, "mLoad").trigger();
                break;
            case TCmd::LoadCancelled:
                D.FileChoice.clear();
                Action(f, "mLoad").trigger();
                break;
            case TCmd::EndGame:
                Action(f, "mGameOver").trigger();
                break;
            case TCmd::OptionsUnchanged:
                Action(f, "mOptions").trigger();
                break;
            case TCmd::OptionsSaturation:
                D.ChangeOptions = [](TFormOptions& o) { o.tbSaturation->setValue(40); };
                Action(f, "mOptions").trigger();
                break;
            case TCmd::OptionsFewerKinds:
                D.ChangeOptions = [](TFormOptions& o) { o.seCubs->setValue(4); };
                Action(f, "mOptions").trigger();
                break;
            case TCmd::OptionsMoreKinds:
                D.ChangeOptions = [](TFormOptions& o) { o.seCubs->setValue(6); };
                Action(f, "mOptions").trigger();
                break;
            case TCmd::OptionsFullScreen:
                D.ChangeOptions = [](TFormOptions& o) { o.cbFullScreen->setChecked(true); };
                Action(f, "mOptions").trigger();
                break;
            case TCmd::FullScreenKey:
                // Alt+Return must switch to full screen just as the options check box does; both
                // cases check FullScreenMode afterwards.
                QTest::keyClick(&f, Qt::Key_Return, Qt::AltModifier);
                break;
            case TCmd::Close:
                f.close();
                break;
            case TCmd::CloseRefused:
                // The close question is answered with no, and the answer is set back to yes at
                // once so that later questions in this case are accepted again.
                D.Answer = mrNo;
                f.close();
                D.Answer = mrYes;
                break;
            case TCmd::Save:
                // This file must not exist afterwards, because saving is refused while a move is
                // being resolved.
                D.FileChoice = D.Form.Host().GameDir() + QStringLiteral("Save/during.sav");
                Action(f, "mSave").trigger();
                break;
            case TCmd::Pause:
                QTest::keyClick(&f, Qt::Key_Pause);
                break;
            case TCmd::Skin:
                // Picks the skin after the current one, wrapping modulo SkinCount; for example,
                // with the last skin active, index SkinCount - 1 becomes 0. The check below
                // repeats this arithmetic on the index captured before the command.
                SkinItems(f)[static_cast<std::size_t>((f.Host().Skins().Index() + 1) % SkinCount)]
                    ->trigger();
                break;
            case TCmd::MixSkin:
                Action(f, "mMixSkin").trigger();
                break;
            case TCmd::Language:
                D.LanguageFile = QStringLiteral("francaise.lng");
                Action(f, "mLanguage").trigger();
                break;
            case TCmd::BuyBomb:
                Action(f, "mBuyBomb").trigger();
                break;
            case TCmd::FireBomb:
                // A right click fires a bomb, as the Blast case does at (3, 3).
                D.Press(5, 5, Qt::RightButton);
                D.Release(5, 5, Qt::RightButton);
                break;
            case TCmd::Shuffle:
                Action(f, "mMix").trigger();
                break;
            case TCmd::BossKey:
                Action(f, "mBossGoes").trigger();
                break;
            case TCmd::HallOfFame:
                Action(f, "mGlory").trigger();
                break;
            case TCmd::About:
                Action(f, "mAbout").trigger();
                break;
            case TCmd::Move:
                // A move, and a cube selected after it.
                if (const auto m = D.FindLegalMove()) D.Exchange(m->x1, m->y1, m->x2, m->y2);
                // The click at (1, 10) would select a cube; the Move checks expect the game
                // unchanged and, in the Deselect case, no selection left.
                D.Press(1, 10);
                D.Release(1, 10);
                break;
        }
        // Cleared after every command so that a later options dialog in the same case, including
        // one opened by Restore or the next move, changes nothing.
        D.ChangeOptions = nullptr;
    }

    // Starts the animation the command will interrupt.
    void StartAnimation() {
        TEngine& e = D.Engine();
        // Swap, Cut, Fall, Appear and LevelUp all start from the same kind of exchange, and the
        // hook fires at whichever animation Target names for that kind.
        switch (Anim) {
            case TAnim::Swap:
            case TAnim::Cut:
            case TAnim::Fall:
            case TAnim::Appear:
            case TAnim::LevelUp: {
                // The score is set one point below the level's end, so any cut completes the
                // level. For example, with LevelStartScore 0 and Threshold 100, the score becomes
                // 99.
                if (Anim == TAnim::LevelUp)
                    e.SetScore(e.State().LevelStartScore + e.State().Threshold - 1);
                // A line across: its gaps fill in one slide of three columns,
                // which no later slide draws again.
                const int length = e.State().LineLength;
                // The predicate accepts only a move that makes a horizontal line of full length
                // and no vertical one, so the cut is a single horizontal line.
                const auto m = D.FindLegalMove(0, [&](const TGameDriver::TMove& move) {
                    const auto [across, down] = D.LinesOf(move);
                    return across >= length && down < length;
                });
                // If no such move exists the case fails here and prints the board for diagnosis.
                ASSERT_TRUE(m) << D.BoardText();
                D.Exchange(m->x1, m->y1, m->x2, m->y2);
                break;
            }
            case TAnim::NewField:
                e.Options.WhatShowNewField = 2;  // the new field slides in from the top
                // Starting a new game while the game is running is what produces the new-field
                // animation the command interrupts.
                D.NewGame(gsCustom);
                break;
            case TAnim::BlastSelected:
                // The cube at (8, 8) is selected first, so the blast that follows begins by
                // deselecting it; that is why Target gives AnimateDeselect for this kind.
                D.Press(8, 8);
                D.Release(8, 8);
                ASSERT_EQ(e.Field().FirstX, 8);
                [[fallthrough]];
            case TAnim::Blast:
                D.Press(3, 3, Qt::RightButton);
                D.Release(3, 3, Qt::RightButton);
                break;
            case TAnim::Shuffle:
                // Triggering the shuffle command itself starts the rotation that the second
                // command interrupts.
                Action(D.Form, "mMix").trigger();
                break;
            case TAnim::Deselect:
                // The same cube clicked twice: it grows back to full size.
                D.Press(8, 8);
                D.Release(8, 8);
                ASSERT_EQ(e.Field().FirstX, 8);
                D.Press(8, 8);
                D.Release(8, 8);
                break;
        }
    }

    // Shows the window again where the command took it away.
    void Restore() {
        // Undoes the window-level effects of BossKey, full screen and Close before the next move
        // is tried, then lets pending events and animations finish.
        TFormGame& f = D.Form;
        if (f.HiddenFromBoss()) f.ShowAfterBoss();
        if (f.Host().Settings().FullScreenMode) {
            // The setting is cleared before LeaveFullScreen is called, so the window and the
            // stored setting agree afterwards.
            f.Host().Settings().FullScreenMode = false;
            f.LeaveFullScreen();
        }
        if (!f.isVisible()) f.show();
        D.Settle();
    }

    std::string Faults(const std::string& when) {
        // The line length is passed only while a game runs, and 0 otherwise.
        const int length = D.Engine().State().GameRunning ? D.Engine().State().LineLength : 0;
        // The result is empty when the model, screen and widget checks all pass; otherwise it
        // starts with the label and ends with the board.
        const std::string all = D.Fault(length) + D.ScreenFault() + D.WidgetFault();
        return all.empty() ? std::string() : when + ":\n" + all + D.BoardText();
    }
};

TEST_P(Reentry, CommandDuringAnimation) {
    TEngine& e = D.Engine();
    // The state when the command arrives.
    std::uint32_t serial = 0;
    int bombs = 0, skin = 0;
    QString newGameCaption;
    std::size_t boxesBefore = 0, boxesAfter = 0;
    bool runningBefore = false;
    // The hook is armed before the animation starts; it records the state, runs Command, and
    // counts the message boxes on both sides of it.
    D.FireDuring(Target(Anim), 2, [&] {
        runningBefore = e.State().GameRunning;
        serial = TEngineTestAccess::Serial(e);
        bombs = e.State().Bombs;
        skin = D.Form.Host().Skins().Index();
        newGameCaption = Action(D.Form, "mNewGame").text();
        boxesBefore = D.Boxes.size();
        Command();
        boxesAfter = D.Boxes.size();
    });
    // An ASSERT inside StartAnimation returns only from that helper, so HasFatalFailure is checked
    // to stop the test body as well.
    StartAnimation();
    if (HasFatalFailure()) return;
    // If the target animation never let events through, nothing was tested, so the case fails
    // instead of passing silently.
    ASSERT_TRUE(D.Fired()) << "the animation ended before the command";
    ASSERT_TRUE(runningBefore);
    // Lets the interrupted animation and anything the command queued run to the end before the
    // state is checked.
    D.Settle();

    // What the command itself must have done.
    const bool running = e.State().GameRunning;
    // True only when the game that was running before the command is still the one running: same
    // serial and still running.
    const bool sameGame = TEngineTestAccess::Serial(e) == serial && running;
    switch (Cmd) {
        case TCmd::NewGame:
            EXPECT_TRUE(running);
            EXPECT_EQ(e.State().Style, gsClassical);
            // A new game started through the menu is expected to begin paused, as a loaded one is.
            EXPECT_TRUE(D.Form.Host().IsPaused());
            break;
        case TCmd::NewGameUnasked:
            EXPECT_TRUE(running);
            EXPECT_EQ(e.State().Style, gsBig);
            EXPECT_EQ(boxesAfter, boxesBefore) << "the silenced question was asked";
            break;
        case TCmd::Load:
            ASSERT_TRUE(running);
            EXPECT_EQ(D.BoardText(), SavedBoard);
            EXPECT_EQ(e.GetScore(), SavedScore);
            EXPECT_TRUE(D.Form.Host().IsPaused());
            break;
        case TCmd::LoadDamaged:
            EXPECT_FALSE(running);
            // At least two boxes must have appeared during the command; for example, a count going
            // from 0 to 1 fails.
            EXPECT_GT(boxesAfter, boxesBefore + 1) << "no message about the damaged file";
            break;
        case TCmd::EndGame:
            // While a new field comes in, its game has no menu yet.
            if (Anim == TAnim::NewField) {
                EXPECT_TRUE(sameGame);
                break;
            }
            [[fallthrough]];
        case TCmd::NewGameCancelled:
        case TCmd::LoadCancelled:
        case TCmd::Close:
            // These commands end the game and remove the field, even though the command arrived in
            // the middle of an animation.
            EXPECT_FALSE(running);
            EXPECT_FALSE(e.Field().Exists());
            break;
        case TCmd::OptionsFewerKinds:
            // Fewer kinds end the custom game; another style plays on.
            EXPECT_EQ(running, Style != gsCustom);
            break;
        case TCmd::OptionsMoreKinds:
            EXPECT_TRUE(sameGame);
            // The kind count is checked only for a custom game, because only that style uses the
            // option.
            if (Style == gsCustom) {
                EXPECT_EQ(e.State().Kinds, 6);
            }
            break;
        case TCmd::OptionsFullScreen:
        case TCmd::FullScreenKey:
            EXPECT_TRUE(D.Form.Host().Settings().FullScreenMode);
            EXPECT_TRUE(sameGame);
            break;
        case TCmd::Save:
            EXPECT_FALSE(QFile::exists(D.Form.Host().GameDir() + QStringLiteral("Save/during.sav")))
                << "saved in the middle of a move";
            EXPECT_TRUE(sameGame);
            break;
        case TCmd::Pause:
        case TCmd::BossKey:
            EXPECT_TRUE(D.Form.Host().IsPaused());
            EXPECT_TRUE(sameGame);
            // The boss key pauses like Pause does and, in addition, hides the window; Restore
            // shows it again.
            if (Cmd == TCmd::BossKey) {
                EXPECT_TRUE(D.Form.HiddenFromBoss());
            }
            break;
        case TCmd::Skin:
            EXPECT_EQ(D.Form.Host().Skins().Index(), (skin + 1) % SkinCount);
            EXPECT_TRUE(sameGame);
            break;
        case TCmd::Language:
            EXPECT_EQ(D.Form.LanguageDialog().LanguageFile, QStringLiteral("francaise.lng"));
            EXPECT_NE(Action(D.Form, "mNewGame").text(), newGameCaption);
            EXPECT_TRUE(sameGame);
            break;
        case TCmd::Move:
            // Refused while a command is resolved: the clicks leave the
            // selection of the command underneath alone, and the picture
            // shows no selection the model has lost.
            EXPECT_TRUE(sameGame);
            EXPECT_EQ(boxesAfter, boxesBefore);
            if (Anim == TAnim::Deselect) {
                EXPECT_EQ(e.Field().FirstX, 0);
            }
            break;
        case TCmd::BuyBomb:
        case TCmd::Shuffle:
            // Refused while the move is resolved, without a question.
            EXPECT_EQ(boxesAfter, boxesBefore);
            EXPECT_TRUE(sameGame);
            break;
        case TCmd::FireBomb:
            // Refused as well: the blast of the case itself took one bomb.
            EXPECT_GE(e.State().Bombs,
                      bombs - (Anim == TAnim::Blast || Anim == TAnim::BlastSelected ? 1 : 0));
            EXPECT_TRUE(sameGame);
            break;
        case TCmd::HallOfFame:
            EXPECT_EQ(D.GloryDialogs, 1);
            EXPECT_TRUE(sameGame);
            break;
        case TCmd::About:
            EXPECT_EQ(D.AboutDialogs, 1);
            EXPECT_TRUE(sameGame);
            break;
        case TCmd::CloseRefused:
        case TCmd::OptionsUnchanged:
        case TCmd::OptionsSaturation:
        case TCmd::MixSkin:
            EXPECT_TRUE(sameGame);
            break;
    }
    // A level-up case that kept its game must show the level reached by the cut set up in
    // StartAnimation.
    if (Anim == TAnim::LevelUp && sameGame) {
        EXPECT_EQ(e.State().Level, 1) << "the level was lost";
    }
    const std::string after = Faults("after the command");
    EXPECT_TRUE(after.empty()) << after;

    // The next move plays.
    Restore();
    // A command that ended the game leaves nothing to play, so a new custom game is started;
    // WhatShowNewField is reset from the NewField case's 2.
    if (!e.State().GameRunning) {
        e.Options.WhatShowNewField = 0;
        D.NewGame(gsCustom);
        ASSERT_TRUE(e.State().GameRunning);
    }
    D.Resume();
    ASSERT_FALSE(D.Form.Host().IsPaused());
    const auto m = D.FindLegalMove();
    ASSERT_TRUE(m) << D.BoardText();
    const std::int32_t score = e.GetScore();
    // The hook is re-armed with no callback so that the command does not run again during the next
    // move.
    D.FireDuring("none", 1, nullptr);
    D.Exchange(m->x1, m->y1, m->x2, m->y2);
    // A legal move must cut and score, which shows that the engine accepts moves again after the
    // command.
    EXPECT_GT(e.GetScore(), score) << "the next move cut nothing";
    const std::string next = Faults("after the next move");
    EXPECT_TRUE(next.empty()) << next;
}

// A move whose first cell is not in its cut: the first cell keeps its place.
TEST(ReentryCases, SkinChangedWhileACutVanishesLeavesNoSelectionBehind) {
    // A separate case with a fixed board: the swap from (1, 2) to (2, 2) cuts only the vertical
    // line through (2, 2), so the moved cube at (1, 2) is not part of the cut.
    TGameDriver d(7);
    TEngine& e = d.Engine();
    e.Options.AutomaticSearchSecondMove = false;
    e.Tables.CustomLevels[0] = {FinalThreshold, ndTop, 5, 3, -1};
    d.NewGame(gsCustom);
    d.Resume();
    // No line anywhere; column 2 waits for an A in row 2.
    d.SetBoard({
        "DAABCDEABC",
        "ABCDEABCDE",
        "CAEABCDEAB",
        "EABCDEABCD",
        "BCDEABCDEA",
        "DEABCDEABC",
        "ABCDEABCDE",
        "CDEABCDEAB",
        "EABCDEABCD",
        "BCDEABCDEA",
    });
    ASSERT_EQ(d.LinesOf({1, 2, 2, 2}), std::make_pair(1, 4));  // down through (2, 2) only
    // The skin changes while the cut cubes vanish; afterwards neither the model nor the screen may
    // show a selection left behind by the swap.
    d.FireDuring("AnimateVanish", 2, [&] {
        SkinItems(d.Form)[static_cast<std::size_t>((d.Form.Host().Skins().Index() + 1) % SkinCount)]
            ->trigger();
    });
    d.Exchange(1, 2, 2, 2);
    d.Settle();
    // Checked after Settle, so a hook that never fired fails the case after the move has run to
    // the end.
    ASSERT_TRUE(d.Fired());
    const std::string faults = d.Fault(3) + d.ScreenFault();
    EXPECT_TRUE(faults.empty()) << faults << d.BoardText();
}

// Joins the two halves of the parameter, for example "LevelUp_BossKey"; the names contain only
// letters and an underscore, as gtest requires.
std::string CaseName(const ::testing::TestParamInfo<TCase>& info) {
    return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param));
}

// Every animation kind is crossed with every command: 10 kinds times 27 commands gives 270 cases.
INSTANTIATE_TEST_SUITE_P(
    AnimationsAndCommands, Reentry,
    ::testing::Combine(
        ::testing::Values(TAnim::Swap, TAnim::Cut, TAnim::Fall, TAnim::Appear, TAnim::NewField,
                          TAnim::Blast, TAnim::BlastSelected, TAnim::Shuffle, TAnim::LevelUp,
                          TAnim::Deselect),
        ::testing::Values(TCmd::NewGame, TCmd::NewGameCancelled, TCmd::NewGameUnasked, TCmd::Load,
                          TCmd::LoadDamaged, TCmd::LoadCancelled, TCmd::EndGame,
                          TCmd::OptionsUnchanged, TCmd::OptionsSaturation, TCmd::OptionsFewerKinds,
                          TCmd::OptionsMoreKinds, TCmd::OptionsFullScreen, TCmd::FullScreenKey,
                          TCmd::Close, TCmd::CloseRefused, TCmd::Save, TCmd::Pause, TCmd::Skin,
                          TCmd::MixSkin, TCmd::Language, TCmd::BuyBomb, TCmd::FireBomb,
                          TCmd::Shuffle, TCmd::BossKey, TCmd::HallOfFame, TCmd::About, TCmd::Move)),
    CaseName);

}  // namespace
}  // namespace brikolo
