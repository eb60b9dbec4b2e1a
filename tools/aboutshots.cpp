// Pictures of the full-screen display, the about box while it moves, the
// help viewer on two topics and the boss key's stand-in icon, taken from the
// whole (virtual) screen. Usage: aboutshots <out dir> [help page]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "resources/gameresources.h"
#include "shell/formabout.h"
#include "shell/formgame.h"
#include "shell/formnewgame.h"
#include "shell/helpviewer.h"
#include "shell/trayicon.h"

using namespace brikolo;

namespace {

// Pumps events while it waits, so timers fire and windows repaint during the pause; sleeping alone
// would freeze the interface.
void Wait(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InitGameResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON_32")));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);
    TGameServices services = DefaultGameServices();
    // Links clicked during the run do nothing.
    services.OpenUrl = [](const QUrl&) {};
    // A help page given is shown as this program's own.
    if (argc > 2) {
        const QString own = services.GameDir + QStringLiteral("Help/aboutshots.html");
        QDir().mkpath(services.GameDir + QStringLiteral("Help"));
        // QFile::copy does not overwrite, so any earlier copy is removed first.
        QFile::remove(own);
        QFile::copy(QString::fromLocal8Bit(argv[2]), own);
    }
    TFormGame form(services);
    form.Host().Settings().DefaultShowAlphaBlend = false;
    // May be null; then the click on the pause panel is skipped.
    auto* panel = form.findChild<QWidget*>(QStringLiteral("Panel2"));
    form.show();
    form.move(20, 20);
    // grabWindow(0) takes the whole screen, so any window on top appears too; the 300 ms wait lets
    // the last change paint.
    auto screen = [&](const QString& name) {
        Wait(300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(out + QLatin1Char('/') + name +
                                                             QStringLiteral(".png"));
    };
    // Runs once app.exec has started the event loop. Every lambda captures main's locals by
    // reference, and those stay alive until exec returns.
    QTimer::singleShot(300, &form, [&] {
        // Queued before the menu click, so it fires at the next event processing and accepts the
        // new-game dialog from there.
        QTimer::singleShot(0, &form, [&] { form.NewGameDialog().accept(); });
        form.mNewGameClick();
        form.Host().ResumeGame();
        screen(QStringLiteral("a1-windowed"));
        form.Host().PauseGame();
        form.EnterFullScreen();
        screen(QStringLiteral("a2-full-screen-paused"));
        // A click on the pause panel resumes the full-screen game.
        if (panel) {
            // A press and then a release at the panel's centre, with the button held only on the
            // press.
            const QPointF at = QRectF(panel->rect()).center();
            for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent e(type, at, panel->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
                QApplication::sendEvent(panel, &e);
            }
            // Prints 1 or 0, so the log shows whether the click resumed the game.
            std::fprintf(stderr, "paused after the click: %d\n", int(form.Host().IsPaused()));
        }
        screen(QStringLiteral("a2-full-screen"));

        // The about box over the full-screen game, some ticks in.
        QTimer::singleShot(0, &form, [&] {
            form.AboutBox().move(form.width() - 200, form.height() - 150);  // kept on screen
            Wait(1500);
            screen(QStringLiteral("a3-about-full-screen"));
            form.AboutBox().accept();
        });
        // A 20 ms tick lets the about box move many steps within the 1500 ms wait.
        form.AboutBox().SetTimerInterval(20);
        // The zero-delay lambda queued above runs after this opens the about box; it takes the
        // picture and closes the box.
        form.mAboutClick();
        form.LeaveFullScreen();
        screen(QStringLiteral("a3b-left-full-screen"));
        QTimer::singleShot(0, &form, [&] {
            Wait(900);
            screen(QStringLiteral("a4-about-moving"));
            Wait(700);
            // The link as it looks under the mouse.
            form.AboutBox().LinkEnter(form.AboutBox().labHTTP);
            screen(QStringLiteral("a5-about-link-hover"));
            form.AboutBox().accept();
        });
        // Opened again while windowed; the second queued lambda shoots it mid-move and again with
        // the link hovered.
        form.mAboutClick();

        form.HelpViewer()->setGeometry(330, 40, 680, 700);
        form.OpenHelpTopic(QStringLiteral("IDH_NO_MOVES"));
        screen(QStringLiteral("a6-help-no-moves"));
        form.OpenHelpTopic(QStringLiteral("IDH_GLORY"));
        screen(QStringLiteral("a7-help-glory"));
        form.mHelpClick();
        screen(QStringLiteral("a8-help-contents"));
        form.HelpViewer()->close();

        form.HideFromBoss();
        screen(QStringLiteral("a9-boss-stand-in"));
        form.ShowAfterBoss();
        screen(QStringLiteral("a10-after-boss"));
        form.Host().Engine().EndGame();
        QApplication::exit(0);
    });
    return app.exec();
}
