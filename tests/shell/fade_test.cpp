// The main window's fade-in at its first activation runs beside the
// player's input: the activation returns at once, a key pressed while the
// window is still fading is handled then, and closing stops the fade.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QThread>

#include "shell/formgame.h"
#include "shell/gameservices.h"
#include "formparts.h"

namespace brikolo {
namespace {

void RunLoopFor(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

template <typename Done>
bool Await(Done done) {
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
}

using testing_support::Action;

void Activate(TFormGame& form) {
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&form, &activate);
}

TEST(FadeIn, TheFirstActivationFadesWhileKeysAreHandled) {
    TFormGame form{DefaultGameServices()};
    form.Host().Settings().DefaultShowAlphaBlend = true;
    form.show();
    Activate(form);
    // The activation has returned and the window is still fading in.
    EXPECT_LT(form.windowOpacity(), 0.5);

    // A key pressed now is handled before the fade has gone on.
    double opacityAtKey = -1;
    QObject::connect(&Action(form, "mPause"), &QAction::triggered,
                     [&] { opacityAtKey = form.windowOpacity(); });
    const bool pausedBefore = form.Host().IsPaused();
    QCoreApplication::postEvent(&form,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Pause, Qt::NoModifier));
    QCoreApplication::processEvents();
    EXPECT_NE(form.Host().IsPaused(), pausedBefore);
    EXPECT_GE(opacityAtKey, 0.0) << "the key was not handled";
    EXPECT_LT(opacityAtKey, 0.5);

    // The fade ends fully opaque, and later activations do not fade again.
    EXPECT_TRUE(Await([&] { return form.windowOpacity() == 1.0; }));
    Activate(form);
    EXPECT_EQ(form.windowOpacity(), 1.0);
}

TEST(FadeIn, WithTheSettingOffTheWindowIsOpaqueAtOnce) {
    TFormGame form{DefaultGameServices()};
    form.Host().Settings().DefaultShowAlphaBlend = false;
    form.show();
    Activate(form);
    EXPECT_EQ(form.windowOpacity(), 1.0);
}

TEST(FadeIn, ClosingWhileItFadesInEndsFadedOut) {
    TFormGame form{DefaultGameServices()};
    form.Host().Settings().DefaultShowAlphaBlend = true;
    form.show();
    Activate(form);
    ASSERT_LT(form.windowOpacity(), 1.0);
    form.close();
    // The fade-in does not come back after the fade-out.
    RunLoopFor(300);
    EXPECT_LT(form.windowOpacity(), 0.2);
}

}  // namespace
}  // namespace brikolo
