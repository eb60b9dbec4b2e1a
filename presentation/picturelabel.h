// A label that shows one of the presentation's pictures at its logical size.
// On a screen of the picture's factor its device pixels are copied as they
// are; a QLabel would send them through Qt's scaling, which is slow at
// factors that are not powers of two.
#pragma once

#include <QImage>
#include <QLabel>

namespace brikolo {

class TPictureLabel : public QLabel {
  public:
    using QLabel::QLabel;

    // Shown within the label's contents by its alignment; a null picture
    // leaves the label to show its text or pixmap as a QLabel does.
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return Picture_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // A picture without transparency that fills the label hides what lies
    // beneath it, which then need not be painted first.
    void UpdateOpaque();

    QImage Picture_;
};

}  // namespace brikolo
