// Full screen, dialogs kept on the screen, and the boss key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include "shell/formabout.h"
#include "shell/formgame.h"
#include "shell/formnewgame.h"
#include "shell/formoptions.h"
#include "shell/fullscreen.h"
#include "shell/helpviewer.h"
#include "shell/keeponscreen.h"
#include "shell/trayicon.h"
#include "tests/shell/formparts.h"

namespace brikolo {
namespace {

using testing_support::Part;

// Every question is answered Yes.
TGameServices Agreeing() {
    TGameServices s = DefaultGameServices();
    // Replaces only the message-box answer, so any question the form would put to a player is
    // accepted without a dialog.
    s.BoxAnswer = [](TMsgKind, const QString&, std::uint8_t, bool*) { return mrYes; };
    return s;
}

// Wraps one game window for a test, with the animation delays zeroed and the renderer's sleep made
// a no-op so that tests do not wait on animations.
struct TWindow {
    TFormGame Form{Agreeing()};
    TWindow() {
        Form.Host().Settings().DefaultShowAlphaBlend = false;
        for (int* p : {&Form.Host().Renderer().Settings.DelayChangeCubs,
                       &Form.Host().Renderer().Settings.DelayDecCubs,
                       &Form.Host().Renderer().Settings.DelayDownCubs})
            *p = 0;
        Form.Host().Renderer().Sleep = [](int) {};
        Form.Host().Engine().Options.WhatShowNewField = 0;
    }
    // Later windows of the run read the settings this one writes.
    ~TWindow() {
        // Settings are written when the form goes, so a window left in full screen would start the
        // next test's window in full screen; leaving first keeps the saved mode windowed.
        if (Form.Host().Settings().FullScreenMode) Form.LeaveFullScreen();
    }
    void NewGame() {
        // The timer is queued before the click so that it fires inside the modal new-game dialog's
        // event loop and closes it; queued afterwards, it would only run once the click had
        // already returned.
        QTimer::singleShot(0, &Form, [this] {
            Form.NewGameDialog().Select(gsClassical);
            Form.NewGameDialog().accept();
        });
        Form.mNewGameClick();
    }
    int MenuHeight() const { return Form.menuBar()->height(); }
    // Position of the client area in the form's own coordinates, which is what both expectations
    // compare against.
    QPoint ClientAt() const { return Part(Form, "Client").mapTo(&Form, QPoint(0, 0)); }

    // Windowed, the form is exactly the menu bar stacked on the 486x357 client, with a frame, a
    // title and no margins.
    void ExpectWindowed() const {
        EXPECT_FALSE(Form.Host().Settings().FullScreenMode);
        EXPECT_FALSE(Form.isFullScreen());
        EXPECT_FALSE(Form.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(Form.windowFlags() & Qt::WindowTitleHint);
        EXPECT_TRUE(Form.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_EQ(Part(Form, "Client").size(), QSize(486, 357));
        EXPECT_EQ(Form.size(), QSize(486, MenuHeight() + 357));
        EXPECT_EQ(ClientAt(), QPoint(0, MenuHeight()));
        EXPECT_EQ(Form.contentsMargins(), QMargins());
    }
    // Full screen, the client keeps its size and the menu-plus-client block is centred on the
    // screen: on 1024x768 with a 20-pixel menu the block is 377 high, so the client starts at x
    // (1024-486)/2 = 269 and y (768-377)/2 + 20 = 215.
    void ExpectFullScreen() const {
        EXPECT_TRUE(Form.Host().Settings().FullScreenMode);
        EXPECT_TRUE(Form.isFullScreen());
        EXPECT_TRUE(Form.windowFlags() & Qt::FramelessWindowHint);
        const QSize screen = Form.screen()->geometry().size();
        EXPECT_EQ(Form.size(), screen);
        EXPECT_EQ(Part(Form, "Client").size(), QSize(486, 357));
        const int block = MenuHeight() + 357;
        EXPECT_EQ(ClientAt(),
                  QPoint((screen.width() - 486) / 2, (screen.height() - block) / 2 + MenuHeight()));
    }
};

// Showing, resizing and flag changes post further events of their own, so a single pass of the
// event loop may leave the geometry unsettled; five passes are used throughout.
void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// ---------------------------------------------------------------- full screen

TEST(FullScreen, EnterCentresTheClientOnBlackAndLeaveRestoresTheWindow) {
    TWindow w;
    w.Form.show();
    Settle();
    w.ExpectWindowed();

    w.Form.EnterFullScreen();
    Settle();
    w.ExpectFullScreen();
    // Corners outside the centred block must be black, while a point just inside the client shows
    // the game's background.
    const QImage shot = w.Form.grab().toImage();
    EXPECT_EQ(shot.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(shot.width() - 3, shot.height() - 3), qRgb(0, 0, 0));
    const QPoint c = w.ClientAt();
    EXPECT_NE(shot.pixel(c.x() + 2, c.y() + 2), qRgb(0, 0, 0));  // the tiled background

    w.Form.LeaveFullScreen();
    Settle();
    w.ExpectWindowed();
    EXPECT_TRUE(w.Form.isVisible());
}

TEST(FullScreen, AltEnterTwiceReturnsToTheWindow) {
    TWindow w;
    w.Form.show();
    Settle();
    QTest::keyClick(&w.Form, Qt::Key_Return, Qt::AltModifier);
    Settle();
    w.ExpectFullScreen();
    QTest::keyClick(&w.Form, Qt::Key_Return, Qt::AltModifier);
    Settle();
    w.ExpectWindowed();
    // The keypad Enter with Alt toggles as Return does.
    QTest::keyClick(&w.Form, Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier);
    Settle();
    EXPECT_TRUE(w.Form.Host().Settings().FullScreenMode);
    // The keys held down repeat; the mode does not flicker with them.
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as an auto-repeat; the form must ignore such events or
        // a held key would flip the mode on each repeat.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier, QString(), true);
        QApplication::sendEvent(&w.Form, &repeat);
        Settle();
        EXPECT_TRUE(w.Form.Host().Settings().FullScreenMode);
    }
    w.Form.ToggleFullScreen();
    Settle();
    w.ExpectWindowed();
}

TEST(FullScreen, EnteredBeforeTheWindowIsShownTakesEffectOnShow) {
    TWindow w;
    // The mode is recorded while the window is hidden and applied only when it is shown.
    w.Form.EnterFullScreen();
    EXPECT_FALSE(w.Form.isVisible());
    w.Form.show();
    Settle();
    w.ExpectFullScreen();
}

TEST(FullScreen, TheSavedModeIsTakenAtStart) {
    QString iniPath;
    {
        // A throwaway window learns the settings path; its destructor writes a full file, which is
        // then overwritten below with a single key.
        TWindow first;
        iniPath = first.Form.Host().IniPath();
    }
    QFile ini(iniPath);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[Options]\nFullScreenMode=1\n");
    ini.close();
    TWindow w;
    EXPECT_TRUE(w.Form.Host().Settings().FullScreenMode);
    // The frameless flag is already set at construction, before the first show, so the saved mode
    // is read when the form is built.
    EXPECT_TRUE(w.Form.windowFlags() & Qt::FramelessWindowHint);
    w.Form.show();
    Settle();
    w.ExpectFullScreen();
    w.Form.LeaveFullScreen();
    Settle();
    w.ExpectWindowed();
    // The file is removed so later windows start from the defaults instead of full screen.
    QFile::remove(w.Form.Host().IniPath());
}

// The options dialog switches the mode when its check box changed, and only then.
TEST(FullScreen, OptionsDialogSwitchesTheModeItChanged) {
    TWindow w;
    w.Form.show();
    Settle();
    auto runOptions = [&w](bool fullScreen) {
        // Same pattern as TWindow::NewGame: the timer runs inside the options dialog's modal loop
        // and ticks or clears the box before accepting.
        QTimer::singleShot(0, &w.Form, [&w, fullScreen] {
            w.Form.OptionsDialog().cbFullScreen->setChecked(fullScreen);
            w.Form.OptionsDialog().accept();
        });
        w.Form.mOptionsClick();
        Settle();
    };
    runOptions(true);
    w.ExpectFullScreen();
    runOptions(true);  // unchanged: still full screen
    w.ExpectFullScreen();
    runOptions(false);
    w.ExpectWindowed();
    runOptions(false);
    w.ExpectWindowed();
}

// The client is scaled only by whole factors and never below 1: 1024x748 fits 2x (972x714), 971
// wide does not; 1920x1071 fits 3x (1458x1071) while 1050 high stops at 2; 2560x1420 stops at 3
// because 4x357 = 1428. A room too small, or a zero size, still gives 1.
TEST(FullScreen, WholeScaleIsTheLargestFactorThatFits) {
    struct Case {
        QSize room;
        int expected;
    } cases[] = {{{800, 580}, 1},   {{1024, 748}, 2},  {{971, 748}, 1},   {{972, 714}, 2},
                 {{1920, 1050}, 2}, {{1920, 1071}, 3}, {{2560, 1420}, 3}, {{400, 300}, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(WholeScale(c.room, QSize(486, 357)), c.expected)
            << c.room.width() << "x" << c.room.height();
    EXPECT_EQ(WholeScale({100, 100}, {0, 0}), 1);
}

TEST(FullScreen, CentringMarginsSplitTheRoom) {
    // Odd spare pixels go to the right and bottom: 800-486 = 314 splits 157/157, 600-377 = 223
    // splits 111 on top and 112 below. A room smaller than the content gives no negative margins.
    EXPECT_EQ(CentringMargins(QSize(800, 600), QSize(486, 377)), QMargins(157, 111, 157, 112));
    EXPECT_EQ(CentringMargins(QSize(487, 377), QSize(486, 377)), QMargins(0, 0, 1, 0));
    EXPECT_EQ(CentringMargins(QSize(400, 300), QSize(486, 377)), QMargins(0, 0, 0, 0));
}

// ---------------------------------------------------------------- dialogs on the screen

TEST(KeepOnScreen, PositionsArePulledInsideTheArea) {
    // With a 300x200 frame in a 1024x768 area the furthest allowed corner is 1024-300 = 724 by
    // 768-200 = 568.
    const QRect area(0, 0, 1024, 768);
    struct Case {
        QRect frame;
        QPoint expected;
    } cases[] = {
        {{100, 100, 300, 200}, {100, 100}},    // inside: unchanged
        {{-50, 100, 300, 200}, {0, 100}},      // off the left
        {{0, -10, 300, 200}, {0, 0}},          // touching the left, off the top
        {{900, 100, 300, 200}, {724, 100}},    // off the right
        {{724, 568, 300, 200}, {724, 568}},    // touching the right and bottom edges
        {{5000, 5000, 300, 200}, {724, 568}},  // far beyond
        {{100, 700, 300, 200}, {100, 568}},    // off the bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepOnScreenInFullScreen(c.frame, area), c.expected)
            << c.frame.x() << "," << c.frame.y();
    // A window larger than the area ends flush with the right and bottom edges.
    EXPECT_EQ(KeepOnScreenInFullScreen(QRect(50, 50, 1200, 900), area), QPoint(-176, -132));
}

TEST(KeepOnScreen, TheTaskBarStripCountsAsScreen) {
    const QRect screen(0, 0, 1024, 768);
    // The available area with one strip cut off is given back as the whole screen, whichever edge
    // the strip is on.
    EXPECT_EQ(WorkAreaWithTaskBar(screen, QRect(0, 0, 1024, 738)), screen);   // bottom
    EXPECT_EQ(WorkAreaWithTaskBar(screen, QRect(0, 30, 1024, 738)), screen);  // top
    EXPECT_EQ(WorkAreaWithTaskBar(screen, QRect(60, 0, 964, 768)), screen);   // left
    EXPECT_EQ(WorkAreaWithTaskBar(screen, QRect(0, 0, 964, 768)), screen);    // right
    // A second, narrower strip stays out.
    EXPECT_EQ(WorkAreaWithTaskBar(screen, QRect(0, 20, 1024, 708)), QRect(0, 20, 1024, 748));
    EXPECT_EQ(WorkAreaWithTaskBar(screen, screen), screen);
}

TEST(KeepOnScreen, DialogsStayInsideOnlyWhileFullScreen) {
    TWindow w;
    w.Form.show();
    QDialog* dialogs[] = {&w.Form.OptionsDialog(), &w.Form.NewGameDialog(), &w.Form.AboutBox()};
    const QRect screen = w.Form.screen()->geometry();
    for (QDialog* d : dialogs) {
        // Windowed, a dialog moved past the bottom-right corner stays off the screen.
        d->move(screen.width() + 400, screen.height() + 300);
        d->show();
        Settle();
        EXPECT_GT(d->frameGeometry().left(), screen.right()) << d->objectName().toStdString();
        d->hide();
    }
    w.Form.EnterFullScreen();
    Settle();
    for (QDialog* d : dialogs) {
        // In full screen the same move is pulled inside the screen, and a move past the top-left
        // lands on the screen's corner.
        d->move(screen.width() + 400, screen.height() + 300);
        d->show();
        Settle();
        EXPECT_TRUE(screen.contains(d->frameGeometry())) << d->objectName().toStdString();
        d->move(-300, -200);
        Settle();
        EXPECT_EQ(d->frameGeometry().topLeft(), screen.topLeft()) << d->objectName().toStdString();
        d->hide();
    }
}

// ---------------------------------------------------------------- boss key

struct BossCase {
    bool sound;
    bool gameRunning;
    Qt::MouseButton button;
};

// Each case picks the sound setting, whether a game is running, and the button that brings the
// window back.
class BossKey : public ::testing::TestWithParam<BossCase> {};

TEST_P(BossKey, HidesSilentlyAndComesBackPausedWithTheSoundItHad) {
    const BossCase c = GetParam();
    TWindow w;
    w.Form.show();
    if (c.gameRunning) {
        w.NewGame();
        w.Form.Host().ResumeGame();
        ASSERT_TRUE(w.Form.Host().Engine().State().GameRunning);
        ASSERT_FALSE(w.Form.Host().IsPaused());
    }
    w.Form.Host().Settings().Sound = c.sound;
    Settle();

    // The offscreen platform leaves the closed new-game dialog active.
    QApplication::setActiveWindow(&w.Form);
    ASSERT_EQ(QApplication::activeWindow(), &w.Form);
    QTest::keyClick(&w.Form, Qt::Key_Escape);  // "Босс идет..."
    Settle();
    EXPECT_TRUE(w.Form.HiddenFromBoss());
    EXPECT_FALSE(w.Form.isVisible());
    // Silent while hidden, without a word written to the setting.
    EXPECT_FALSE(w.Form.Host().Sounds().Audible());
    // Hiding mutes the sound player itself; the stored Sound setting keeps the player's choice.
    EXPECT_TRUE(w.Form.Host().Sounds().Muted());
    EXPECT_EQ(w.Form.Host().Settings().Sound, c.sound);
    // The game is paused only if one was running.
    EXPECT_EQ(w.Form.Host().IsPaused(), c.gameRunning);
    ASSERT_TRUE(w.Form.TrayIcon().Shown());
    // Without a notification area the stand-in keeps the game reachable.
    ASSERT_TRUE(w.Form.TrayIcon().UsesStandIn());
    EXPECT_EQ(w.Form.TrayIcon().Tip(), w.Form.windowTitle());

    // The middle button does nothing.
    QTest::mousePress(w.Form.TrayIcon().StandIn(), Qt::MiddleButton);
    Settle();
    EXPECT_TRUE(w.Form.HiddenFromBoss());

    QTest::mousePress(w.Form.TrayIcon().StandIn(), c.button);
    Settle();
    EXPECT_FALSE(w.Form.HiddenFromBoss());
    EXPECT_TRUE(w.Form.isVisible());
    EXPECT_FALSE(w.Form.isMinimized());
    EXPECT_FALSE(w.Form.TrayIcon().Shown());
    EXPECT_EQ(w.Form.Host().Settings().Sound, c.sound);
    EXPECT_FALSE(w.Form.Host().Sounds().Muted());
    EXPECT_EQ(w.Form.Host().Sounds().Audible(), c.sound);
    // Coming back does not resume; the game stays paused and its pause panel shows, so the player
    // resumes it.
    EXPECT_EQ(w.Form.Host().IsPaused(), c.gameRunning);  // the pause panel ends the pause
    EXPECT_EQ(Part(w.Form, "Panel2").isVisible(), c.gameRunning);
}

INSTANTIATE_TEST_SUITE_P(Presses, BossKey,
                         ::testing::Values(BossCase{true, true, Qt::LeftButton},
                                           BossCase{false, true, Qt::LeftButton},
                                           BossCase{true, true, Qt::RightButton},
                                           BossCase{false, false, Qt::RightButton},
                                           BossCase{true, false, Qt::LeftButton}),
                         [](const ::testing::TestParamInfo<BossCase>& test) {
                             const BossCase& c = test.param;
                             return std::string(c.sound ? "SoundOn" : "SoundOff") +
                                    (c.gameRunning ? "Running" : "NoGame") +
                                    (c.button == Qt::LeftButton ? "LeftPress" : "RightPress");
                         });

TEST(BossKeyMore, ASecondPressWhileHiddenKeepsTheSoundSetting) {
    TWindow w;
    w.Form.show();
    w.Form.Host().Settings().Sound = true;
    // The second hide finds the sound already muted; the setting must still hold what the player
    // had, not the muted state.
    w.Form.HideFromBoss();
    w.Form.HideFromBoss();
    w.Form.ShowAfterBoss();
    EXPECT_TRUE(w.Form.Host().Settings().Sound);
    EXPECT_TRUE(w.Form.isVisible());
}

TEST(BossKeyMore, AGameClosedWhileHiddenKeepsItsSoundSetting) {
    for (const bool sound : {true, false}) {
        {
            // The window is destroyed while hidden, so its settings are written at that moment;
            // the next window must read the player's sound choice and start unmuted.
            TWindow w;
            w.Form.show();
            w.Form.Host().Settings().Sound = sound;
            w.Form.HideFromBoss();
        }
        TWindow next;
        EXPECT_EQ(next.Form.Host().Settings().Sound, sound);
        EXPECT_FALSE(next.Form.Host().Sounds().Muted());
    }
}

TEST(BossKeyMore, AnOpenHelpWindowHidesWithTheGame) {
    TWindow w;
    w.Form.show();
    w.Form.mHelpClick();
    ASSERT_TRUE(w.Form.HelpViewer()->isVisible());
    w.Form.HideFromBoss();
    EXPECT_FALSE(w.Form.HelpViewer()->isVisible());
    // The help viewer comes back only if it was open at the hide; closed beforehand, it stays
    // closed.
    w.Form.ShowAfterBoss();
    EXPECT_TRUE(w.Form.HelpViewer()->isVisible());
    w.Form.HelpViewer()->close();
    w.Form.HideFromBoss();
    w.Form.ShowAfterBoss();
    EXPECT_FALSE(w.Form.HelpViewer()->isVisible());
}

TEST(BossKeyMore, FullScreenComesBackFullScreen) {
    TWindow w;
    w.Form.show();
    w.Form.EnterFullScreen();
    Settle();
    w.Form.HideFromBoss();
    Settle();
    EXPECT_FALSE(w.Form.isVisible());
    w.Form.ShowAfterBoss();
    Settle();
    w.ExpectFullScreen();
}

TEST(BossKeyMore, TheTipIsTheCaptionCutTo63Characters) {
    TWindow w;
    // The caption is 35 characters plus 80 letters, so the cut to 63 falls inside the run of x.
    const QString longCaption =
        QStringLiteral("Очень длинный заголовок окна игры, ") + QString(80, QLatin1Char('x'));
    w.Form.setWindowTitle(longCaption);
    w.Form.show();
    w.Form.HideFromBoss();
    EXPECT_EQ(w.Form.TrayIcon().Tip(), longCaption.left(63));
    EXPECT_EQ(w.Form.TrayIcon().StandIn()->toolTip(), longCaption.left(63));
    w.Form.ShowAfterBoss();

    EXPECT_EQ(TTrayIcon::CutTip(QString(63, QLatin1Char('a'))), QString(63, QLatin1Char('a')));
    EXPECT_EQ(TTrayIcon::CutTip(QStringLiteral("Brikolo")), QStringLiteral("Brikolo"));
    // A character of two code units is not cut in half.
    const QString pair =
        QString(62, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F3B2") + QStringLiteral("b");
    EXPECT_EQ(TTrayIcon::CutTip(pair), QString(62, QLatin1Char('a')));
}

TEST(BossKeyMore, TheNotificationAreaIconAnswersLeftAndRightPressesOnly) {
    TWindow w;
    w.Form.TrayIcon().TrayAvailable = [] { return true; };
    w.Form.show();
    for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::Context}) {
        w.Form.HideFromBoss();
        QSystemTrayIcon* icon = w.Form.TrayIcon().SystemIcon();
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(w.Form.TrayIcon().UsesStandIn());
        EXPECT_EQ(icon->toolTip(), w.Form.windowTitle());
        for (auto ignored : {QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick,
                             QSystemTrayIcon::Unknown}) {
            // Double clicks, middle clicks and unknown activations leave the window hidden.
            emit icon->activated(ignored);
            Settle();
            EXPECT_TRUE(w.Form.HiddenFromBoss());
        }
        emit icon->activated(reason);
        Settle();
        EXPECT_FALSE(w.Form.HiddenFromBoss());
        EXPECT_TRUE(w.Form.isVisible());
        // The system icon is removed once the window is back, and a new one is made on the next
        // hide.
        EXPECT_EQ(w.Form.TrayIcon().SystemIcon(), nullptr);
    }
}

bool StandInExists() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("TrayStandIn")) return true;
    return false;
}

TEST(BossKeyMore, TheIconGoesWithTheWindow) {
    {
        TWindow w;
        w.Form.show();
        w.Form.HideFromBoss();
        EXPECT_TRUE(StandInExists());
    }
    EXPECT_FALSE(StandInExists());
}

}  // namespace
}  // namespace brikolo
