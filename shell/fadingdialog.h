// A dialog that fades in when it is first activated after being shown and
// fades out when it closes, while the player's setting asks for it.
#pragma once

#include <QDialog>

namespace brikolo {

class TFadingDialog : public QDialog {
  public:
    using QDialog::QDialog;

    // Points at the DefaultShowAlphaBlend setting; none means no fading.
    const bool* AlphaBlend = nullptr;
    bool FirstActivationDone = false;

    void done(int result) override;

  protected:
    bool event(QEvent* e) override;

  private:
    void Fade(double from, double to);
};

}  // namespace brikolo
