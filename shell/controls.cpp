/*
 * Forwards the mouse entering, leaving and left-button presses on a label to whichever callbacks
 * are set, then lets the label handle the event as usual.
 */
#include "shell/controls.h"

#include <QMouseEvent>

namespace brikolo {

void T_Label::enterEvent(QEnterEvent* e) {
    if (OnMouseEnter) OnMouseEnter();
    QLabel::enterEvent(e);
}

void T_Label::leaveEvent(QEvent* e) {
    if (OnMouseLeave) OnMouseLeave();
    QLabel::leaveEvent(e);
}

void T_Label::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && OnClick) OnClick();
    QLabel::mousePressEvent(e);
}

}  // namespace brikolo
