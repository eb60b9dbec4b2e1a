/*
 * Shows a QImage at its logical size inside a QLabel. SetPicture stores the image, sizeHint asks
 * for that size plus the margins, and paintEvent places it by the label's alignment and hands it
 * to DrawImageAt. UpdateOpaque runs after each picture change and each resize, so the opaque-paint
 * attribute follows whether the picture exactly covers a frameless contents rectangle.
 */
#include "picturelabel.h"

#include <QPainter>
#include <QStyle>

#include "pixelbuffer.h"

namespace brikolo {

namespace {

QSize LogicalSize(const QImage& image) {
    // Device size divided by the whole factor; a 768x64 image with ratio 2 gives 384x32.
    const int k = ImageScale(image);
    return QSize(image.width() / k, image.height() / k);
}

}  // namespace

void TPictureLabel::SetPicture(const QImage& picture) {
    Picture_ = picture;
    UpdateOpaque();
    updateGeometry();
    update();
}

void TPictureLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    UpdateOpaque();
}

void TPictureLabel::UpdateOpaque() {
    // A frame, an alpha channel or any size mismatch leaves pixels uncovered or see-through, so
    // the attribute is off in those cases.
    setAttribute(Qt::WA_OpaquePaintEvent, !Picture_.isNull() && !Picture_.hasAlphaChannel() &&
                                              frameWidth() == 0 &&
                                              LogicalSize(Picture_) == contentsRect().size());
}

QSize TPictureLabel::sizeHint() const {
    if (Picture_.isNull()) return QLabel::sizeHint();
    const QMargins m = contentsMargins();
    return LogicalSize(Picture_).grownBy(m);
}

void TPictureLabel::paintEvent(QPaintEvent* event) {
    if (Picture_.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    const QRect place =
        QStyle::alignedRect(layoutDirection(), align, LogicalSize(Picture_), contentsRect());
    DrawImageAt(p, place.topLeft(), Picture_);
}

}  // namespace brikolo
