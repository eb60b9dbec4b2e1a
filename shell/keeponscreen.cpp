/*
 * Keeps watched dialogs inside the screen while the Active callback returns true. Show and Move
 * events of each watched dialog reach Adjust. Adjust takes the screen's work area grown over the
 * task bar, and KeepOnScreenInFullScreen moves the frame inside it. Adjusting_ stops the move
 * Adjust makes from being handled again.
 */
#include "shell/keeponscreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace brikolo {

// With an area 1920 wide at 0 and a frame at x 1800 that is 300 wide, 2100 reaches the right edge,
// so x becomes 1620. The right edge is checked after the left one, so a frame wider than the area
// stays flush right and overhangs on the left.
QPoint KeepOnScreenInFullScreen(const QRect& frame, const QRect& area) {
    // Edges as the system gives them: right and bottom lie one past the area.
    const int left = area.x(), top = area.y();
    const int right = area.x() + area.width(), bottom = area.y() + area.height();
    int x = frame.x(), y = frame.y();
    const int w = frame.width(), h = frame.height();
    if (left >= x) x = left;
    if (x + w >= right) x = right - w;
    if (top >= y) y = top;
    if (y + h >= bottom) y = bottom - h;
    return {x, y};
}

// The widest gap between screen and work area picks the side, and a tie goes to the earlier of
// left, top, right, bottom. For example, a 1080-high screen whose work area ends at 1039 has a
// bottom gap of 40, so the area grows to the screen's bottom. With no positive gap, the work area
// is returned unchanged.
QRect WorkAreaWithTaskBar(const QRect& screen, const QRect& workArea) {
    const int gaps[4] = {workArea.left() - screen.left(), workArea.top() - screen.top(),
                         screen.right() - workArea.right(), screen.bottom() - workArea.bottom()};
    int side = 0;
    for (int i = 1; i < 4; ++i)
        if (gaps[i] > gaps[side]) side = i;
    if (gaps[side] <= 0) return workArea;
    QRect area = workArea;
    switch (side) {
        case 0:
            area.setLeft(screen.left());
            break;
        case 1:
            area.setTop(screen.top());
            break;
        case 2:
            area.setRight(screen.right());
            break;
        default:
            area.setBottom(screen.bottom());
            break;
    }
    return area;
}

TKeepOnScreen::TKeepOnScreen(std::function<bool()> active, QObject* parent)
    : QObject(parent), Active_(std::move(active)) {}

void TKeepOnScreen::Watch(QWidget* dialog) {
    if (dialog) dialog->installEventFilter(this);
}

bool TKeepOnScreen::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Move) && watched->isWidgetType())
        Adjust(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}

void TKeepOnScreen::Adjust(QWidget* w) {
    // Skipped for child widgets, when the callback is missing or false, and while our own move is
    // in progress.
    if (Adjusting_ || !w->isWindow() || !Active_ || !Active_()) return;
    QScreen* screen = w->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = WorkAreaWithTaskBar(screen->geometry(), screen->availableGeometry());
    const QRect frame = w->frameGeometry();
    const QPoint p = KeepOnScreenInFullScreen(frame, area);
    if (p == frame.topLeft()) return;
    Adjusting_ = true;
    w->move(p);
    Adjusting_ = false;
}

}  // namespace brikolo
