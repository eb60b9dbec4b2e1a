#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <optional>

#include "halloffame/gloryform.h"
#include "shell/formgame.h"
#include "shell/formnewgame.h"
#include "tests/support/engineaccess.h"

namespace brikolo {
namespace {

// A main window whose boxes are answered by the test and whose animations
// run without pauses.
struct TWindow {
    TFormGame Form;
    std::vector<QString> Boxes;
    int Answer = mrYes;

    TWindow() {
        Form.Settings.DefaultShowAlphaBlend = false;
        for (int* p : {&Form.Renderer.Settings.DelayChangeCubs,
                       &Form.Renderer.Settings.DelayDecCubs, &Form.Renderer.Settings.DelayDownCubs})
            *p = 0;
        Form.Renderer.Sleep = [](int) {};
        Form.Engine.Options.WhatShowNewField = 0;
        Form.BoxAnswer = [this](TMsgKind, const QString& text, std::uint8_t, bool*) {
            Boxes.push_back(text);
            return Answer;
        };
        // A finished game that qualifies offers the player dialog; the
        // player here declines it.
        DeclinePlayer.setInterval(20);
        QObject::connect(&DeclinePlayer, &QTimer::timeout, [this] {
            if (Form.FormPlayer->isVisible()) {
                PlayerAsked = true;
                Form.FormPlayer->reject();
            }
            if (Form.FormGlory->isVisible()) Form.FormGlory->reject();
            if (Form.FormNewGame->isVisible() && NewGameStyle) {
                if (*NewGameStyle < 0) {
                    Form.FormNewGame->reject();
                } else {
                    Form.FormNewGame->Select(*NewGameStyle);
                    Form.FormNewGame->accept();
                }
                NewGameStyle.reset();
            }
        });
        DeclinePlayer.start();
    }
    QTimer DeclinePlayer;
    bool PlayerAsked = false;
    // How the next new-game dialog is answered: a style, or -1 to cancel.
    std::optional<int> NewGameStyle;

    // Starts a game through the menu, accepting the new-game dialog.
    void NewGame(int style = gsClassical) {
        NewGameStyle = style;
        Form.mNewGameClick();
    }
};

struct MenuState {
    bool newGame, save, gameOver, mix, buyBomb, mixSkin;
};

MenuState Menus(const TFormGame& f) {
    return {f.mNewGame->isEnabled(), f.mSave->isEnabled(),    f.mGameOver->isEnabled(),
            f.mMix->isEnabled(),     f.mBuyBomb->isEnabled(), f.mMixSkin->isEnabled()};
}

TEST(MainWindow, MenuStatesFollowTheGameAndThePause) {
    TWindow w;
    EXPECT_EQ(w.Form.size().width() >= TFormGame::ClientWidth, true);
    MenuState m = Menus(w.Form);
    EXPECT_TRUE(m.newGame);
    EXPECT_FALSE(m.save || m.gameOver || m.mix || m.buyBomb || m.mixSkin);
    EXPECT_TRUE(w.Form.mLoad->isEnabled() && w.Form.mOptions->isEnabled() &&
                w.Form.mPause->isEnabled());

    w.NewGame();
    ASSERT_TRUE(w.Form.Engine.State().GameRunning);
    EXPECT_TRUE(w.Form.IsPaused());  // a new game starts paused with its task
    m = Menus(w.Form);
    EXPECT_FALSE(m.newGame);
    EXPECT_FALSE(m.mix);
    EXPECT_TRUE(m.save && m.gameOver && m.buyBomb && m.mixSkin);

    w.Form.ResumeGame();
    m = Menus(w.Form);
    EXPECT_TRUE(m.newGame && m.mix && m.save);
    EXPECT_FALSE(w.Form.Panel2->isVisible() && w.Form.isVisible());

    w.Form.Settings.DefaultRandomSequenceCubes = false;
    w.Form.UpdateMenuStates();
    EXPECT_FALSE(w.Form.mMixSkin->isEnabled());
}

TEST(MainWindow, PauseKeyTwiceReturnsToRunning) {
    TWindow w;
    w.Form.show();
    w.NewGame();
    w.Form.ResumeGame();
    ASSERT_FALSE(w.Form.IsPaused());
    QTest::keyClick(&w.Form, Qt::Key_Pause);
    EXPECT_TRUE(w.Form.IsPaused());
    EXPECT_TRUE(w.Form.Panel2->isVisible());
    QTest::keyClick(&w.Form, Qt::Key_Pause);
    EXPECT_FALSE(w.Form.IsPaused());
    EXPECT_FALSE(w.Form.Panel2->isVisible());
    EXPECT_TRUE(w.Form.mNewGame->isEnabled());
}

TEST(MainWindow, ClickOnThePausePanelResumes) {
    TWindow w;
    w.Form.show();
    w.NewGame();
    ASSERT_TRUE(w.Form.IsPaused());
    QTest::mouseClick(w.Form.imageBG1, Qt::LeftButton);
    EXPECT_FALSE(w.Form.IsPaused());
}

TEST(MainWindow, CloseQueryClosesOnlyOnYesWhileAGameRuns) {
    TWindow w;
    w.Form.show();
    w.NewGame();
    w.Answer = mrNo;
    EXPECT_FALSE(w.Form.close());
    EXPECT_TRUE(w.Form.Engine.State().GameRunning);
    w.Answer = mrCancel;  // the close box of the question
    EXPECT_FALSE(w.Form.close());
    w.Answer = mrYes;
    EXPECT_TRUE(w.Form.close());
    EXPECT_FALSE(w.Form.Engine.State().GameRunning);
    EXPECT_EQ(w.Boxes.back(), QStringLiteral("Закончить текущую игру?"));
}

TEST(MainWindow, WithoutAGameCloseAsksNothing) {
    TWindow w;
    w.Form.show();
    EXPECT_TRUE(w.Form.close());
    EXPECT_TRUE(w.Boxes.empty());
}

TEST(MainWindow, NewGameQuestionOnlyNoKeepsTheGame) {
    TWindow w;
    w.NewGame();
    w.Answer = mrNo;
    w.Form.mNewGameClick();
    EXPECT_TRUE(w.Form.Engine.State().GameRunning);
    EXPECT_EQ(w.Boxes.size(), 1u);

    // The close box of the question counts as consent; cancelling the
    // dialog then leaves no game.
    w.Answer = mrCancel;
    w.NewGameStyle = -1;
    w.Form.mNewGameClick();
    EXPECT_FALSE(w.Form.Engine.State().GameRunning);
    EXPECT_FALSE(w.Form.Engine.Field().Exists());
}

TEST(MainWindow, SilencedQuestionReplacesTheGame) {
    TWindow w;
    w.NewGame(gsClassical);
    w.Form.DontAskEndGame = true;
    w.NewGame(gsBig);
    EXPECT_TRUE(w.Boxes.empty());
    EXPECT_EQ(w.Form.Engine.State().Style, gsBig);
    EXPECT_EQ(w.Form.Engine.Options.TypeGame, gsBig);
}

TEST(MainWindow, BombStripCapacityLimits) {
    EXPECT_EQ(BombCapacity(-20), 1);
    EXPECT_EQ(BombCapacity(15), 1);
    EXPECT_EQ(BombCapacity(16), 1);
    EXPECT_EQ(BombCapacity(47), 2);
    EXPECT_EQ(BombCapacity(160), 10);
    EXPECT_EQ(BombCapacity(1000), 10);
    TWindow w;
    EXPECT_EQ(w.Form.imageBombs->width(), 16 * w.Form.BombCapacityValue);
    EXPECT_LE(w.Form.imageBombs->x() + w.Form.imageBombs->width(), TFormGame::ClientWidth - 10);
}

TEST(MainWindow, EndingTheGameDuringAnAnimationStopsTheMove) {
    TWindow w;
    w.Form.show();
    w.Form.Engine.Options.WhatShowNewField = 2;  // cubes slide in from the top
    int frames = 0;
    w.Form.Renderer.ProcessEvents = [&] {
        if (++frames == 5) w.Form.mGameOverClick();
        QCoreApplication::processEvents();
    };
    w.NewGame();
    EXPECT_GE(frames, 5);
    EXPECT_FALSE(w.Form.Engine.State().GameRunning);
    EXPECT_FALSE(w.Form.Engine.MoveInProgress());
    EXPECT_FALSE(w.Form.Engine.Field().Exists());
}

TEST(MainWindow, ClosingDuringAMoveLeavesNoMoveBehind) {
    TWindow w;
    w.Form.show();
    w.NewGame();
    w.Form.ResumeGame();
    // Find a legal move and play it, closing the window on its first frame.
    const TEngine& e = w.Form.Engine;
    bool played = false;
    for (int x = 1; x <= 9 && !played; ++x)
        for (int y = 1; y <= 10 && !played; ++y) {
            if (w.Form.Engine.TryExchange(x, y, x + 1, y) < e.State().LineLength - 1) continue;
            if (e.GetCell(x, y) == e.GetCell(x + 1, y)) continue;
            bool closed = false;
            w.Form.Renderer.ProcessEvents = [&] {
                if (!closed) closed = w.Form.close();
            };
            w.Form.Engine.Options.AutomaticSearchSecondMove = false;
            w.Form.imageGameMouseDown(Qt::LeftButton, (x - 1) * 32, (y - 1) * 32);
            w.Form.imageGameMouseDown(Qt::LeftButton, x * 32, (y - 1) * 32);
            w.Form.imageGameMouseUp(Qt::LeftButton);
            played = true;
            EXPECT_TRUE(closed);
        }
    ASSERT_TRUE(played);
    EXPECT_FALSE(w.Form.Engine.State().GameRunning);
    EXPECT_FALSE(w.Form.Engine.MoveInProgress());
}

TEST(MainWindow, ScoreCheatNeedsShiftCtrlAlt) {
    TWindow w;
    w.Form.show();
    w.NewGame();
    const int before = w.Form.Engine.GetScore();
    for (const Qt::KeyboardModifiers two :
         {Qt::ShiftModifier | Qt::ControlModifier, Qt::ShiftModifier | Qt::AltModifier,
          Qt::ControlModifier | Qt::AltModifier}) {
        QTest::mouseClick(w.Form.imageScore, Qt::LeftButton, two);
        EXPECT_EQ(w.Form.Engine.GetScore(), before) << two;
    }
    QTest::mouseClick(w.Form.imageScore, Qt::RightButton,
                      Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(w.Form.Engine.GetScore(), before);
    EXPECT_FALSE(w.Form.Engine.CheatUsed());
    QTest::mouseClick(w.Form.imageScore, Qt::LeftButton,
                      Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(w.Form.Engine.GetScore(), before + 1000);
    EXPECT_TRUE(w.Form.Engine.CheatUsed());
}

// The left button selects the cube under it, the right fires a bomb there,
// any other does nothing; a pixel outside the field is no cell.
TEST(MainWindow, FieldButtonsTurnIntoCellCommands) {
    TWindow w;
    w.Form.show();
    w.NewGame();
    w.Form.ResumeGame();
    w.Form.Engine.Options.AutomaticSearchSecondMove = false;
    const TGameField& f = w.Form.Engine.Field();
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        w.Form.imageGameMouseDown(b, 100, 100);
        w.Form.imageGameMouseUp(b);
        EXPECT_EQ(f.FirstX, 0) << b;  // no bombs yet: a right click does nothing at all
    }
    for (auto [px, py] : {std::pair{-1, 5}, {5, -1}, {320, 5}, {5, 320}}) {
        w.Form.imageGameMouseDown(Qt::LeftButton, px, py);
        EXPECT_EQ(f.FirstX, 0) << px << ',' << py;
    }
    w.Form.imageGameMouseDown(Qt::LeftButton, 319, 64);
    EXPECT_EQ(std::pair(f.FirstX, f.FirstY), std::pair(10, 3));
    w.Form.imageGameMouseDown(Qt::LeftButton, 319, 95);  // the same cell again: deselected
    EXPECT_EQ(f.FirstX, 0);

    TEngineTestAccess::State(w.Form.Engine).Bombs = 1;
    TEngineTestAccess::Renew(w.Form.Engine);
    w.Form.imageGameMouseDown(Qt::RightButton, 0, 319);
    EXPECT_EQ(w.Form.Engine.State().Bombs, 0);
    EXPECT_EQ(f.FirstX, 0);
}

TEST(MainWindow, PickingTheCurrentSkinDoesNotReshuffle) {
    TWindow w;
    w.NewGame();
    const TPictureOrder order = w.Form.SkinSet.Order();
    const QImage strip = w.Form.Renderer.SkinStrip().Image().copy();
    w.Form.mClassicalClick(w.Form.SkinSet.Index());
    EXPECT_EQ(w.Form.SkinSet.Order(), order);
    EXPECT_EQ(w.Form.Renderer.SkinStrip().Image(), strip);
    w.Form.mClassicalClick((w.Form.SkinSet.Index() + 1) % SkinCount);
    EXPECT_TRUE(w.Form.SkinItems[static_cast<std::size_t>(w.Form.SkinSet.Index())]->isChecked());
    int checked = 0;
    for (QAction* a : w.Form.SkinItems) checked += a->isChecked();
    EXPECT_EQ(checked, 1);
}

}  // namespace
}  // namespace brikolo

namespace brikolo {
namespace {

TEST(MainWindow, FinishingAQualifyingGameAsksForThePlayer) {
    TWindow w;
    w.NewGame();
    w.Form.Engine.AddScore(5000);
    w.Form.mGameOverClick();
    EXPECT_TRUE(w.PlayerAsked);
    EXPECT_FALSE(w.Form.Engine.State().GameRunning);
}

}  // namespace
}  // namespace brikolo
