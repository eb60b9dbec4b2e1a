#include "fieldview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "boardrenderer.h"

namespace brikolo {

TFieldView::TFieldView(TBoardRenderer& renderer, QWidget* parent)
    : QWidget(parent), Renderer_(renderer) {
    setFixedSize(TBoardRenderer::FieldPixels, TBoardRenderer::FieldPixels);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TFieldView::~TFieldView() = default;

void TFieldView::Attach() {
    QPointer<TFieldView> self(this);
    Renderer_.OnRefresh = [self] {
        if (self) {
            self->update();
            self->repaint();
        }
    };
}

void TFieldView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DrawImageAt(p, QPoint(0, 0), Renderer_.FieldImage().Image());
}

void TFieldView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    emit MouseDown(event->button(), pos.x(), pos.y(), event->modifiers());
}

void TFieldView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    emit MouseUp(event->button(), pos.x(), pos.y(), event->modifiers());
}

}  // namespace brikolo
