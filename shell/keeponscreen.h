// While the game fills the screen, its dialogs stay inside the screen
// (the task bar's strip counts as screen).
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <functional>

class QScreen;
class QWidget;

namespace brikolo {

// The position a window of this frame rectangle takes inside area; its size
// is unchanged.
QPoint KeepOnScreenInFullScreen(const QRect& frame, const QRect& area);

// The work area grown over the task bar, on the side where the task bar
// (the widest strip the work area leaves out) sits.
QRect WorkAreaWithTaskBar(const QRect& screen, const QRect& workArea);

// Watches dialogs and pulls each one back inside its screen when it is shown
// or moved while Active() says so.
class TKeepOnScreen : public QObject {
  public:
    explicit TKeepOnScreen(std::function<bool()> active, QObject* parent = nullptr);
    void Watch(QWidget* dialog);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Adjust(QWidget* w);
    std::function<bool()> Active_;
    bool Adjusting_ = false;
};

}  // namespace brikolo
