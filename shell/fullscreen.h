// The full-screen display: the borderless main window fills the screen and
// shows its menu and client, unchanged in size, in the middle of black.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>

class QMainWindow;

namespace brikolo {

// Margins that centre a block of this size in a window of that size.
QMargins CentringMargins(QSize window, QSize block);
// The largest whole factor by which the block fits into the room; at least 1.
int WholeScale(QSize room, QSize block);

class TFullScreenBackdrop : public QObject {
  public:
    explicit TFullScreenBackdrop(QMainWindow* window);

    // While active the window is painted black around its centred contents.
    void SetActive(bool active);
    bool Active() const { return Active_; }
    // The menu and client together.
    QSize BlockSize() const;
    void Centre();

    // Where the window stood before it filled the screen.
    QPoint WindowedPosition;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QMainWindow* Window_;
    bool Active_ = false;
};

}  // namespace brikolo
