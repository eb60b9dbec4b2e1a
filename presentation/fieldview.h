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

signals:
    void MouseDown(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers modifiers);
    void MouseUp(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TBoardRenderer& Renderer_;
};

}  // namespace brikolo
