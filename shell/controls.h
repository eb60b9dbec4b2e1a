// A label and a picture that report the mouse entering and leaving them.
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

}  // namespace brikolo
