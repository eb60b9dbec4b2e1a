/*
 * Shows the renderer's field image in a fixed 320 x 320 widget, draws a cursor frame over one cell
 * and passes mouse presses and releases on as signals with widget coordinates. Attach must be
 * called to make the renderer's Refresh repaint this widget.
 */
#include "presentation/fieldview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "presentation/boardrenderer.h"

namespace brikolo {

TFieldView::TFieldView(TBoardRenderer& renderer, QWidget* parent)
    : QWidget(parent), Renderer_(renderer) {
    setFixedSize(TBoardRenderer::FieldPixels, TBoardRenderer::FieldPixels);
    // Qt skips erasing the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TFieldView::~TFieldView() = default;

void TFieldView::Attach() {
    // The guard turns null once the view is destroyed, so a renderer outliving it calls a hook
    // that does nothing.
    QPointer<TFieldView> self(this);
    Renderer_.OnRefresh = [self] {
        if (self) {
            self->update();
            // update alone would only schedule a paint; repaint paints now, so each animation
            // frame is seen before the next.
            self->repaint();
        }
    };
}

void TFieldView::SetCursorCell(int x, int y) {
    // Cells count from 1; a lower x or y gives the null point, meaning no cursor.
    const QPoint cell = (x >= 1 && y >= 1) ? QPoint(x, y) : QPoint();
    if (cell == Cursor_) return;
    Cursor_ = cell;
    update();
}

void TFieldView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DrawImageAt(p, QPoint(0, 0), Renderer_.FieldImage().Image());
    if (Cursor_.isNull()) return;
    // White inside black: seen on every cube set, on whole device pixels.
    const int c = CellPixels;
    const QRect cell((Cursor_.x() - 1) * c, (Cursor_.y() - 1) * c, c, c);
    // With c = 32: black bands 3 pixels wide along each side; the white 1-pixel lines at offset 1
    // lie in their middle.
    p.fillRect(cell.adjusted(0, 0, 0, -(c - 3)), Qt::black);
    p.fillRect(cell.adjusted(0, c - 3, 0, 0), Qt::black);
    p.fillRect(cell.adjusted(0, 0, -(c - 3), 0), Qt::black);
    p.fillRect(cell.adjusted(c - 3, 0, 0, 0), Qt::black);
    const QRect inner = cell.adjusted(1, 1, -1, -1);
    const int n = c - 2;
    p.fillRect(inner.adjusted(0, 0, 0, -(n - 1)), Qt::white);
    p.fillRect(inner.adjusted(0, n - 1, 0, 0), Qt::white);
    p.fillRect(inner.adjusted(0, 0, -(n - 1), 0), Qt::white);
    p.fillRect(inner.adjusted(n - 1, 0, 0, 0), Qt::white);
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
