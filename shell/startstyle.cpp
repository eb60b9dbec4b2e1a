#include "startstyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace brikolo {

namespace {

// Stands for one of the style's icons and asks the style for it when the
// picture itself is first needed.
class TDeferredIcon : public QIconEngine {
  public:
    TDeferredIcon(const QStyle* style, QStyle::StandardPixmap icon, const QWidget* widget)
        : Style_(style), Icon_(icon), Widget_(const_cast<QWidget*>(widget)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Real().pixmap(size, scale, mode, state);
    }
    // Layouts ask for sizes long before anything is drawn; the style's
    // icons come in the sizes asked for.
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded_ ? Real_.actualSize(size, mode, state) : size;
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Real().availableSizes(mode, state);
    }
    bool isNull() override { return Real().isNull(); }
    QString key() const override { return QStringLiteral("TDeferredIcon"); }
    QIconEngine* clone() const override { return new TDeferredIcon(*this); }

  private:
    const QIcon& Real() {
        if (!Loaded_) {
            Loaded_ = true;
            Real_ = Style_->standardIcon(Icon_, nullptr, Widget_);
        }
        return Real_;
    }

    const QStyle* Style_;
    QStyle::StandardPixmap Icon_;
    QPointer<QWidget> Widget_;
    bool Loaded_ = false;
    QIcon Real_;
};

}  // namespace

TStartStyle::TStartStyle() = default;

QIcon TStartStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                const QWidget* widget) const {
    // An option cannot be kept for later; such icons are made at once.
    if (option) return QProxyStyle::standardIcon(icon, option, widget);
    return QIcon(new TDeferredIcon(baseStyle(), icon, widget));
}

}  // namespace brikolo
