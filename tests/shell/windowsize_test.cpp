// The factor the game is shown at, as a player meets it: the automatic
// choice, the Window size menu and its keys, the settings file, and what the
// real main window draws at each factor; and play by keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>

#include "halloffame/gloryform.h"
#include "presentation/boardrenderer.h"
#include "presentation/fieldview.h"
#include "presentation/pixelbuffer.h"
#include "resources/gameresources.h"
#include "shell/settingsfile.h"
#include "shell/windowscale.h"
#include "tests/shell/formparts.h"
#include "tests/shell/gamedriver.h"

namespace brikolo {
namespace {

using testing_support::Action;
using testing_support::Part;
using testing_support::TGameDriver;

// ---------------------------------------------------------------- the choice

struct TChoiceCase {
    const char* Name;
    int Choice;
    TScreenFacts Screen;
    int Expected;
};

// The window at factor 1 is about 380 logical pixels high.
constexpr int Tall = 380;

TEST(WindowScaleChoice, FollowsTheScreenAndThePlayer) {
    const TChoiceCase cases[] = {
        {"1x screen of 1080 rows", AutomaticWindowSize, {1.0, 1050, Tall}, 1},
        {"1x screen of 1440 rows: 60 % hold twice the window",
         AutomaticWindowSize,
         {1.0, 1400, Tall},
         2},
        {"1x screen of 2160 rows", AutomaticWindowSize, {1.0, 2110, Tall}, 3},
        {"1x screen of 2880 rows", AutomaticWindowSize, {1.0, 2850, Tall}, 4},
        {"60 % just short of twice the window", AutomaticWindowSize, {1.0, 1266, Tall}, 1},
        {"60 % just holding twice the window", AutomaticWindowSize, {1.0, 1267, Tall}, 2},
        {"125 % rounds to the nearest factor", AutomaticWindowSize, {1.25, 1050, Tall}, 1},
        {"150 % rounds up", AutomaticWindowSize, {1.5, 1600, Tall}, 2},
        {"175 %", AutomaticWindowSize, {1.75, 1800, Tall}, 2},
        {"200 % desktop", AutomaticWindowSize, {2.0, 2100, Tall}, 2},
        {"250 % desktop", AutomaticWindowSize, {2.5, 2100, Tall}, 3},
        {"a ratio beyond the art", AutomaticWindowSize, {6.0, 6000, Tall}, 4},
        {"a ratio too large for the screen's height", AutomaticWindowSize, {3.0, 800, Tall}, 2},
        {"no height known", AutomaticWindowSize, {1.0, 0, Tall}, 1},
        {"the player's 1x on a large screen", 1, {2.0, 2100, Tall}, 1},
        {"the player's 3x", 3, {1.0, 1200, Tall}, 3},
        {"the player's 4x where only 2x fits", 4, {1.0, 1050, Tall}, 2},
        {"nothing fits: still 1", 2, {1.0, 200, Tall}, 1},
        {"a choice out of range counts as Automatic", 9, {2.0, 2100, Tall}, 2},
    };
    for (const TChoiceCase& c : cases)
        EXPECT_EQ(ChooseWindowScale(c.Choice, c.Screen), c.Expected) << c.Name;
}

TEST(WindowScaleChoice, StepsStayWithinTheArt) {
    const int cases[][3] = {{1, 1, 2}, {3, 1, 4}, {4, 1, 4}, {4, -1, 3}, {2, -1, 1}, {1, -1, 1}};
    for (const auto& c : cases) EXPECT_EQ(SteppedWindowSize(c[0], c[1]), c[2]) << c[0] << c[1];
}

// ---------------------------------------------------------------- the settings file

TEST(WindowSizeSetting, IsSavedAndReadBackWithinRange) {
    const QString path = qEnvironmentVariable("BRIKOLO_GAME_DIR") + QStringLiteral("/size.ini");
    for (const auto& [written, read] :
         {std::pair{QStringLiteral("0"), 0}, std::pair{QStringLiteral("3"), 3},
          std::pair{QStringLiteral("4"), 4}, std::pair{QStringLiteral("7"), 4},
          std::pair{QStringLiteral("-2"), 0}, std::pair{QStringLiteral("two"), 0}}) {
        QFile::remove(path);
        {
            platform::TIniFile ini(path);
            ASSERT_TRUE(
                ini.SetValue(QStringLiteral("Options"), QStringLiteral("WindowSize"), written));
            ASSERT_TRUE(ini.Save());
        }
        TSettings s;
        TEngineOptions e;
        TOneGame custom;
        TSettingsFile(path).LoadSettings(s, e, custom);
        EXPECT_EQ(s.WindowSize, read) << written.toStdString();
    }
    TSettings s;
    s.WindowSize = 3;
    ASSERT_TRUE(SaveSettings(path, s, TEngineOptions{}, TOneGame{}, {}));
    TSettings back;
    TEngineOptions e;
    TOneGame custom;
    LoadSettings(path, back, e, custom);
    EXPECT_EQ(back.WindowSize, 3);
}

// ---------------------------------------------------------------- the real window

// The window's client grabbed as the screen shows it: device pixels.
QImage GrabClient(TFormGame& form) {
    return Part(form, "Client").grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The device pixels of a logical rectangle of a picture at factor k.
QImage Block(const QImage& image, const QRect& logical, int k) {
    const QImage b =
        image.copy(logical.x() * k, logical.y() * k, logical.width() * k, logical.height() * k);
    QImage plain = b.convertToFormat(QImage::Format_RGB32);
    plain.setDevicePixelRatio(1);
    return plain;
}

// A picture's device pixels at factor 1 repeated k times each way: what a
// stretched 1x picture would show.
QImage Stretched(const QImage& image, int k) {
    QImage plain = image.convertToFormat(QImage::Format_RGB32);
    plain.setDevicePixelRatio(1);
    return plain.scaled(plain.size() * k, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The widgets of the client and where they stand, in logical pixels.
std::map<QString, QRect> LogicalGeometry(TFormGame& form) {
    std::map<QString, QRect> places;
    for (QWidget* w : Part(form, "Client").findChildren<QWidget*>())
        if (!w->objectName().isEmpty()) places[w->objectName()] = w->geometry();
    places[QStringLiteral("Client")] = Part(form, "Client").geometry();
    return places;
}

class WindowAtFactor : public testing::TestWithParam<int> {};

TEST_P(WindowAtFactor, DrawsTheArtOfTheFactorAtItsPlaces) {
    const int k = GetParam();
    TGameDriver d(7);
    d.Form.mWindowSizeClick(k);
    ASSERT_EQ(d.Form.WindowScale(), k);
    d.NewGame(gsClassical);
    d.Resume();
    d.Settle();
    // The score shown where it stands, not rolling towards it.
    d.Form.Host().ShowScoreNow();
    EXPECT_EQ(d.Form.windowHandle()->devicePixelRatio(), k);

    const QImage client = GrabClient(d.Form);
    // The client is 486 x 357 logical pixels, k x k device pixels each.
    ASSERT_EQ(client.size(), QSize(486 * k, 357 * k));

    // The field: each cell is its cube from the cube set drawn for k.
    TBoardRenderer& r = d.Form.Host().Renderer();
    ASSERT_EQ(r.SkinStrip().Scale(), k);
    const QImage& strip = r.SkinStrip().Image();
    const QPoint field = Part(d.Form, "imageGame").mapTo(&Part(d.Form, "Client"), QPoint(0, 0));
    TEngine& e = d.Engine();
    for (int y = 1; y <= 10; ++y)
        for (int x = 1; x <= 10; ++x) {
            const QImage shown =
                Block(client, QRect(field.x() + (x - 1) * 32, field.y() + (y - 1) * 32, 32, 32), k);
            const QImage cube = Block(strip, QRect(32 * e.GetCell(x, y), 0, 32, 32), k);
            ASSERT_EQ(shown, cube) << "cell " << x << ',' << y;
        }

    // The score: its seven digits from the digits drawn for k, never the
    // 1x digits enlarged.
    const QImage digital = GamePicture(QStringLiteral("DIGITAL"), k);
    ASSERT_EQ(ImageScale(digital), k);
    const QImage nought = Block(digital, QRect(0, 0, 18, 22), k);
    const QPoint score = Part(d.Form, "imageScore").geometry().topLeft();
    for (int i = 0; i < 7; ++i) {
        const int digit = e.ScoreDigits()[static_cast<std::size_t>(i)];
        EXPECT_EQ(Block(client, QRect(score.x() + 18 * i, score.y(), 18, 22), k),
                  Block(digital, QRect(18 * digit, 0, 18, 22), k))
            << "position " << i << ", digit " << digit;
    }
    const QImage nought1 = Block(GamePicture(QStringLiteral("DIGITAL"), 1), QRect(0, 0, 18, 22), 1);
    EXPECT_NE(nought, Stretched(nought1, k)) << "the digits drawn for k are not the 1x enlarged";

    // The side panel: the level's kinds, four to a row, from the same cubes.
    const QPoint elements = Part(d.Form, "imageElements").geometry().topLeft();
    for (int kind = 0; kind < e.State().Kinds; ++kind) {
        const QRect at(elements.x() + 32 * (kind % 4), elements.y() + 32 * (kind / 4), 32, 32);
        const QImage shown = Block(client, at, k);
        const QImage cube = Block(strip, QRect(32 * kind, 0, 32, 32), k);
        // The transparent key colour shows the background: only the
        // cube's own pixels are compared.
        int compared = 0;
        for (int py = 0; py < cube.height(); ++py)
            for (int px = 0; px < cube.width(); ++px) {
                if (cube.pixel(px, py) == SidePanelTransparent) continue;
                ++compared;
                ASSERT_EQ(shown.pixel(px, py), cube.pixel(px, py))
                    << "kind " << kind << " at " << px << ',' << py;
            }
        EXPECT_GT(compared, 32 * 32 * k * k / 2);
    }

    // The bombs: the dynamite drawn for k, once there is one.
    d.SetBombs(1);
    d.Settle();
    const QImage dynamite = GamePicture(QStringLiteral("DYNAMITE"), k);
    ASSERT_EQ(ImageScale(dynamite), k);
    const QImage withBomb = GrabClient(d.Form);
    EXPECT_EQ(Block(withBomb,
                    Part(d.Form, "imageBombs")
                        .geometry()
                        .intersected(QRect(Part(d.Form, "imageBombs").pos(), QSize(16, 16))),
                    k),
              Block(dynamite, QRect(0, 0, 16, 16), k));
}

TEST_P(WindowAtFactor, KeepsLogicalGeometryAndFrameCounts) {
    const int k = GetParam();
    // The same game at factor 1 and at k: the same places and the same
    // number of frames for the same move.
    auto play = [](int factor, std::map<QString, QRect>& places, int& frames) {
        TGameDriver d(11);
        d.Form.mWindowSizeClick(factor);
        d.NewGame(gsClassical);
        d.Resume();
        d.Settle();
        places = LogicalGeometry(d.Form);
        TBoardRenderer& r = d.Form.Host().Renderer();
        const auto shown = r.OnRefresh;
        frames = 0;
        r.OnRefresh = [&frames, shown] {
            ++frames;
            if (shown) shown();
        };
        const auto move = d.FindLegalMove();
        ASSERT_TRUE(move.has_value());
        d.Engine().SelectCell(move->x1, move->y1);
        d.Engine().SelectCell(move->x2, move->y2);
        d.Engine().ExchangeSelected();
        d.Settle();
        r.OnRefresh = shown;
    };
    std::map<QString, QRect> at1, atK;
    int frames1 = 0, framesK = 0;
    play(1, at1, frames1);
    play(k, atK, framesK);
    EXPECT_EQ(at1, atK);
    EXPECT_GT(frames1, 10);
    EXPECT_EQ(frames1, framesK);
}

INSTANTIATE_TEST_SUITE_P(Factors, WindowAtFactor, testing::Values(2, 3));

TEST(WindowSizeMenu, ChangesTheFactorAndTheSettingsKeepIt) {
    {
        TGameDriver d(3);
        EXPECT_EQ(d.Form.WindowScale(), 2) << "60 % of 1560 rows hold twice the window";
        EXPECT_TRUE(Action(d.Form, "mWindowSize0").isChecked());
        Action(d.Form, "mWindowSize3").trigger();
        EXPECT_EQ(d.Form.WindowScale(), 3);
        EXPECT_EQ(d.Form.windowHandle()->devicePixelRatio(), 3);
        EXPECT_TRUE(Action(d.Form, "mWindowSize3").isChecked());
        EXPECT_FALSE(Action(d.Form, "mWindowSize0").isChecked());
        // The frame keeps the client's logical size: 486 x 357 and the menu.
        EXPECT_EQ(Part(d.Form, "Client").size(), QSize(486, 357));
        EXPECT_EQ(d.Form.minimumSize(), d.Form.maximumSize()) << "the window is not resizable";
        EXPECT_FALSE(d.Form.windowFlags() & Qt::WindowMaximizeButtonHint);

        // Ctrl+Minus and Ctrl+Plus (or Ctrl+=, where plus shares its key).
        QAction& smaller = Action(d.Form, "mSmaller");
        QAction& larger = Action(d.Form, "mLarger");
        EXPECT_EQ(smaller.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
        EXPECT_TRUE(larger.shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Plus)));
        EXPECT_TRUE(larger.shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Equal)));
        smaller.trigger();
        EXPECT_EQ(d.Form.WindowScale(), 2);
        EXPECT_TRUE(Action(d.Form, "mWindowSize2").isChecked());
        larger.trigger();
        larger.trigger();
        EXPECT_EQ(d.Form.WindowScale(), 4);
        larger.trigger();
        EXPECT_EQ(d.Form.WindowScale(), 4) << "no factor beyond the art";
        for (int i = 0; i < 5; ++i) smaller.trigger();
        EXPECT_EQ(d.Form.WindowScale(), 1) << "none below 1";
        Action(d.Form, "mWindowSize2").trigger();
    }
    // The next start shows the factor saved.
    TGameDriver again(3, true);
    EXPECT_EQ(again.Form.Host().Settings().WindowSize, 2);
    EXPECT_EQ(again.Form.WindowScale(), 2);
    EXPECT_TRUE(Action(again.Form, "mWindowSize2").isChecked());
    Action(again.Form, "mWindowSize1").trigger();
    EXPECT_EQ(again.Form.WindowScale(), 1);
    EXPECT_EQ(again.Form.windowHandle()->devicePixelRatio(), 1);
}

// The hall of fame and the player dialog, made at one window size, draw at
// the next one the player chooses: on opening, or on showing again.
TEST(WindowSizeMenu, HallOfFameAndPlayerDialogFollowTheFactor) {
    TGameDriver d(3);
    Action(d.Form, "mWindowSize1").trigger();
    TFormGlory& glory = d.Form.HallOfFame();
    glory.PrepareHallOfFame(0);
    glory.show();
    EXPECT_EQ(glory.TableImage().devicePixelRatio(), 1);
    EXPECT_EQ(glory.imageBack->Picture().size(), QSize(536, 401));
    glory.hide();

    Action(d.Form, "mWindowSize3").trigger();
    glory.show();  // not prepared again: the picture of factor 1 is drawn anew
    EXPECT_EQ(glory.TableImage().devicePixelRatio(), 3);
    EXPECT_EQ(glory.TableImage().size(), QSize(506, 321) * 3);
    EXPECT_EQ(glory.imageBack->Picture().size(), QSize(536, 401) * 3);
    glory.hide();

    Action(d.Form, "mWindowSize2").trigger();
    TFormPlayer& player = d.Form.PlayerDialog();
    player.PrepareAsk({0, 5000, 2, false}, glory.Results(), 9, QString());
    EXPECT_EQ(player.imageFaces->Picture().size(), QSize(448, 1920) * 2);
    player.show();
    EXPECT_EQ(player.imageFaces->Picture().devicePixelRatio(), 2);
    EXPECT_EQ(player.SelectedFace(), 9);
    player.hide();
    Action(d.Form, "mWindowSize1").trigger();
    player.show();
    EXPECT_EQ(player.imageFaces->Picture().size(), QSize(448, 1920));
    // Still framed where it was: face 9 is column 3, row 2.
    EXPECT_EQ(player.imageFaces->Picture().pixel(128 + 30, 64), qRgb(255, 0, 0));
    player.hide();
}

TEST(WindowSizeMenu, FullScreenDrawsAtTheLargestFactorThatFits) {
    TGameDriver d(3);
    d.NewGame(gsClassical);
    d.Resume();
    d.Settle();
    ASSERT_EQ(d.Form.WindowScale(), 2);
    d.Form.EnterFullScreen();
    d.Settle();
    // 1560 rows hold four times the window with its menu, 2600 columns five.
    EXPECT_EQ(d.Form.WindowScale(), 4);
    EXPECT_EQ(d.Form.windowHandle()->devicePixelRatio(), 4);
    EXPECT_EQ(d.Form.Host().Renderer().Scale(), 4);
    EXPECT_EQ(Part(d.Form, "Client").size(), QSize(486, 357));
    EXPECT_TRUE(d.ScreenFault().empty()) << d.ScreenFault();
    EXPECT_TRUE(d.WidgetFault().empty()) << d.WidgetFault();
    // The player's choice waits for the window.
    Action(d.Form, "mWindowSize1").trigger();
    EXPECT_EQ(d.Form.WindowScale(), 4);
    d.Form.LeaveFullScreen();
    d.Settle();
    EXPECT_EQ(d.Form.WindowScale(), 1);
    EXPECT_EQ(d.Form.windowHandle()->devicePixelRatio(), 1);
    EXPECT_EQ(Part(d.Form, "Client").size(), QSize(486, 357));
    EXPECT_TRUE(d.WidgetFault().empty()) << d.WidgetFault();
}

TEST(WindowSizeDesktop, AutomaticFollowsTheDesktopRatio) {
    const int expected = qEnvironmentVariableIsSet("BRIKOLO_TEST_EXPECTED_FACTOR")
                             ? qEnvironmentVariableIntValue("BRIKOLO_TEST_EXPECTED_FACTOR")
                             : 2;
    TGameDriver d(3);
    EXPECT_EQ(d.Form.WindowScale(), expected);
    EXPECT_EQ(d.Form.windowHandle()->devicePixelRatio(), expected);
    EXPECT_EQ(d.Form.Host().Renderer().Scale(), expected);
    // Any factor the player chooses is whole, whatever the desktop's ratio.
    for (int k : {1, 3, 2}) {
        Action(d.Form, QStringLiteral("mWindowSize%1").arg(k).toLatin1().constData()).trigger();
        EXPECT_EQ(d.Form.windowHandle()->devicePixelRatio(), k);
        EXPECT_EQ(Part(d.Form, "Client").grab().size(), QSize(486 * k, 357 * k));
    }
}

// ---------------------------------------------------------------- keyboard play

void Key(QWidget& w, Qt::Key key) {
    QTest::keyClick(&w, key);
}

TEST(KeyboardPlay, TheCursorMovesAndStopsAtTheEdges) {
    TGameDriver d(5);
    d.NewGame(gsClassical);
    d.Resume();
    d.Settle();
    EXPECT_TRUE(d.Form.KeyCursor().isNull()) << "hidden until a key is used";
    Key(d.Form, Qt::Key_Right);
    ASSERT_EQ(d.Form.KeyCursor(), QPoint(1, 1)) << "the first key shows the cursor where it is";
    struct TStep {
        Qt::Key Key;
        int Times;
        QPoint Expected;
    };
    const TStep steps[] = {
        {Qt::Key_Left, 1, {1, 1}},  {Qt::Key_Up, 3, {1, 1}},      {Qt::Key_Right, 4, {5, 1}},
        {Qt::Key_Down, 2, {5, 3}},  {Qt::Key_Right, 12, {10, 3}}, {Qt::Key_Down, 12, {10, 10}},
        {Qt::Key_Left, 3, {7, 10}}, {Qt::Key_Up, 1, {7, 9}},
    };
    for (const TStep& s : steps) {
        for (int i = 0; i < s.Times; ++i) Key(d.Form, s.Key);
        EXPECT_EQ(d.Form.KeyCursor(), s.Expected) << s.Key << " x" << s.Times;
    }
    // The frame is drawn on the field widget where the cursor stands, on
    // whole device pixels: black, white inside it, black again.
    const QImage grabbed = Part(d.Form, "imageGame").grab().toImage();
    const int k = d.Form.WindowScale();
    ASSERT_EQ(grabbed.size(), QSize(320 * k, 320 * k));
    const int left = (7 - 1) * 32 * k, top = (9 - 1) * 32 * k;
    for (int i = 0; i < k; ++i) {
        EXPECT_EQ(QColor(grabbed.pixel(left + i, top + 5 * k)), QColor(Qt::black));
        EXPECT_EQ(QColor(grabbed.pixel(left + k + i, top + 5 * k)), QColor(Qt::white));
        EXPECT_EQ(QColor(grabbed.pixel(left + 2 * k + i, top + 5 * k)), QColor(Qt::black));
    }
    // A press of the mouse on the field hides it.
    QTest::mousePress(&Part(d.Form, "imageGame"), Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseRelease(&Part(d.Form, "imageGame"), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_TRUE(d.Form.KeyCursor().isNull());
    EXPECT_TRUE(d.WidgetFault().empty());
}

TEST(KeyboardPlay, EnterSelectsAndExchanges) {
    TGameDriver d(9);
    d.Engine().Options.AutomaticSearchSecondMove = false;
    d.NewGame(gsClassical);
    d.Resume();
    d.Settle();
    const auto move = d.FindLegalMove();
    ASSERT_TRUE(move.has_value());
    const std::uint8_t a = d.Engine().GetCell(move->x1, move->y1);
    Key(d.Form, Qt::Key_Right);  // shows the cursor at (1, 1)
    auto walkTo = [&d](int x, int y) {
        while (d.Form.KeyCursor().x() < x) Key(d.Form, Qt::Key_Right);
        while (d.Form.KeyCursor().x() > x) Key(d.Form, Qt::Key_Left);
        while (d.Form.KeyCursor().y() < y) Key(d.Form, Qt::Key_Down);
        while (d.Form.KeyCursor().y() > y) Key(d.Form, Qt::Key_Up);
    };
    walkTo(move->x1, move->y1);
    Key(d.Form, Qt::Key_Space);
    EXPECT_EQ(QPoint(d.Engine().Field().FirstX, d.Engine().Field().FirstY),
              QPoint(move->x1, move->y1));
    const long long scoreBefore = d.Engine().PointsToNextLevel();
    walkTo(move->x2, move->y2);
    Key(d.Form, Qt::Key_Return);
    d.Settle();
    EXPECT_EQ(d.Engine().Field().FirstX, 0) << "the move is done";
    EXPECT_LT(d.Engine().PointsToNextLevel(), scoreBefore) << "the exchange cut a line";
    EXPECT_TRUE(d.Fault().empty()) << d.Fault();
    EXPECT_NE(d.Engine().GetCell(move->x1, move->y1), a) << "the cubes were exchanged";
}

// The field after a bomb fired at a cell of the same game, by the keyboard
// or by the mouse's right button.
std::string AfterBomb(int x, int y, bool byKeyboard) {
    TGameDriver d(13);
    d.NewGame(gsClassical);
    d.Resume();
    d.Settle();
    d.SetBombs(2);
    if (byKeyboard) {
        Key(d.Form, Qt::Key_Down);  // shows the cursor at (1, 1)
        for (int i = 1; i < x; ++i) Key(d.Form, Qt::Key_Right);
        for (int i = 1; i < y; ++i) Key(d.Form, Qt::Key_Down);
        EXPECT_EQ(d.Form.KeyCursor(), QPoint(x, y));
        Key(d.Form, Qt::Key_Delete);
    } else {
        const QPoint at((x - 1) * 32 + 16, (y - 1) * 32 + 16);
        QTest::mousePress(&Part(d.Form, "imageGame"), Qt::RightButton, {}, at);
        QTest::mouseRelease(&Part(d.Form, "imageGame"), Qt::RightButton, {}, at);
    }
    d.Settle();
    EXPECT_EQ(d.Engine().State().Bombs, 1);
    EXPECT_TRUE(d.Fault().empty()) << d.Fault();
    std::string board = d.BoardText();
    // Paused, the keys do nothing to the field.
    d.Form.Host().SetPaused(true);
    Key(d.Form, Qt::Key_Delete);
    EXPECT_EQ(d.Engine().State().Bombs, 1);
    return board;
}

TEST(KeyboardPlay, DeleteFiresABombAtTheCursor) {
    const std::string before = [] {
        TGameDriver d(13);
        d.NewGame(gsClassical);
        d.Resume();
        d.Settle();
        return d.BoardText();
    }();
    const std::string byKeys = AfterBomb(3, 2, true);
    EXPECT_NE(byKeys, before);
    EXPECT_EQ(byKeys, AfterBomb(3, 2, false)) << "as a right click on the same cell";
    EXPECT_NE(byKeys, AfterBomb(8, 9, true)) << "another cell, another blast";
}

}  // namespace
}  // namespace brikolo
