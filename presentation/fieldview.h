// The field image on screen: shows the renderer's field buffer and reports
// presses and releases of the mouse in field pixel coordinates.
#pragma once

#include <QWidget>

namespace brikolo {

class TBoardRenderer;

class TFieldView : public QWidget {
    Q_OBJECT
  public:
    explicit TFieldView(TBoardRenderer& renderer, QWidget* parent = nullptr);
    ~TFieldView() override;

    // Makes the renderer's refresh an immediate repaint of this widget.
    void Attach();

    // The keyboard's cursor: a frame around the cell (x, y), counted from
    // 1; cell 0 hides it.
    void SetCursorCell(int x, int y);
    QPoint CursorCell() const { return Cursor_; }

  signals:
    void MouseDown(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers modifiers);
    void MouseUp(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers modifiers);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    TBoardRenderer& Renderer_;
    QPoint Cursor_;
};

}  // namespace brikolo
