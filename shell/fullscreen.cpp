#include "shell/fullscreen.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>

#include "shell/formgame.h"

namespace brikolo {

QMargins CentringMargins(QSize window, QSize block) {
    const int left = std::max(0, (window.width() - block.width()) / 2);
    const int top = std::max(0, (window.height() - block.height()) / 2);
    const int right = std::max(0, window.width() - block.width() - left);
    const int bottom = std::max(0, window.height() - block.height() - top);
    return {left, top, right, bottom};
}

int WholeScale(QSize room, QSize block) {
    if (block.width() <= 0 || block.height() <= 0) return 1;
    return std::max(1, std::min(room.width() / block.width(), room.height() / block.height()));
}

TFullScreenBackdrop::TFullScreenBackdrop(QMainWindow* window) : QObject(window), Window_(window) {
    Window_->installEventFilter(this);
}

void TFullScreenBackdrop::SetActive(bool active) {
    Active_ = active;
    if (active)
        Centre();
    else
        Window_->setContentsMargins(0, 0, 0, 0);
    Window_->update();
}

QSize TFullScreenBackdrop::BlockSize() const {
    const QWidget* client = Window_->centralWidget();
    const QSize c = client ? client->size() : QSize();
    const int menu = Window_->menuWidget() ? Window_->menuWidget()->sizeHint().height() : 0;
    return {c.width(), c.height() + menu};
}

void TFullScreenBackdrop::Centre() {
    if (!Active_) return;
    const QMargins m = CentringMargins(Window_->size(), BlockSize());
    if (Window_->contentsMargins() != m) Window_->setContentsMargins(m);
}

bool TFullScreenBackdrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Window_ && Active_) {
        if (event->type() == QEvent::Resize) {
            Centre();
        } else if (event->type() == QEvent::Paint) {
            QPainter p(Window_);
            p.fillRect(Window_->rect(), Qt::black);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the main window's side

void TFormGame::EnterFullScreen() {
    if (!Backdrop_) Backdrop_ = new TFullScreenBackdrop(this);
    const bool visible = isVisible();
    if (!Backdrop_->Active()) {
        WindowedFlags_ = windowFlags();
        Backdrop_->WindowedPosition = isMinimized() ? normalGeometry().topLeft() : pos();
    }
    // Drawn afresh at the largest factor whose window fits the screen.
    if (const QScreen* s = screen()) {
        const QSize device = s->geometry().size() * s->devicePixelRatio();
        // The block's logical pixels are its device pixels at factor 1.
        ShowAtScale(std::min(WholeScale(device, Backdrop_->BlockSize()), LargestWindowSize), false);
    }
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    if (Client) Client->setFixedSize(WindowedClientSize);
    Backdrop_->SetActive(true);
    setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) |
                   Qt::WindowFullScreen);
    // The whole screen also where no window manager acts on the state.
    if (QScreen* s = screen()) setGeometry(s->geometry());
    // Changing the flags hid the window; a hidden one takes the state when
    // it is shown.
    if (visible) showFullScreen();
    Host_->Settings().FullScreenMode = true;
}

void TFormGame::LeaveFullScreen() {
    const bool visible = isVisible();
    const bool wasFull = Backdrop_ && Backdrop_->Active();
    if (wasFull) Backdrop_->SetActive(false);
    // Back at the factor chosen for the window.
    ShowAtScale(ChooseWindowScale(Host_->Settings().WindowSize, ScreenFacts()), false);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Size and place the window while it is still shown, so that the new
    // geometry reaches the screen even where no window manager restores it.
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    if (Client) Client->setFixedSize(WindowedClientSize);
    adjustSize();
    if (wasFull) {
        move(Backdrop_->WindowedPosition);
        setWindowFlags(WindowedFlags_);
    }
    if (visible) showNormal();
    Host_->Settings().FullScreenMode = false;
}

void TFormGame::ToggleFullScreen() {
    if (Host_->Settings().FullScreenMode)
        LeaveFullScreen();
    else
        EnterFullScreen();
}

}  // namespace brikolo
