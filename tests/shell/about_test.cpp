// The about box, the version text, the site command and the help viewer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "platform/inifile.h"
#include "shell/formabout.h"
#include "shell/formgame.h"
#include "shell/formnewgame.h"
#include "shell/formoptions.h"
#include "shell/helpviewer.h"
#include "shell/settingsfile.h"
#include "tests/shell/formparts.h"

namespace brikolo {
namespace {

using testing_support::Action;

// Runs five rounds of pending events so that layouts, scrolls and single-shot timers queued by the
// code under test take effect before the checks that follow.
void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Background is declared before Box, so it is constructed first and can be handed to TFormAbout;
// it is filled only in the constructor body, after both members exist.
struct TBox {
    QImage Background{8, 8, QImage::Format_RGB32};
    TFormAbout Box{Background};
    TBox() { Background.fill(Qt::lightGray); }
};

// ---------------------------------------------------------------- version

TEST(About, VersionText) {
    // The text is compared exactly, and the inequality makes sure a different release string is
    // not returned.
    EXPECT_EQ(VersionString(), QStringLiteral("1.23 compiling (004D)"));
    EXPECT_NE(VersionString(), QStringLiteral("1.19 compiling (0045)"));
    TBox b;
    // Prepare fills the labels from the endpoints. Each test that prepares the box calls Finish at
    // the end, which stops Timer1 and empties the item paths, as the path test checks.
    b.Box.Prepare(TEndpoints{});
    EXPECT_EQ(b.Box.labTheVersion->text(), QStringLiteral("1.23 compiling (004D)"));
    b.Box.Finish();
}

TEST(About, BoxSizeAndBand) {
    TBox b;
    // The band where the items move lies above Bevel1, so it is 64 pixels high. The tests below
    // use 329 by 64 as the band size.
    EXPECT_EQ(b.Box.size(), QSize(329, 224));
    EXPECT_EQ(b.Box.Bevel1->y(), 64);
    EXPECT_EQ(b.Box.imageFoto->geometry(), QRect(10, 74, 116, 140));
    EXPECT_EQ(b.Box.Image1->size(), QSize(32, 32));
    EXPECT_EQ(b.Box.windowTitle(), QStringLiteral("Немного о программе..."));
    EXPECT_TRUE(b.Box.butOk->isDefault());
}

// ---------------------------------------------------------------- paths

TEST(About, BresenhamLinesStepOnePixelAlongTheLongerAxis) {
    // From (0,0) to (4,2), dx=4 is the longer axis, so x advances on every point and y on every
    // second one. That gives max(4,2)+1 = 5 points.
    EXPECT_EQ(BresenhamLine({0, 0}, {4, 2}),
              (std::vector<QPoint>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
    // A zero-length line still yields its single endpoint.
    EXPECT_EQ(BresenhamLine({3, 3}, {3, 3}), (std::vector<QPoint>{{3, 3}}));
    // A vertical line running towards smaller y steps y by -1 on each point and never changes x.
    EXPECT_EQ(BresenhamLine({5, 1}, {5, -2}),
              (std::vector<QPoint>{{5, 1}, {5, 0}, {5, -1}, {5, -2}}));
    // With dx equal to dy, both coordinates change on every step.
    EXPECT_EQ(BresenhamLine({2, 0}, {0, 2}), (std::vector<QPoint>{{2, 0}, {1, 1}, {0, 2}}));
    // Each pair is a start and an end point. Together they cover steep and shallow slopes in both
    // directions, plus purely horizontal and purely vertical lines.
    const QPoint ends[][2] = {{{0, 0}, {100, 7}}, {{90, 40}, {3, 0}},  {{10, 10}, {12, 60}},
                              {{50, 5}, {0, 30}}, {{0, 20}, {53, 20}}, {{7, 0}, {7, 9}}};
    for (const auto& e : ends) {
        const auto line = BresenhamLine(e[0], e[1]);
        const int dx = std::abs(e[1].x() - e[0].x()), dy = std::abs(e[1].y() - e[0].y());
        // The point count is max(dx, dy) + 1. For (0,0) to (100,7) that is 101 points.
        ASSERT_EQ(line.size(), static_cast<std::size_t>(std::max(dx, dy) + 1));
        EXPECT_EQ(line.front(), e[0]);
        EXPECT_EQ(line.back(), e[1]);
        for (std::size_t i = 1; i < line.size(); ++i) {
            const QPoint step = line[i] - line[i - 1];
            // When dx equals dy, x counts as the longer axis, and that axis must move by exactly
            // one pixel per point.
            if (dx >= dy)
                EXPECT_EQ(std::abs(step.x()), 1);
            else
                EXPECT_EQ(std::abs(step.y()), 1);
            // Neither coordinate jumps by more than one, so consecutive points always touch,
            // diagonals included.
            EXPECT_LE(std::abs(step.x()), 1);
            EXPECT_LE(std::abs(step.y()), 1);
        }
    }
}

// Each case gives the current position, the item size and the half-open range the target must fall
// in. hx and hy are half of the free room on each axis, (band - item) / 2. The target must lie in
// the half of the free room opposite to the one holding the current position.
TEST(About, NewTargetsLieInTheOtherHalfOfTheBand) {
    struct Case {
        QPoint from;
        QSize item;
        int lowX, highX, lowY, highY;  // half-open ranges
    } cases[] = {
        // labCubes: hx = (329 - 223) / 2 = 53, hy = (64 - 48) / 2 = 8.
        {{0, 0}, {223, 48}, 53, 106, 8, 16},
        {{60, 10}, {223, 48}, 0, 53, 0, 8},
        {{53, 7}, {223, 48}, 0, 53, 8, 16},
        // labGame: hx = 116, hy = 22.
        {{115, 30}, {97, 20}, 116, 232, 0, 22},
    };
    for (const Case& c : cases) {
        for (int seed = 0; seed < 50; ++seed) {
            // Fixed seeds make every run draw the same numbers, so a failure repeats. Fifty seeds
            // exercise many draws per case.
            QRandomGenerator random(static_cast<quint32>(seed));
            // The last argument supplies the random part. Given n, it returns a value in [0, n).
            const QPoint t = OtherHalfTarget(c.from, c.item, QSize(329, 64), [&random](int n) {
                return static_cast<int>(random.bounded(n));
            });
            EXPECT_GE(t.x(), c.lowX);
            EXPECT_LT(t.x(), c.highX);
            EXPECT_GE(t.y(), c.lowY);
            EXPECT_LT(t.y(), c.highY);
        }
    }
    // With no room the random part is 0 and is never drawn.
    int asked = 0;
    // An item as big as the band leaves (329-329)/2 = 0 room on both axes. The callback counts its
    // calls, so the test sees that no random value is requested when the room is zero.
    const QPoint t = OtherHalfTarget({5, 5}, {329, 64}, {329, 64}, [&asked](int) {
        ++asked;
        return 0;
    });
    EXPECT_EQ(t, QPoint(0, 0));
    EXPECT_EQ(asked, 0);
}

TEST(About, ItemsWalkTheirPathsInsideTheBandAndTheShadowFollows) {
    TBox b;
    b.Box.Prepare(TEndpoints{});
    // The band height is taken from Bevel1's top, the same 64 pixels the layout test checks.
    const int bandHeight = b.Box.Bevel1->y();
    int newPaths[3] = {0, 0, 0};
    for (int tick = 0; tick < 3000; ++tick) {
        std::array<QPoint, 3> before;
        std::array<std::size_t, 3> next;
        for (std::size_t i = 0; i < 3; ++i) {
            before[i] = b.Box.Items[i].Widget->pos();
            next[i] = b.Box.Items[i].Next;
            ASSERT_FALSE(b.Box.Items[i].Path.empty());
        }
        // The items are copied before the tick, because the tick may replace Path once the old
        // path is used up.
        const auto paths = b.Box.Items;
        b.Box.Timer1Timer();
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& item = b.Box.Items[i];
            const QPoint now = item.Widget->pos();
            // next + 1 < size means the tick moves along the old path. For a five-point path,
            // ticks with Next 0 to 3 place the widget on points 0 to 3. The tick with Next 4
            // builds a new path starting from point 3.
            if (next[i] + 1 < paths[i].Path.size()) {
                // On the path: the position at the index, one pixel step at most.
                EXPECT_EQ(now, paths[i].Path[next[i]]);
                EXPECT_LE(std::abs(now.x() - before[i].x()), 1);
                EXPECT_LE(std::abs(now.y() - before[i].y()), 1);
                EXPECT_EQ(item.Next, next[i] + 1);
            } else {
                // The last position is not visited: a new path starts here.
                ++newPaths[i];
                EXPECT_EQ(now, before[i]);
                EXPECT_EQ(item.Next, 0u);
                ASSERT_FALSE(item.Path.empty());
                EXPECT_EQ(item.Path.front(), now);
                const QSize s = item.Widget->size();
                const int hx = (b.Box.width() - s.width()) / 2, hy = (bandHeight - s.height()) / 2;
                const QPoint target = item.Path.back();
                // The target lies in the upper half of an axis exactly when the current position
                // lies in the lower half, with hx and hy computed as in OtherHalfTarget.
                EXPECT_EQ(target.x() >= hx, now.x() < hx) << i;
                EXPECT_EQ(target.y() >= hy, now.y() < hy) << i;
            }
            // On every tick, each widget stays wholly inside the box width and the band height.
            EXPECT_GE(now.x(), 0);
            EXPECT_GE(now.y(), 0);
            EXPECT_LE(now.x() + item.Widget->width(), b.Box.width());
            EXPECT_LE(now.y() + item.Widget->height(), bandHeight);
        }
        // The shadow label is kept at a fixed (4,4) offset from labCubes after every tick.
        ASSERT_EQ(b.Box.labCubesShadow->pos(), b.Box.labCubes->pos() + QPoint(4, 4));
    }
    // Over 3000 ticks, each of the three items must have finished more than three paths.
    for (int n : newPaths) EXPECT_GT(n, 3);
    b.Box.Finish();
    for (const auto& item : b.Box.Items) EXPECT_TRUE(item.Path.empty());
    EXPECT_FALSE(b.Box.Timer1->isActive());
}

// ---------------------------------------------------------------- the picture

TEST(About, TheGradientTurnsOnEverySixthTickThroughTheColourTable) {
    TBox b;
    // A photo path that cannot exist forces the drawn gradient instead of a photo.
    b.Box.PhotoPath = QStringLiteral("/nonexistent/my.bmp");
    b.Box.Prepare(TEndpoints{});
    EXPECT_FALSE(b.Box.PhotoShown());
    // The gradient picture has the size of imageFoto, 116 by 140.
    ASSERT_EQ(b.Box.Picture().size(), QSize(116, 140));
    const auto& c = TFormAbout::Colours();
    // The colour table has 18 entries. Four of them are spot-checked by value.
    ASSERT_EQ(c.size(), 18u);
    EXPECT_EQ(c[0], qRgb(0, 0, 0));
    EXPECT_EQ(c[8], qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(c[14], qRgb(0, 0xFF, 0xFF));
    EXPECT_EQ(c[17], qRgb(0xFF, 0xFF, 0xFF));
    // p mirrors ColourPosition, which the checks below show starts at 1 and advances once per
    // redraw.
    int p = 1;
    for (int round = 0; round < 30; ++round) {
        // Five ticks only count up TickCount and leave the pixmap untouched, which the unchanged
        // cacheKey proves. The sixth tick resets the count to 0 and redraws.
        for (int t = 0; t < 5; ++t) {
            const qint64 key = b.Box.imageFoto->pixmap().cacheKey();
            b.Box.Timer1Timer();
            EXPECT_EQ(b.Box.imageFoto->pixmap().cacheKey(), key);  // unchanged
            EXPECT_EQ(b.Box.TickCount(), t + 1);
        }
        b.Box.Timer1Timer();
        EXPECT_EQ(b.Box.TickCount(), 0);
        const QImage& img = b.Box.Picture();
        const int w = img.width() - 1, h = img.height() - 1;
        // The corners take four consecutive table entries starting at p-1: top-left, top-right,
        // bottom-right, bottom-left. With p=1 these are c[0] to c[3]; with p=14 they are c[13] to
        // c[16].
        EXPECT_EQ(img.pixel(0, 0), c[static_cast<std::size_t>(p - 1)]) << p;
        EXPECT_EQ(img.pixel(w, 0), c[static_cast<std::size_t>(p)]) << p;
        EXPECT_EQ(img.pixel(w, h), c[static_cast<std::size_t>(p + 1)]) << p;
        EXPECT_EQ(img.pixel(0, h), c[static_cast<std::size_t>(p + 2)]) << p;
        // The pixmap shown is the same picture as Picture(), once both are in RGB32 format.
        EXPECT_EQ(b.Box.imageFoto->pixmap().toImage().convertToFormat(QImage::Format_RGB32), img);
        // The position wraps from 14 back to 1, so the largest index read, p+2, never goes past
        // 16.
        p = p == 14 ? 1 : p + 1;
        EXPECT_EQ(b.Box.ColourPosition(), p);
    }
    b.Box.Finish();
}

TEST(About, WithAPhotoTheGradientNeverRuns) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("my.bmp"));
    // A real BMP is written into a temporary folder, so the photo branch loads an actual file.
    QImage photo(60, 80, QImage::Format_RGB32);
    photo.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(photo.save(path, "BMP"));
    TBox b;
    b.Box.PhotoPath = path;
    b.Box.Prepare(TEndpoints{});
    EXPECT_TRUE(b.Box.PhotoShown());
    EXPECT_EQ(b.Box.Picture().size(), QSize(60, 80));
    const qint64 key = b.Box.imageFoto->pixmap().cacheKey();
    const int position = b.Box.ColourPosition();
    // Two hundred ticks change nothing while a photo is shown: the pixmap key, the tick count and
    // the colour position all stay the same.
    for (int t = 0; t < 200; ++t) b.Box.Timer1Timer();
    EXPECT_EQ(b.Box.imageFoto->pixmap().cacheKey(), key);
    EXPECT_EQ(b.Box.imageFoto->pixmap().toImage().pixel(5, 5), qRgb(10, 200, 30));
    EXPECT_EQ(b.Box.TickCount(), 0);
    EXPECT_EQ(b.Box.ColourPosition(), position);
    b.Box.Finish();
}

TEST(About, AnUnreadablePhotoGivesTheGradient) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("my.bmp"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file starts with the BMP signature but holds no image, so loading fails.
    f.write("BM this is no picture");
    f.close();
    TBox b;
    b.Box.PhotoPath = path;
    b.Box.Prepare(TEndpoints{});
    EXPECT_FALSE(b.Box.PhotoShown());
    // After a failed load nothing is shown until the first redraw.
    EXPECT_TRUE(b.Box.imageFoto->pixmap().isNull());
    // Six ticks are exactly one gradient redraw.
    for (int t = 0; t < 6; ++t) b.Box.Timer1Timer();
    EXPECT_FALSE(b.Box.imageFoto->pixmap().isNull());
    b.Box.Finish();
}

// ---------------------------------------------------------------- the interval

void Wheel(QWidget* w, int dy) {
    // The event carries only an angle delta of dy. Its pixel delta is zero and the position is
    // fixed inside the box.
    QWheelEvent e(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, dy), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

TEST(About, TheWheelKeepsTheIntervalWithin1To5000) {
    TBox b;
    // A new box starts with an interval of 100.
    EXPECT_EQ(b.Box.TimerInterval(), 100);
    struct Case {
        int start, wheel, expected;
    } cases[] = {{1, 120, 1},       {1, -120, 2},       {2, 120, 1},     {5000, -120, 5000},
                 {5000, 120, 4999}, {4999, -120, 5000}, {100, -120, 101}};
    for (const Case& c : cases) {
        b.Box.SetTimerInterval(c.start);
        Wheel(&b.Box, c.wheel);
        EXPECT_EQ(b.Box.TimerInterval(), c.expected) << c.start << " " << c.wheel;
    }
    // From 3, ten forward notches reach 1 after two notches and then stay there. Ten backward
    // notches then climb from 1 to 11, so clamping does not carry over any excess.
    b.Box.SetTimerInterval(3);
    for (int i = 0; i < 10; ++i) Wheel(&b.Box, 120);
    EXPECT_EQ(b.Box.TimerInterval(), 1);
    for (int i = 0; i < 10; ++i) Wheel(&b.Box, -120);
    EXPECT_EQ(b.Box.TimerInterval(), 11);
}

TEST(About, TheIntervalIsReadAndWrittenInItsSection) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("cubes.ini"));
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"[AboutForm]\nTimerInterval=250\n", 250}, {"[AboutForm]\nTimerInterval=0\n", 1},
        {"[AboutForm]\nTimerInterval=-7\n", 1},    {"[AboutForm]\nTimerInterval=99999\n", 5000},
        {"[AboutForm]\nTimerInterval=abc\n", 100}, {"", 100}};
    // LoadSettings and SaveSettings also take engine options and a custom game. They are passed
    // here but not checked.
    TEngineOptions e;
    TOneGame custom;
    for (const Case& c : cases) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        TSettings s;
        LoadSettings(ini, s, e, custom);
        TBox b;
        // The expected value is read only after SetTimerInterval, so the case passes wherever the
        // clamping happens between loading and setting.
        b.Box.SetTimerInterval(s.AboutTimerInterval);
        EXPECT_EQ(b.Box.TimerInterval(), c.expected) << c.text;
    }
    TBox b;
    // 77 plus one backward notch gives 78, and that is the value that must be saved.
    b.Box.SetTimerInterval(77);
    Wheel(&b.Box, -120);
    TSettings s;
    s.AboutTimerInterval = b.Box.TimerInterval();
    SavePlacement(&b.Box, s);
    ASSERT_TRUE(SaveSettings(ini, s, e, custom, {}));
    const platform::TIniFile saved(ini);
    // The interval is written under AboutForm, while SavePlacement writes the window position
    // under FormAbout.
    EXPECT_EQ(saved.IntValue(QStringLiteral("AboutForm"), QStringLiteral("TimerInterval"), 0), 78);
    EXPECT_TRUE(saved.Contains(QStringLiteral("FormAbout"), QStringLiteral("Left")));
    EXPECT_TRUE(saved.Contains(QStringLiteral("FormAbout"), QStringLiteral("Top")));
}

// ---------------------------------------------------------------- links

TEST(About, LinksLightUpUnderTheMouseAndOpenTheirAddresses) {
    TBox b;
    std::vector<QUrl> opened;
    // Clicks are recorded instead of passed to the system browser.
    b.Box.OpenUrl = [&opened](const QUrl& u) { opened.push_back(u); };
    TEndpoints e;
    e.SupportAddress = QStringLiteral("help@site.example");
    e.SiteAddress = QStringLiteral("www.site.example");
    e.SitePage = QStringLiteral("http://www.site.example/cubes/");
    b.Box.Prepare(e);
    EXPECT_EQ(b.Box.labEMail->text(), e.SupportAddress);
    // The mail label shows the bare address, while its tooltip carries the mailto: form that a
    // click opens.
    EXPECT_EQ(b.Box.labEMail->toolTip(), QStringLiteral("mailto:help@site.example"));
    EXPECT_EQ(b.Box.labHTTP->text(), e.SiteAddress);
    EXPECT_EQ(b.Box.labHTTP->toolTip(), e.SitePage);

    auto look = [](QLabel* l) {
        return std::tuple(l->palette().color(QPalette::WindowText), l->font().bold(),
                          l->font().underline(), l->cursor().shape());
    };
    // A link away from the mouse is blue, bold, not underlined and has the arrow cursor. Under the
    // mouse it turns red, underlined and gets the pointing hand cursor.
    const auto away = std::tuple(QColor(0, 0, 255), true, false, Qt::ArrowCursor);
    const auto over = std::tuple(QColor(255, 0, 0), true, true, Qt::PointingHandCursor);
    for (T_Label* link : {b.Box.labEMail, b.Box.labHTTP}) {
        EXPECT_EQ(look(link), away);
        // An enter event followed by a leave event must switch the look and then restore it
        // completely.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(link, &enter);
        EXPECT_EQ(look(link), over);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        EXPECT_EQ(look(link), away);
    }
    // The clicks open the mailto URL and then the site page, in that order.
    QTest::mouseClick(b.Box.labEMail, Qt::LeftButton);
    QTest::mouseClick(b.Box.labHTTP, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("mailto:help@site.example")));
    EXPECT_EQ(opened[1], QUrl(e.SitePage));
    b.Box.Finish();

    // The next showing takes the addresses of the language then in use.
    e.SupportAddress = QStringLiteral("other@site.example");
    // Prepare after Finish reads the new endpoints afresh, so the mail label follows them.
    b.Box.Prepare(e);
    EXPECT_EQ(b.Box.labEMail->text(), e.SupportAddress);
    b.Box.Finish();
}

TEST(About, ShowAboutRunsTheTimerOnlyWhileShown) {
    TBox b;
    // A 5 ms interval leaves room for many ticks within the 400 ms the dialog stays open.
    b.Box.SetTimerInterval(5);
    EXPECT_FALSE(b.Box.Timer1->isActive());
    bool active = false;
    QPoint start;
    // ShowAbout runs its own event loop until OK is clicked, so these single-shot timers fire
    // while the box is shown. The first records labCubes' position at the start, and the second
    // checks the timer and then closes the box.
    QTimer::singleShot(0, &b.Box, [&] { start = b.Box.labCubes->pos(); });
    QTimer::singleShot(400, &b.Box, [&] {
        active = b.Box.Timer1->isActive();
        b.Box.butOk->click();
    });
    b.Box.ShowAbout(TEndpoints{});
    EXPECT_TRUE(active);
    // Once ShowAbout returns, the timer is stopped and the label has moved away from its starting
    // position.
    EXPECT_FALSE(b.Box.Timer1->isActive());
    EXPECT_NE(b.Box.labCubes->pos(), start);
}

// ---------------------------------------------------------------- the main window's commands

struct TWindow {
    // Opened is declared before Form, so it already exists when Form is constructed with the
    // services from Watched, whose OpenUrl appends to it.
    std::vector<QUrl> Opened;
    TFormGame Form{Watched()};

    TGameServices Watched() {
        TGameServices s = DefaultGameServices();
        s.OpenUrl = [this](const QUrl& u) { Opened.push_back(u); };
        return s;
    }
    // Every window fixture turns DefaultShowAlphaBlend off through the host's settings after the
    // form is built.
    TWindow() { Form.Host().Settings().DefaultShowAlphaBlend = false; }
};

TEST(About, SiteCommandOpensTheSitePageOfTheLanguage) {
    TWindow w;
    QTemporaryDir dir;
    const QString ukrainian = dir.filePath(QStringLiteral("ukrainian.lng"));
    QFile f(ukrainian);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The language file gives the code UKR. The test expects the opened page to end with that code
    // in lower case and to equal the host's SitePage.
    f.write("[Main]\r\nThreeFirstLettersOfTheAlphabet=\xC0\xC1\xC2\r\nCode=UKR\r\n");
    f.close();
    w.Form.LoadLanguage(ukrainian);
    Action(w.Form, "mMySite").trigger();
    ASSERT_EQ(w.Opened.size(), 1u);
    EXPECT_TRUE(w.Opened[0].toString().endsWith(QStringLiteral("/cubes/ukr/")))
        << w.Opened[0].toString().toStdString();
    EXPECT_EQ(w.Opened[0], QUrl(w.Form.Host().Endpoints().SitePage));
}

TEST(About, AboutCommandShowsTheBoxWithTheWindowsAddresses) {
    TWindow w;
    QString shown;
    // The about box is modal, so its texts are read from a timer that fires inside its loop, which
    // then accepts the box so the trigger returns.
    QTimer::singleShot(0, &w.Form, [&] {
        shown = w.Form.AboutBox().labEMail->text();
        w.Form.AboutBox().accept();
    });
    Action(w.Form, "mAbout").trigger();
    // The shown mail must be non-empty and equal to the window's own support address.
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown, w.Form.Host().Endpoints().SupportAddress);
}

// ---------------------------------------------------------------- help

const char* const Topics[] = {"IDH_RULES_OF_THE_PLAY",
                              "IDH_ADJUSTING_GENERAL",
                              "IDH_ADJUSTING_STYLE_GAME",
                              "IDH_LANGUAGE",
                              "IDH_NO_MOVES",
                              "IDH_ENTER_NEW_PLAYER",
                              "IDH_GLORY"};

// A help page with every topic far enough apart to scroll to.
QByteArray HelpPage(const QString& title) {
    // Each topic gets a link in the list and an h2 with the topic's id, followed by forty
    // paragraphs, so headings lie far apart. Each heading's text starts with the topic name
    // followed by the title, which TopLine checks.
    QByteArray html = "<html><head><meta charset=\"utf-8\"><title>" + title.toUtf8() +
                      "</title></head><body><h1 id=\"top\">" + title.toUtf8() + "</h1><ul>";
    for (const char* t : Topics)
        html += QByteArray("<li><a href=\"#") + t + "\">" + t + "</a></li>";
    html += "</ul>";
    for (const char* t : Topics) {
        html += QByteArray("<h2 id=\"") + t + "\">" + t + " " + title.toUtf8() + "</h2>";
        for (int i = 0; i < 40; ++i) html += "<p>Текст раздела.</p>";
    }
    html += "</body></html>";
    return html;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    // Missing parent folders are created first. ASSERT_EQ in a void helper only returns from the
    // helper, so the calling test goes on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The line at the top of the view.
QString TopLine(THelpViewer& v) {
    // The block under viewport point (4,4) is the first line visible in the browser.
    return v.Browser->cursorForPosition(QPoint(4, 4)).block().text();
}

TEST(Help, PagesLieInTheHelpFolderByLanguage) {
    QTemporaryDir dir;
    const QString exeDir = dir.path() + QLatin1Char('/');
    // HelpPagePath adds the Help folder, and for English it puts ".english" before ".html".
    EXPECT_EQ(HelpPagePath(exeDir, QStringLiteral("cubes"), false), exeDir + "Help/cubes.html");
    // A folder given without a trailing slash yields the same path as one with it.
    EXPECT_EQ(HelpPagePath(dir.path(), QStringLiteral("cubes"), true),
              exeDir + "Help/cubes.english.html");
    // Without an English page the Russian one is used.
    EXPECT_EQ(ChooseHelpFile(exeDir, QStringLiteral("cubes"), true), exeDir + "Help/cubes.html");
    WriteFile(exeDir + "Help/cubes.english.html", HelpPage(QStringLiteral("English")));
    EXPECT_EQ(ChooseHelpFile(exeDir, QStringLiteral("cubes"), true),
              exeDir + "Help/cubes.english.html");
    // With English off, the Russian page is chosen even when an English page exists.
    EXPECT_EQ(ChooseHelpFile(exeDir, QStringLiteral("cubes"), false), exeDir + "Help/cubes.html");
}

TEST(Help, ALanguageWithoutPagesReadsTheNearestOne) {
    QTemporaryDir dir;
    const QString help = dir.path() + QStringLiteral("/Help/");
    struct TCase {
        // The Russian cubes.html is always written. The listed names add one cubes.<name>.html
        // page each.
        QStringList pages;  // present besides cubes.html
        const char* language;
        bool cyrillic;
        const char* chosen;
    };
    const TCase cases[] = {
        {{}, "", true, "cubes.html"},
        {{}, "russian", true, "cubes.html"},
        {{"english"}, "english", false, "cubes.english.html"},
        {{"english", "francaise"}, "francaise", false, "cubes.francaise.html"},
        {{"english", "ukrainian"}, "Ukrainian", true, "cubes.ukrainian.html"},
        // Without a page of its own: Cyrillic reads Russian, the rest English.
        {{"english"}, "ukrainian", true, "cubes.html"},
        {{"english"}, "belarusian", true, "cubes.html"},
        {{"english"}, "francaise", false, "cubes.english.html"},
        {{"english"}, "deutsch", false, "cubes.english.html"},
        // No English page either: the Russian one.
        {{}, "francaise", false, "cubes.html"},
    };
    for (const TCase& c : cases) {
        // Clearing the folder keeps pages written for one case from leaking into the next.
        QDir(help).removeRecursively();
        WriteFile(help + "cubes.html", HelpPage(QStringLiteral("Русский")));
        for (const QString& page : c.pages)
            WriteFile(help + "cubes." + page + ".html", HelpPage(page));
        EXPECT_EQ(ChooseHelpPage(help, QStringLiteral("cubes"), QString::fromLatin1(c.language),
                                 c.cyrillic),
                  help + QString::fromLatin1(c.chosen))
            << c.language << " with " << c.pages.join(QLatin1Char(',')).toStdString();
    }
}

TEST(Help, EveryTopicOpensAtItsHeading) {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("Help/cubes.html"));
    WriteFile(page, HelpPage(QStringLiteral("Русский")));
    THelpViewer v;
    // A 500 by 300 window is small enough for every heading to need scrolling.
    v.resize(500, 300);
    v.show();
    int last = -1;
    for (const char* t : Topics) {
        const QString topic = QString::fromLatin1(t);
        ASSERT_TRUE(v.ShowTopic(page, topic)) << t;
        Settle();
        EXPECT_EQ(v.CurrentTopic(), topic);
        EXPECT_TRUE(v.HasTopic(topic));
        // Topics follow their order on the page, so the scroll position must rise strictly from
        // one topic to the next.
        EXPECT_GT(v.ScrollPosition(), last) << t;  // later topics lie further down
        last = v.ScrollPosition();
        EXPECT_TRUE(TopLine(v).startsWith(topic)) << TopLine(v).toStdString();
    }
    // Jumping back to an earlier topic on the same page.
    ASSERT_TRUE(v.ShowTopic(page, QStringLiteral("IDH_ADJUSTING_GENERAL")));
    Settle();
    EXPECT_TRUE(TopLine(v).startsWith(QStringLiteral("IDH_ADJUSTING_GENERAL")));
    // The contents are the top of the page.
    ASSERT_TRUE(v.ShowContents(page));
    Settle();
    EXPECT_EQ(v.ScrollPosition(), 0);
    // The window title comes from the page's title element.
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Русский"));
    // An unknown topic shows the contents.
    v.ShowTopic(page, QStringLiteral("IDH_GLORY"));
    Settle();
    EXPECT_FALSE(v.ShowTopic(page, QStringLiteral("IDH_NOT_THERE")));
    Settle();
    EXPECT_EQ(v.ScrollPosition(), 0);
    EXPECT_FALSE(v.HasTopic(QStringLiteral("IDH_NOT_THERE")));
}

TEST(Help, AMissingFileIsSaidInTheViewer) {
    QTemporaryDir dir;
    THelpViewer v;
    const QString page = dir.filePath(QStringLiteral("Help/none.html"));
    // Both calls report failure for a missing file, and the browser then shows the not-found
    // message together with the path.
    EXPECT_FALSE(v.ShowContents(page));
    EXPECT_FALSE(v.ShowTopic(page, QStringLiteral("IDH_GLORY")));
    EXPECT_TRUE(v.Browser->toPlainText().contains(QStringLiteral("Файл помощи не найден")));
    EXPECT_TRUE(v.Browser->toPlainText().contains(page));
}

TEST(Help, BackReturnsToTheTopicBefore) {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("Help/cubes.html"));
    WriteFile(page, HelpPage(QStringLiteral("Русский")));
    THelpViewer v;
    v.resize(500, 300);
    v.show();
    // Two topics are shown in order. Back must then be enabled, return to the first topic and
    // enable Forward.
    v.ShowTopic(page, QStringLiteral("IDH_LANGUAGE"));
    v.ShowTopic(page, QStringLiteral("IDH_GLORY"));
    Settle();
    EXPECT_TRUE(v.butBack->isEnabled());
    v.butBack->click();
    Settle();
    EXPECT_TRUE(TopLine(v).startsWith(QStringLiteral("IDH_LANGUAGE")));
    EXPECT_TRUE(v.butForward->isEnabled());
}

// The main window's help: the file beside the game, F1, the topics the
// dialogs and the engine ask for, and the "Помощь" buttons.
struct THelpWindow : TWindow {
    // Both paths are inside the game folder used by the host. The files are removed in the
    // constructor and the destructor, so each test starts and ends without them.
    QString Russian, English;
    THelpWindow() {
        Russian = Form.Host().GameDir() + QStringLiteral("Help/shell_tests.html");
        English = Form.Host().GameDir() + QStringLiteral("Help/shell_tests.english.html");
        QFile::remove(Russian);
        QFile::remove(English);
        // Help starts in Russian, so HelpFile names the Russian page.
        Form.SetHelpLanguage(false);
    }
    ~THelpWindow() {
        QFile::remove(Russian);
        QFile::remove(English);
    }
};

TEST(Help, F1OpensTheContentsOfTheHelpBesideTheGame) {
    THelpWindow w;
    // HelpFile gives the Russian path even before the file exists.
    EXPECT_EQ(w.Form.HelpFile(), w.Russian);
    WriteFile(w.Russian, HelpPage(QStringLiteral("Русский")));
    w.Form.show();
    Settle();
    // F1 on the main window opens the viewer on the contents: the Russian page, scrolled to the
    // top, with the page title as window title.
    QTest::keyClick(&w.Form, Qt::Key_F1);
    Settle();
    ASSERT_TRUE(w.Form.HelpViewer());
    EXPECT_TRUE(w.Form.HelpViewer()->isVisible());
    EXPECT_EQ(w.Form.HelpViewer()->CurrentFile(), w.Russian);
    EXPECT_EQ(w.Form.HelpViewer()->ScrollPosition(), 0);
    EXPECT_EQ(w.Form.HelpViewer()->windowTitle(), QStringLiteral("Русский"));

    // The topic of the no-moves box.
    w.Form.Host().ShowHelpTopic("IDH_NO_MOVES");
    Settle();
    EXPECT_EQ(w.Form.HelpViewer()->CurrentTopic(), QStringLiteral("IDH_NO_MOVES"));
    EXPECT_TRUE(TopLine(*w.Form.HelpViewer()).startsWith(QStringLiteral("IDH_NO_MOVES")));

    // English pages once English is chosen.
    WriteFile(w.English, HelpPage(QStringLiteral("English")));
    // Once the English page exists and English is chosen, topics open in it and the viewer's
    // button reads "Contents".
    w.Form.SetHelpLanguage(true);
    EXPECT_EQ(w.Form.HelpFile(), w.English);
    EXPECT_TRUE(w.Form.OpenHelpTopic(QStringLiteral("IDH_GLORY")));
    Settle();
    EXPECT_EQ(w.Form.HelpViewer()->CurrentFile(), w.English);
    EXPECT_TRUE(TopLine(*w.Form.HelpViewer()).startsWith(QStringLiteral("IDH_GLORY English")));
    EXPECT_EQ(w.Form.HelpViewer()->butContents->text(), QStringLiteral("Contents"));
}

TEST(Help, HelpButtonsAreEnabledOnlyWhenTheHelpFileExists) {
    THelpWindow w;
    w.Form.show();
    // Each helper opens the modal dialog, reads its help button's state from a timer inside the
    // dialog's loop and then rejects the dialog. enabled starts as true, so a false result can
    // only come from the check itself.
    auto optionsHelp = [&w] {
        bool enabled = true;
        QTimer::singleShot(0, &w.Form, [&] {
            enabled = w.Form.OptionsDialog().butHelp->isEnabled();
            w.Form.OptionsDialog().reject();
        });
        w.Form.mOptionsClick();
        return enabled;
    };
    auto newGameHelp = [&w] {
        bool enabled = true;
        QTimer::singleShot(0, &w.Form, [&] {
            enabled = w.Form.NewGameDialog().butHelp->isEnabled();
            w.Form.NewGameDialog().reject();
        });
        w.Form.mNewGameClick();
        return enabled;
    };
    EXPECT_FALSE(optionsHelp());
    EXPECT_FALSE(newGameHelp());
    // The button state follows the file each time a dialog opens: disabled, enabled after the page
    // is written, disabled again after it is removed.
    WriteFile(w.Russian, HelpPage(QStringLiteral("Русский")));
    EXPECT_TRUE(optionsHelp());
    EXPECT_TRUE(newGameHelp());
    QFile::remove(w.Russian);
    EXPECT_FALSE(optionsHelp());
}

TEST(Help, DialogsOpenTheirTopicsAndTheViewerIsNotBlockedByThem) {
    THelpWindow w;
    WriteFile(w.Russian, HelpPage(QStringLiteral("Русский")));
    w.Form.show();
    struct Seen {
        QString topic;
        QWidget* parent = nullptr;
        bool visible = false;
    };
    // The timer fires inside the dialog's modal loop. page selects the options page, 0 or 1; -1
    // leaves it alone for the new game dialog. Help is pressed, the viewer's topic, parent and
    // visibility are recorded, and the dialog is closed.
    auto press = [&w](QDialog* dialog, QPushButton* help, Seen& seen, int page) {
        QTimer::singleShot(0, &w.Form, [&w, dialog, help, &seen, page] {
            if (page >= 0) w.Form.OptionsDialog().PageControl->setCurrentIndex(page);
            help->click();
            Settle();
            seen.topic = w.Form.HelpViewer()->CurrentTopic();
            seen.parent = w.Form.HelpViewer()->parentWidget();
            seen.visible = w.Form.HelpViewer()->isVisible();
            dialog->reject();
        });
    };
    Seen general, style, rules;
    press(&w.Form.OptionsDialog(), w.Form.OptionsDialog().butHelp, general, 0);
    w.Form.mOptionsClick();
    press(&w.Form.OptionsDialog(), w.Form.OptionsDialog().butHelp, style, 1);
    w.Form.mOptionsClick();
    press(&w.Form.NewGameDialog(), w.Form.NewGameDialog().butHelp, rules, -1);
    w.Form.mNewGameClick();
    EXPECT_EQ(general.topic, QStringLiteral("IDH_ADJUSTING_GENERAL"));
    EXPECT_EQ(style.topic, QStringLiteral("IDH_ADJUSTING_STYLE_GAME"));
    EXPECT_EQ(rules.topic, QStringLiteral("IDH_RULES_OF_THE_PLAY"));
    // While opened from a dialog, the viewer has that dialog as its parent, and it is visible at
    // the same time as the modal dialog.
    EXPECT_EQ(general.parent, &w.Form.OptionsDialog());
    EXPECT_EQ(rules.parent, &w.Form.NewGameDialog());
    EXPECT_TRUE(general.visible && style.visible && rules.visible);
    // Opened from the main window again, the viewer belongs to it.
    w.Form.mHelpClick();
    EXPECT_EQ(w.Form.HelpViewer()->parentWidget(), &w.Form);
    EXPECT_TRUE(w.Form.HelpViewer()->isWindow());
}

// The pages that ship: every topic the program opens is found and opens at
// its heading, in Russian and in English, and the pages lie where the game
// looks for them.
TEST(Help, ShippedPagesOpenEveryTopic) {
    // BRIKOLO_HELP_SOURCE_DIR is a build-time macro giving the folder of the shipped pages. The
    // empty language name stands for the Russian page.
    const QString source = QStringLiteral(BRIKOLO_HELP_SOURCE_DIR);
    for (const char* language : {"", "english", "francaise", "ukrainian"}) {
        // This holds the language name only for the failure messages.
        const char* english = language;  // names the page in the messages below
        // The last four characters are cut from the source path because HelpPagePath appends the
        // Help folder itself.
        const QString page = HelpPagePath(source.left(source.size() - 4), QStringLiteral("cubes"),
                                          QString::fromLatin1(language));
        ASSERT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
        THelpViewer v;
        v.resize(600, 450);
        v.show();
        ASSERT_TRUE(v.ShowContents(page));
        Settle();
        EXPECT_EQ(v.ScrollPosition(), 0);
        for (const char* t : Topics) {
            const QString topic = QString::fromLatin1(t);
            EXPECT_TRUE(v.ShowTopic(page, topic)) << t << " " << english;
            Settle();
            EXPECT_EQ(v.CurrentTopic(), topic);
            // The heading is the first line in view, unless the page ends first.
            const QScrollBar* bar = v.Browser->verticalScrollBar();
            // Near the end of the page the view cannot scroll a heading to the top, so the check
            // runs only while the bar is below its maximum.
            if (bar->value() < bar->maximum()) {
                const QTextBlock top = v.Browser->cursorForPosition(QPoint(4, 4)).block();
                // Depending on how Qt's HTML import places an anchor, its name sits on the block
                // format, on the block's first fragment or on the next block. Any of the three
                // counts.
                EXPECT_TRUE(
                    top.charFormat().anchorNames().contains(topic) ||
                    top.begin().fragment().charFormat().anchorNames().contains(topic) ||
                    top.next().begin().fragment().charFormat().anchorNames().contains(topic))
                    << t << ": " << top.text().toStdString();
            }
        }
        // The same page must also sit under BRIKOLO_PROGRAM_DIR, where the built programs run.
        EXPECT_TRUE(QFileInfo(HelpPagePath(QStringLiteral(BRIKOLO_PROGRAM_DIR),
                                           QStringLiteral("cubes"), QString::fromLatin1(language)))
                        .isFile())
            << "placed beside the programs";
    }
}

TEST(Help, EachLanguageOpensItsOwnPagesWithTheViewersTextsFromItsFile) {
    THelpWindow w;
    const QString french =
        w.Form.Host().GameDir() + QStringLiteral("Help/shell_tests.francaise.html");
    WriteFile(w.Russian, HelpPage(QStringLiteral("Русский")));
    WriteFile(w.English, HelpPage(QStringLiteral("English")));
    QTemporaryDir dir;
    const QString francaise = dir.filePath(QStringLiteral("francaise.lng"));
    // The HelpForm section supplies the viewer's caption, the button texts and the not-found
    // message for this language.
    WriteFile(francaise,
              "[Main]\r\nThreeFirstLettersOfTheAlphabet=ABC\r\nCode=FRA\r\n"
              "[HelpForm]\r\nCaption=Aide\r\nContents=Sommaire\r\nBack=Pr\xe9\x63\xe9\x64\x65nt\r\n"
              "Forward=Suivant\r\nNotFound=Introuvable :\r\n");
    // No French page yet: the English one, with the French buttons.
    w.Form.LoadLanguage(francaise);
    // Without a French page, a non-Cyrillic language gets the English page. The viewer is
    // dereferenced right after LoadLanguage, so it must already exist by then.
    EXPECT_EQ(w.Form.HelpFile(), w.English);
    THelpViewer& v = *w.Form.HelpViewer();
    EXPECT_EQ(v.butContents->text(), QStringLiteral("Sommaire"));
    EXPECT_EQ(v.butBack->text(), QStringLiteral("Précédent"));
    EXPECT_EQ(v.butForward->text(), QStringLiteral("Suivant"));
    WriteFile(french, HelpPage(QStringLiteral("Français")));
    // The language is loaded again after the French page is written, because the page is chosen
    // when a language loads.
    w.Form.LoadLanguage(francaise);
    EXPECT_EQ(w.Form.HelpFile(), french);
    w.Form.mHelpClick();
    Settle();
    EXPECT_EQ(v.CurrentFile(), french);
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Français"));
    // A missing page is told in the language's words.
    QFile::remove(french);
    QFile::remove(w.English);
    QFile::remove(w.Russian);
    // With every page gone, the message uses the language's NotFound text and the title falls back
    // to its Caption.
    EXPECT_FALSE(v.ShowContents(french));
    EXPECT_TRUE(v.Browser->toPlainText().contains(QStringLiteral("Introuvable :")));
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Aide"));
    v.close();
}

TEST(Help, TheLanguageFileChoosesTheAboutTextsTheAddressesAndTheHelpPages) {
    THelpWindow w;
    WriteFile(w.Russian, HelpPage(QStringLiteral("Русский")));
    WriteFile(w.English, HelpPage(QStringLiteral("English")));
    QTemporaryDir dir;
    const QString english = dir.filePath(QStringLiteral("english.lng"));
    WriteFile(english,
              "[Main]\r\nThreeFirstLettersOfTheAlphabet=ABC\r\nCode=ENG\r\n"
              "[AboutForm]\r\nCaption=About the game...\r\nAuthor=Author:\r\n"
              "Version=Version:\r\n[Buttons]\r\nOK=OK!\r\n");
    // Loading the language sets the about box caption, labels and OK button from its AboutForm and
    // Buttons sections, and switches help to the English page.
    w.Form.LoadLanguage(english);
    EXPECT_EQ(w.Form.AboutBox().windowTitle(), QStringLiteral("About the game..."));
    EXPECT_EQ(w.Form.AboutBox().labAuthor->text(), QStringLiteral("Author:"));
    EXPECT_EQ(w.Form.AboutBox().labVersion->text(), QStringLiteral("Version:"));
    EXPECT_EQ(w.Form.AboutBox().butOk->text(), QStringLiteral("OK!"));
    EXPECT_EQ(w.Form.HelpFile(), w.English);
    QString shownMail, shownSite;
    // The modal box is read from inside its own loop: the mail label's text and the site label's
    // tooltip, the page a click opens.
    QTimer::singleShot(0, &w.Form, [&] {
        shownMail = w.Form.AboutBox().labEMail->text();
        shownSite = w.Form.AboutBox().labHTTP->toolTip();
        w.Form.AboutBox().accept();
    });
    w.Form.mAboutClick();
    EXPECT_EQ(shownMail, w.Form.Host().Endpoints().SupportAddress);
    EXPECT_EQ(shownSite, w.Form.Host().Endpoints().SitePage);
    const QString englishMail = shownMail;

    // Back to the built-in texts: Russian pages, the other addresses.
    w.Form.LoadLanguage(QString());
    EXPECT_EQ(w.Form.HelpFile(), w.Russian);
    QTimer::singleShot(0, &w.Form, [&] {
        shownMail = w.Form.AboutBox().labEMail->text();
        w.Form.AboutBox().accept();
    });
    w.Form.mAboutClick();
    EXPECT_EQ(shownMail, w.Form.Host().Endpoints().SupportAddress);
    EXPECT_NE(shownMail, englishMail);
}

}  // namespace
}  // namespace brikolo

namespace brikolo {
namespace {

// ---------------------------------------------------------------- a results site of one's own

TEST(ResultsSite, EachEndpointGivenReplacesTheLanguagesOne) {
    // These are the endpoints for default language flags with an empty results site. Each case
    // starts from them and replaces only the fields it gives.
    const TEndpoints builtIn = WithResultsSite(EndpointsFor(TLanguageFlags{}), {});
    struct TCase {
        TResultsSite Site;
        TEndpoints Expected;
    };
    TEndpoints all = builtIn;
    all.SitePage = QStringLiteral("http://scores.example:8080/");
    all.SiteAddress = QStringLiteral("scores.example:8080");
    all.ResultsInfoUrl = QStringLiteral("http://scores.example:8080/vovuvizev.edi");
    all.MailServer = QStringLiteral("mx.scores.example:2525");
    all.ResultsAddress = QStringLiteral("results@scores.example");
    TEndpoints mailOnly = builtIn;
    mailOnly.MailServer = QStringLiteral("127.0.0.1:2525");
    TEndpoints pageOnly = builtIn;
    pageOnly.SitePage = QStringLiteral("https://scores.example/fame/");
    pageOnly.SiteAddress = QStringLiteral("scores.example");
    // The fields of TResultsSite in order are SitePage, ResultsInfoUrl, MailServer and
    // ResultsAddress. Surrounding spaces are trimmed, as the first padded SitePage shows, and a
    // value of only spaces leaves the built-in address in place.
    for (const TCase& c :
         {TCase{{}, builtIn},
          TCase{
              {QStringLiteral(" http://scores.example:8080/ "),
               QStringLiteral("http://scores.example:8080/vovuvizev.edi"),
               QStringLiteral("mx.scores.example:2525"), QStringLiteral("results@scores.example")},
              all},
          TCase{{QString(), QString(), QStringLiteral("127.0.0.1:2525"), QStringLiteral("  ")},
                mailOnly},
          TCase{{QStringLiteral("https://scores.example/fame/"), {}, {}, {}}, pageOnly}}) {
        const TEndpoints e = WithResultsSite(EndpointsFor(TLanguageFlags{}), c.Site);
        EXPECT_EQ(e.SitePage, c.Expected.SitePage);
        EXPECT_EQ(e.SiteAddress, c.Expected.SiteAddress);
        EXPECT_EQ(e.ResultsInfoUrl, c.Expected.ResultsInfoUrl);
        EXPECT_EQ(e.MailServer, c.Expected.MailServer);
        EXPECT_EQ(e.ResultsAddress, c.Expected.ResultsAddress);
        // The support address of the about box is never the results one.
        EXPECT_EQ(e.SupportAddress, builtIn.SupportAddress);
    }
    // Without a site, results go to the support address.
    EXPECT_EQ(builtIn.ResultsAddress, builtIn.SupportAddress);
}

TEST(ResultsSite, TheSettingsFileSendsVisitSiteAndTheAboutLinkToTheSite) {
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("shell_tests.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The Results section in the game folder's settings file names the site, the info URL, the
    // mail server and the results address.
    ini.write(
        "[Results]\r\nSitePage=http://127.0.0.1:8080/\r\n"
        "ResultsInfoUrl=http://127.0.0.1:8080/vovuvizev.edi\r\n"
        "MailServer=127.0.0.1:2525\r\nResultsAddress=results@site.example\r\n");
    ini.close();
    std::vector<QUrl> opened;
    TGameServices services = DefaultGameServices();
    services.GameDir = dir.path() + QLatin1Char('/');
    services.OpenUrl = [&opened](const QUrl& u) { opened.push_back(u); };
    {
        // The form lives in its own block, so it is destroyed before the opened URLs and the file
        // are checked.
        TFormGame form(services);
        form.Host().Settings().DefaultShowAlphaBlend = false;
        // Every language keeps the site: it is the keeper's, not the language's.
        QTemporaryDir languages;
        const QString english = languages.filePath(QStringLiteral("english.lng"));
        QFile f(english);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Main]\r\nThreeFirstLettersOfTheAlphabet=ABC\r\nCode=ENG\r\n");
        f.close();
        // Loading a language still keeps the site from the settings file, including the
        // SiteAddress derived from its SitePage.
        form.LoadLanguage(english);
        const TEndpoints& e = form.Host().Endpoints();
        EXPECT_EQ(e.ResultsInfoUrl, QStringLiteral("http://127.0.0.1:8080/vovuvizev.edi"));
        EXPECT_EQ(e.MailServer, QStringLiteral("127.0.0.1:2525"));
        EXPECT_EQ(e.ResultsAddress, QStringLiteral("results@site.example"));
        EXPECT_EQ(e.SiteAddress, QStringLiteral("127.0.0.1:8080"));
        Action(form, "mMySite").trigger();
        // Preparing the box with the host endpoints and then clicking its site link must open the
        // same page as the mMySite command.
        form.AboutBox().Prepare(e);
        form.AboutBox().labHTTPClick();
    }
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://127.0.0.1:8080/")));
    EXPECT_EQ(opened[1], opened[0]);
    // The section is read, never rewritten.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("ResultsAddress=results@site.example"));
}

}  // namespace
}  // namespace brikolo
