/*
 * Fades a dialog in on its first activation after being shown, and out when it closes, by stepping
 * the window opacity while keeping the event loop turning; closing clears the first-activation
 * flag and restores full opacity for the next showing.
 */
#include "shell/fadingdialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace brikolo {

void TFadingDialog::Fade(double from, double to) {
    if (!AlphaBlend || !*AlphaBlend) return;
    constexpr int Steps = 6;
    // Seven opacity steps with both ends included, so a fade from 0 to 1 runs 0, 1/6, 2/6 and so
    // on up to 1, taking at least 84 ms.
    for (int i = 0; i <= Steps; ++i) {
        setWindowOpacity(from + (to - from) * i / Steps);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(12);
    }
}

bool TFadingDialog::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !FirstActivationDone) {
        FirstActivationDone = true;
        Fade(0.0, 1.0);
    }
    return QDialog::event(e);
}

void TFadingDialog::done(int result) {
    Fade(1.0, 0.0);
    FirstActivationDone = false;
    QDialog::done(result);
    setWindowOpacity(1.0);
}

}  // namespace brikolo
