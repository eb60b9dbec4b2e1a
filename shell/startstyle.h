// The application's style with one difference: the style's own icons (the
// menu bar's extension arrow, message box icons ...) are read from their
// picture files only when first drawn. Reading one at once would load every
// image-format plugin of the system during start, for a picture the first
// paint does not show.
#pragma once

#include <QProxyStyle>

namespace brikolo {

class TStartStyle : public QProxyStyle {
  public:
    TStartStyle();
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace brikolo
