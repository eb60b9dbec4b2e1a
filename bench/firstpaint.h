// Ends a start-up benchmark once its window has been painted for the first
// time: right after the paint pass (the whole window tree) that delivered the
// window's first paint event, the given step runs. By default the process
// ends at once, so no teardown is timed and nothing is written.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace brikolo::bench {

inline void EndNow() {
    std::fflush(nullptr);
    std::_Exit(0);
}

class TAfterFirstPaint : public QObject {
  public:
    explicit TAfterFirstPaint(QWidget& window, std::function<void()> then = EndNow)
        : Window_(&window), Then_(std::move(then)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

  protected:
    // A paint pass runs inside the handling of an expose or update request
    // of the window; such events are handled here, so the step can run the
    // moment the pass is over (a queued call could wait behind a sleep of
    // the program's own, such as the fade-in of the game's window).
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (Done_ || Window_ == nullptr) return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Paint && watched == Window_) {
            Painted_ = true;
            return false;
        }
        const bool own = watched == Window_ || watched == Window_->windowHandle();
        if (!own || (type != QEvent::Expose && type != QEvent::UpdateRequest)) return false;
        ++Depth_;
        static_cast<QObject*>(watched)->event(event);
        --Depth_;
        if (Painted_ && Depth_ == 0) {
            Done_ = true;
            QCoreApplication::instance()->removeEventFilter(this);
            Then_();
        }
        return true;
    }

  private:
    QPointer<QWidget> Window_;
    std::function<void()> Then_;
    int Depth_ = 0;
    bool Painted_ = false;
    bool Done_ = false;
};

}  // namespace brikolo::bench
