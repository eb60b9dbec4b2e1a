/*
 * Tests the main game window end to end through its menu handlers, mouse and key events, and the
 * host, engine and renderer it exposes. Each test builds a TWindow, which records every message
 * box and answers it with a chosen result, zeroes the renderer's delays and sleep, and runs a 20
 * ms timer that dismisses the player, hall-of-fame and new-game dialogs while the form waits in
 * them. A test usually starts a game with NewGame, which leaves the game paused, so tests that
 * play or time anything call ResumeGame first. The checks then read menu enablement, timers,
 * dialog layouts, label pictures, the pause panel, the close and new-game questions, bomb
 * capacity, cheats and skin choice.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <optional>

#include "halloffame/gloryform.h"
#include "shell/formgame.h"
#include "shell/formnewgame.h"
#include "tests/shell/formparts.h"
#include "tests/support/engineaccess.h"

namespace brikolo {
namespace {

using testing_support::Action;
using testing_support::Part;
using testing_support::SkinItems;

// A main window whose boxes are answered by the test and whose animations
// run without pauses.
struct TWindow {
    // Texts of the boxes the form asked, in order; tests check the count, emptiness or last entry.
    std::vector<QString> Boxes;
    // Returned for every box; a test sets it before the action that asks.
    int Answer = mrYes;
    // Declared after Boxes and Answer, so both exist before the form is built and can already take
    // a box.
    TFormGame Form{Answered()};

    // Starts from the default services and replaces only BoxAnswer.
    TGameServices Answered() {
        TGameServices s = DefaultGameServices();
        // Kind, button set and reminder pointer are ignored, so the reminder is never ticked here.
        s.BoxAnswer = [this](TMsgKind, const QString& text, std::uint8_t, bool*) {
            Boxes.push_back(text);
            return Answer;
        };
        return s;
    }

    // Blending, cube delays and the sleep are switched off so that animations finish inside the
    // call that starts them.
    TWindow() {
        Form.Host().Settings().DefaultShowAlphaBlend = false;
        for (int* p : {&Form.Host().Renderer().Settings.DelayChangeCubs,
                       &Form.Host().Renderer().Settings.DelayDecCubs,
                       &Form.Host().Renderer().Settings.DelayDownCubs})
            *p = 0;
        Form.Host().Renderer().Sleep = [](int) {};
        // Left at 0 here; the sliding-field test sets 2 to get an animated start.
        Form.Host().Engine().Options.WhatShowNewField = 0;
        // A finished game that qualifies offers the player dialog; the
        // player here declines it.
        DeclinePlayer.setInterval(20);
        // Each tick rejects the player dialog and records that it was asked, rejects the hall of
        // fame, and answers one new-game dialog from NewGameStyle.
        QObject::connect(&DeclinePlayer, &QTimer::timeout, [this] {
            if (Form.PlayerDialog().isVisible()) {
                PlayerAsked = true;
                Form.PlayerDialog().reject();
            }
            if (Form.HallOfFame().isVisible()) Form.HallOfFame().reject();
            if (Form.NewGameDialog().isVisible() && NewGameStyle) {
                if (*NewGameStyle < 0) {
                    Form.NewGameDialog().reject();
                } else {
                    Form.NewGameDialog().Select(*NewGameStyle);
                    Form.NewGameDialog().accept();
                }
                // Reset so each setting answers one dialog only; a later dialog needs a fresh
                // style.
                NewGameStyle.reset();
            }
        });
        // Started here so it also fires inside the nested event loops of dialogs that the form
        // opens.
        DeclinePlayer.start();
    }
    // Declared after Form, so it is destroyed first and cannot tick against a form that is already
    // gone.
    QTimer DeclinePlayer;
    bool PlayerAsked = false;
    // How the next new-game dialog is answered: a style, or -1 to cancel.
    std::optional<int> NewGameStyle;

    // Starts a game through the menu, accepting the new-game dialog.
    void NewGame(int style = gsClassical) {
        // Set before the click, since the timer answers the dialog only while this holds a value.
        NewGameStyle = style;
        Form.mNewGameClick();
    }
};

// Snapshot of the six actions whose enablement depends on the game and the pause.
struct MenuState {
    bool newGame, save, gameOver, mix, buyBomb, mixSkin;
};

// Reads each action by object name through the Action helper.
MenuState Menus(const TFormGame& f) {
    return {Action(f, "mNewGame").isEnabled(),  Action(f, "mSave").isEnabled(),
            Action(f, "mGameOver").isEnabled(), Action(f, "mMix").isEnabled(),
            Action(f, "mBuyBomb").isEnabled(),  Action(f, "mMixSkin").isEnabled()};
}

// Checks the menus before a game, in the paused new game, after resuming, and after the mixing
// setting changes.
TEST(MainWindow, MenuStatesFollowTheGameAndThePause) {
    TWindow w;
    EXPECT_EQ(w.Form.size().width() >= TFormGame::ClientWidth, true);
    MenuState m = Menus(w.Form);
    EXPECT_TRUE(m.newGame);
    EXPECT_FALSE(m.save || m.gameOver || m.mix || m.buyBomb || m.mixSkin);
    EXPECT_TRUE(Action(w.Form, "mLoad").isEnabled() && Action(w.Form, "mOptions").isEnabled() &&
                Action(w.Form, "mPause").isEnabled());

    w.NewGame();
    ASSERT_TRUE(w.Form.Host().Engine().State().GameRunning);
    EXPECT_TRUE(w.Form.Host().IsPaused());  // a new game starts paused with its task
    m = Menus(w.Form);
    EXPECT_FALSE(m.newGame);
    EXPECT_FALSE(m.mix);
    EXPECT_TRUE(m.save && m.gameOver && m.buyBomb && m.mixSkin);

    w.Form.Host().ResumeGame();
    m = Menus(w.Form);
    EXPECT_TRUE(m.newGame && m.mix && m.save);
    EXPECT_FALSE(Part(w.Form, "Panel2").isVisible() && w.Form.isVisible());

    // The menus are not refreshed by the setting itself; UpdateMenuStates applies it, so mMixSkin
    // needs DefaultRandomSequenceCubes.
    w.Form.Host().Settings().DefaultRandomSequenceCubes = false;
    w.Form.Host().UpdateMenuStates();
    EXPECT_FALSE(Action(w.Form, "mMixSkin").isEnabled());
}

// Lets events run until `done` holds, for at most ten seconds.
bool Await(const std::function<bool()>& done) {
    // Polls in 20 ms event slices with 2 ms sleeps; the final done() lets a condition that turned
    // true at the deadline still count.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

// A game waiting for the player wakes nothing up: the score and message
// timers run only while digits roll or messages fade.
TEST(MainWindow, AWaitingGameRunsNoTimer) {
    TWindow w;
    w.Form.show();
    TGameHost& host = w.Form.Host();
    host.Settings().AnimationScore = true;
    host.Settings().ShowGameMsg = true;
    w.NewGame();
    host.ResumeGame();
    // Idle means that neither the score timer nor the message timer is active.
    auto idle = [&] { return !host.ScoreTimer().isActive() && !host.MessageTimer().isActive(); };
    EXPECT_TRUE(Await(idle)) << "a new game";

    // 987 points make the displayed digits roll, which starts the score timer.
    host.Engine().AddScore(987);
    EXPECT_TRUE(host.ScoreTimer().isActive()) << "the digits roll to the new score";
    EXPECT_TRUE(host.ScoreRolling());
    EXPECT_TRUE(Await(idle)) << "the digits stopped";
    EXPECT_FALSE(host.ScoreRolling());

    // One message is shown; MessagesShown counts it until it has faded.
    host.ShowGameMessage(3, 3, "Bonus +", TGameMessageKind::BonusStep);
    EXPECT_TRUE(host.MessageTimer().isActive()) << "a message fades";
    EXPECT_EQ(host.MessagesShown(), 1);
    EXPECT_TRUE(Await(idle)) << "the message faded";
    EXPECT_EQ(host.MessagesShown(), 0);

    // Paused and resumed, it still waits without timers.
    w.Form.mPauseClick();
    w.Form.mPauseClick();
    EXPECT_TRUE(Await(idle)) << "after the pause";
}

// The open and save dialogs list the games with every column readable: no
// detail cut short, the name taking the room left.
TEST(MainWindow, TheFileDialogsColumnsShowTheirContents) {
    // Two 123456-byte files, one with a long name, give every column content to measure.
    TWindow w;
    QTemporaryDir folder;
    for (const char* name : {"a game kept for a long winter evening.sav", "short.sav"}) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(123456, 'x'));
    }
    // The trailing slash is appended to the folder path that LastOpenDir stores.
    w.Form.Host().Settings().LastOpenDir = folder.path() + QLatin1Char('/');
    w.Form.show();
    int looked = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // mLoadClick shows the dialog modally, so this timer is what inspects it.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        auto* view = dialog->findChild<QTreeView*>();
        // Waits until both files are listed before measuring.
        if (!view || view->model()->rowCount(view->rootIndex()) < 2) return;
        // Lets pending events run so the column widths are settled when read.
        QApplication::processEvents();
        ++looked;
        const QHeaderView* header = view->header();
        int shown = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column)) continue;
            ++shown;
            // Each shown column must fit both its header hint and, after the name column, its
            // widest entry; the name column is checked at 224 against the long name instead.
            const int need = std::max(
                header->sectionSizeHint(column),
                column == 0
                    ? 0
                    : static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column));
            EXPECT_GE(header->sectionSize(column), need) << "column " << column;
        }
        EXPECT_GE(shown, 3);
        // The header may exceed the viewport by one pixel at most.
        EXPECT_LE(header->length(), view->viewport()->width() + 1) << "no sideways scrolling";
        const int nameNeed = view->fontMetrics().horizontalAdvance(
            QStringLiteral("a game kept for a long winter evening.sav"));
        EXPECT_GE(header->sectionSize(0), nameNeed) << "the name column";
        // Rejecting ends mLoadClick, so the check runs once and the test goes on.
        dialog->reject();
    });
    poll.start(20);
    w.Form.mLoadClick();
    poll.stop();
    EXPECT_EQ(looked, 1);
}

// How many pixels of the kinds' picture hide the background behind it.
int OpaquePixels(const TFormGame& form) {
    // Counts the pixels of the imageElements label's pixmap whose alpha is not zero.
    const QImage image = Part<QLabel>(form, "imageElements").pixmap().toImage();
    EXPECT_FALSE(image.isNull());
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) != 0;
    return opaque;
}

TEST(MainWindow, TheKindsPictureShowsTheBackgroundWithoutAGame) {
    TWindow w;
    w.Form.show();
    EXPECT_EQ(OpaquePixels(w.Form), 0) << "before the first game";
    w.NewGame();
    // Four kinds of 32 x 32 cubes at the start of a classic game.
    EXPECT_GE(OpaquePixels(w.Form), 4 * 32 * 32 / 2);
    // Ending the game must clear the picture again.
    w.Form.mGameOverClick();
    ASSERT_FALSE(w.Form.Host().Engine().State().GameRunning);
    EXPECT_EQ(OpaquePixels(w.Form), 0) << "after the game ended";
}

// The Pause key, and NumLock, which the menu shows as the pause key.
class PauseKeys : public ::testing::TestWithParam<Qt::Key> {};

// One key press pauses and shows Panel2; the second resumes and hides it.
TEST_P(PauseKeys, TwiceReturnsToRunning) {
    TWindow w;
    w.Form.show();
    w.NewGame();
    w.Form.Host().ResumeGame();
    ASSERT_FALSE(w.Form.Host().IsPaused());
    QTest::keyClick(&w.Form, GetParam());
    EXPECT_TRUE(w.Form.Host().IsPaused());
    EXPECT_TRUE(Part(w.Form, "Panel2").isVisible());
    QTest::keyClick(&w.Form, GetParam());
    EXPECT_FALSE(w.Form.Host().IsPaused());
    EXPECT_FALSE(Part(w.Form, "Panel2").isVisible());
    EXPECT_TRUE(Action(w.Form, "mNewGame").isEnabled());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, PauseKeys, ::testing::Values(Qt::Key_Pause, Qt::Key_NumLock));

// A new game starts paused, so one click on imageBG1 is enough to resume it.
TEST(MainWindow, ClickOnThePausePanelResumes) {
    TWindow w;
    w.Form.show();
    w.NewGame();
    ASSERT_TRUE(w.Form.Host().IsPaused());
    QTest::mouseClick(&Part(w.Form, "imageBG1"), Qt::LeftButton);
    EXPECT_FALSE(w.Form.Host().IsPaused());
}

// Both No and the question's close box keep the window and the game; only Yes closes it and ends
// the game.
TEST(MainWindow, CloseQueryClosesOnlyOnYesWhileAGameRuns) {
    TWindow w;
    w.Form.show();
    w.NewGame();
    w.Answer = mrNo;
    EXPECT_FALSE(w.Form.close());
    EXPECT_TRUE(w.Form.Host().Engine().State().GameRunning);
    w.Answer = mrCancel;  // the close box of the question
    EXPECT_FALSE(w.Form.close());
    w.Answer = mrYes;
    EXPECT_TRUE(w.Form.close());
    EXPECT_FALSE(w.Form.Host().Engine().State().GameRunning);
    EXPECT_EQ(w.Boxes.back(), QStringLiteral("Закончить текущую игру?"));
}

// With no game running, close asks no question.
TEST(MainWindow, WithoutAGameCloseAsksNothing) {
    TWindow w;
    w.Form.show();
    EXPECT_TRUE(w.Form.close());
    EXPECT_TRUE(w.Boxes.empty());
}

// The first NewGame had no game to end, so the single box recorded is the one answered No.
TEST(MainWindow, NewGameQuestionOnlyNoKeepsTheGame) {
    TWindow w;
    w.NewGame();
    w.Answer = mrNo;
    w.Form.mNewGameClick();
    EXPECT_TRUE(w.Form.Host().Engine().State().GameRunning);
    EXPECT_EQ(w.Boxes.size(), 1u);

    // The close box of the question counts as consent; cancelling the
    // dialog then leaves no game.
    w.Answer = mrCancel;
    // Consent ends the old game, and -1 makes the timer reject the dialog, so no field is left.
    w.NewGameStyle = -1;
    w.Form.mNewGameClick();
    EXPECT_FALSE(w.Form.Host().Engine().State().GameRunning);
    EXPECT_FALSE(w.Form.Host().Engine().Field().Exists());
}

// With DontAskEndGame set, the second NewGame asks nothing and switches both the state and the
// options to gsBig.
TEST(MainWindow, SilencedQuestionReplacesTheGame) {
    TWindow w;
    w.NewGame(gsClassical);
    w.Form.Host().DontAskEndGame = true;
    w.NewGame(gsBig);
    EXPECT_TRUE(w.Boxes.empty());
    EXPECT_EQ(w.Form.Host().Engine().State().Style, gsBig);
    EXPECT_EQ(w.Form.Host().Engine().Options.TypeGame, gsBig);
}

// The values fit whole 16-pixel slots clamped to 1..10: 47 / 16 = 2, 15 gives 0 and is raised to
// 1, 1000 is capped at 10.
TEST(MainWindow, BombStripCapacityLimits) {
    EXPECT_EQ(BombCapacity(-20), 1);
    EXPECT_EQ(BombCapacity(15), 1);
    EXPECT_EQ(BombCapacity(16), 1);
    EXPECT_EQ(BombCapacity(47), 2);
    EXPECT_EQ(BombCapacity(160), 10);
    EXPECT_EQ(BombCapacity(1000), 10);
    TWindow w;
    // The strip is 16 pixels per bomb and ends at least 10 pixels inside the client width.
    EXPECT_EQ(Part(w.Form, "imageBombs").width(), 16 * w.Form.Host().BombCapacityValue());
    EXPECT_LE(Part(w.Form, "imageBombs").x() + Part(w.Form, "imageBombs").width(),
              TFormGame::ClientWidth - 10);
}

TEST(MainWindow, EndingTheGameDuringAnAnimationStopsTheMove) {
    TWindow w;
    w.Form.show();
    w.Form.Host().Engine().Options.WhatShowNewField = 2;  // cubes slide in from the top
    int frames = 0;
    // Called on every animation frame; on the fifth it ends the game from inside the running
    // animation.
    w.Form.Host().Renderer().ProcessEvents = [&] {
        if (++frames == 5) w.Form.mGameOverClick();
        QCoreApplication::processEvents();
    };
    w.NewGame();
    // At least five frames show the hook really ran during the animation.
    EXPECT_GE(frames, 5);
    EXPECT_FALSE(w.Form.Host().Engine().State().GameRunning);
    EXPECT_FALSE(w.Form.Host().Engine().MoveInProgress());
    EXPECT_FALSE(w.Form.Host().Engine().Field().Exists());
}

TEST(MainWindow, ClosingDuringAMoveLeavesNoMoveBehind) {
    TWindow w;
    w.Form.show();
    w.NewGame();
    w.Form.Host().ResumeGame();
    // Find a legal move and play it, closing the window on its first frame.
    const TEngine& e = w.Form.Host().Engine();
    bool played = false;
    // Scans horizontal swaps; x stops at 9 so that x + 1 stays on the ten-column field.
    for (int x = 1; x <= 9 && !played; ++x)
        for (int y = 1; y <= 10 && !played; ++y) {
            // Skips swaps whose TryExchange result is below LineLength - 1.
            if (w.Form.Host().Engine().TryExchange(x, y, x + 1, y) < e.State().LineLength - 1)
                continue;
            // Swapping two equal cells changes nothing, so such pairs are skipped too.
            if (e.GetCell(x, y) == e.GetCell(x + 1, y)) continue;
            bool closed = false;
            // Answer is mrYes, so the first frame's close succeeds; closed keeps it from being
            // tried again.
            w.Form.Host().Renderer().ProcessEvents = [&] {
                if (!closed) closed = w.Form.close();
            };
            w.Form.Host().Engine().Options.AutomaticSearchSecondMove = false;
            // Cells are 32 pixels and 1-based: cell x starts at pixel (x - 1) * 32, so x = 1 is
            // pixel 0.
            w.Form.imageGameMouseDown(Qt::LeftButton, (x - 1) * 32, (y - 1) * 32);
            w.Form.imageGameMouseDown(Qt::LeftButton, x * 32, (y - 1) * 32);
            w.Form.imageGameMouseUp(Qt::LeftButton);
            played = true;
            EXPECT_TRUE(closed);
        }
    ASSERT_TRUE(played);
    EXPECT_FALSE(w.Form.Host().Engine().State().GameRunning);
    EXPECT_FALSE(w.Form.Host().Engine().MoveInProgress());
}

// Only a left click with Shift, Ctrl and Alt together adds 1000 points and marks the cheat; any
// two of them, or the right button, change nothing.
TEST(MainWindow, ScoreCheatNeedsShiftCtrlAlt) {
    TWindow w;
    w.Form.show();
    w.NewGame();
    const int before = w.Form.Host().Engine().GetScore();
    for (const Qt::KeyboardModifiers two :
         {Qt::ShiftModifier | Qt::ControlModifier, Qt::ShiftModifier | Qt::AltModifier,
          Qt::ControlModifier | Qt::AltModifier}) {
        QTest::mouseClick(&Part(w.Form, "imageScore"), Qt::LeftButton, two);
        EXPECT_EQ(w.Form.Host().Engine().GetScore(), before) << two;
    }
    QTest::mouseClick(&Part(w.Form, "imageScore"), Qt::RightButton,
                      Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(w.Form.Host().Engine().GetScore(), before);
    EXPECT_FALSE(w.Form.Host().Engine().CheatUsed());
    QTest::mouseClick(&Part(w.Form, "imageScore"), Qt::LeftButton,
                      Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(w.Form.Host().Engine().GetScore(), before + 1000);
    EXPECT_TRUE(w.Form.Host().Engine().CheatUsed());
}

// The left button selects the cube under it, the right fires a bomb there,
// any other does nothing; a pixel outside the field is no cell.
TEST(MainWindow, FieldButtonsTurnIntoCellCommands) {
    // The field is 320 pixels, ten cells of 32; -1 and 320 lie just outside it.
    TWindow w;
    w.Form.show();
    w.NewGame();
    w.Form.Host().ResumeGame();
    w.Form.Host().Engine().Options.AutomaticSearchSecondMove = false;
    const TGameField& f = w.Form.Host().Engine().Field();
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        w.Form.imageGameMouseDown(b, 100, 100);
        w.Form.imageGameMouseUp(b);
        EXPECT_EQ(f.FirstX, 0) << b;  // no bombs yet: a right click does nothing at all
    }
    for (auto [px, py] : {std::pair{-1, 5}, {5, -1}, {320, 5}, {5, 320}}) {
        w.Form.imageGameMouseDown(Qt::LeftButton, px, py);
        EXPECT_EQ(f.FirstX, 0) << px << ',' << py;
    }
    // 319 / 32 + 1 = 10 and 64 / 32 + 1 = 3, giving cell (10, 3).
    w.Form.imageGameMouseDown(Qt::LeftButton, 319, 64);
    EXPECT_EQ(std::pair(f.FirstX, f.FirstY), std::pair(10, 3));
    // 95 / 32 = 2, still row 3.
    w.Form.imageGameMouseDown(Qt::LeftButton, 319, 95);  // the same cell again: deselected
    EXPECT_EQ(f.FirstX, 0);

    // One bomb is given through the test accessor and Renew is called after the state change.
    TEngineTestAccess::State(w.Form.Host().Engine()).Bombs = 1;
    TEngineTestAccess::Renew(w.Form.Host().Engine());
    // Pixel (0, 319) is cell (1, 10); the right click spends the bomb and selects nothing.
    w.Form.imageGameMouseDown(Qt::RightButton, 0, 319);
    EXPECT_EQ(w.Form.Host().Engine().State().Bombs, 0);
    EXPECT_EQ(f.FirstX, 0);
}

TEST(MainWindow, PickingTheCurrentSkinDoesNotReshuffle) {
    TWindow w;
    w.NewGame();
    const TPictureOrder order = w.Form.Host().Skins().Order();
    // copy() takes a separate image, so the comparison sees any redraw of the strip.
    const QImage strip = w.Form.Host().Renderer().SkinStrip().Image().copy();
    // Choosing the skin already in use keeps both the order and the strip.
    w.Form.mClassicalClick(w.Form.Host().Skins().Index());
    EXPECT_EQ(w.Form.Host().Skins().Order(), order);
    EXPECT_EQ(w.Form.Host().Renderer().SkinStrip().Image(), strip);
    // Taken modulo SkinCount, so the last index wraps to 0; exactly one menu item stays checked.
    w.Form.mClassicalClick((w.Form.Host().Skins().Index() + 1) % SkinCount);
    EXPECT_TRUE(
        SkinItems(w.Form)[static_cast<std::size_t>(w.Form.Host().Skins().Index())]->isChecked());
    int checked = 0;
    for (QAction* a : SkinItems(w.Form)) checked += a->isChecked();
    EXPECT_EQ(checked, 1);
}

}  // namespace
}  // namespace brikolo

namespace brikolo {
namespace {

TEST(MainWindow, FinishingAQualifyingGameAsksForThePlayer) {
    TWindow w;
    w.NewGame();
    // 5000 points qualify here; the timer rejects the player dialog and sets PlayerAsked.
    w.Form.Host().Engine().AddScore(5000);
    w.Form.mGameOverClick();
    EXPECT_TRUE(w.PlayerAsked);
    EXPECT_FALSE(w.Form.Host().Engine().State().GameRunning);
}

}  // namespace
}  // namespace brikolo
