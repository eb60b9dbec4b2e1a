// Small controls of the game's windows: a label and a picture that report
// the mouse entering and leaving them, and a picture that reports presses.
#pragma once

#include <QLabel>
#include <functional>

namespace brikolo {

class T_Label : public QLabel {
  public:
    using QLabel::QLabel;
    std::function<void()> OnMouseEnter, OnMouseLeave, OnClick;

  protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};

class T_Image : public T_Label {
  public:
    using T_Label::T_Label;
};

// A picture that reports presses with their button and keys (the score,
// the pause panel).
class TClickLabel : public QLabel {
  public:
    using QLabel::QLabel;
    std::function<void(QMouseEvent*)> OnPress;

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (OnPress) OnPress(e);
    }
};

}  // namespace brikolo
