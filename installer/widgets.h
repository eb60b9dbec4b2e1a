#pragma once
// The look of the installer's windows: self-sizing labels and their
// wrapping, the progress gauge, group boxes, the icon, the font and the
// window colour, and the plain message box.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "installer/setupstate.h"

class QGroupBox;
class QPainter;

namespace brikolo::installer {

// A label that sizes itself to its text. Its caption keeps the line breaks as
// CR characters; they are shown as line breaks.
class TLabel : public QLabel {
  public:
    explicit TLabel(QWidget* parent, int left = 0, int top = 0);
    QString Caption() const { return CaptionText; }
    void SetCaption(const QString& text);
    // Width of a one-line text in this label's font.
    int TextWidth(const QString& text) const;
    int Bottom() const { return y() + height(); }
    // Show a long caption shortened in the middle beyond this width (0: never).
    void SetElideWidth(int width);

  private:
    void Refresh();
    QString CaptionText;
    int ElideWidth = 0;
};

// Breaks the label's caption into lines no wider than `limit` pixels, at
// single spaces. A word wider than the limit stays whole on its own line.
void WrapLabel(TLabel* label, int limit);

// Wrapping limit of a label: the window's outer width minus the label's left
// position minus 20. The outer width counts the fixed dialog border.
int WrapLimit(const QWidget* window, const TLabel* label);

// The installer's picture NAME ("icon", "side") with the forms drawn for
// each scale factor, so a window shows the one drawn for its own.
QIcon InstallerPicture(const QString& name);
// The program's main icon, drawn at (x, 10) at the window's factor.
void PaintIcon(QWidget* window, QPainter& painter, int x);
QIcon MainIcon();

// The font of the installer's windows, and the same at another pixel height.
QFont FormFont(int pixelHeight = 11);

// An option colour: 0x00BBGGRR for a plain colour, 0xFF0000nn for system
// colour nn. Unreadable text gives the button-face colour.
QColor ColourFromOption(const QString& text);
// Between the setup record's colour and Qt's; no colour is an invalid one.
TRgb RgbFromColour(const QColor& colour);
QColor ColourFromRgb(const std::optional<TRgb>& rgb);

// A group box drawn in the dialog manner: an etched frame with the title
// standing on its top line.
void StyleGroupBox(QGroupBox* box, const QColor& background);

// Horizontal progress bar showing its percentage, the filled part navy.
class TGauge : public QWidget {
  public:
    explicit TGauge(QWidget* parent);
    int MinValue() const { return Min; }
    int MaxValue() const { return Max; }
    int Progress() const { return Position; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    void SetProgress(int v);
    int PercentDone() const;
    QColor ForeColor = QColor(0, 0, 128);

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    int Min = 1;
    int Max = 100;
    int Position = 1;
};

// Plain message box without owner. When BRIKOLO_DIALOG_LOG names a file the
// box is not shown; "title | text" is appended to that file instead.
inline constexpr const char* DialogLogVariable = "BRIKOLO_DIALOG_LOG";
void TellUser(const QString& title, const QString& text);
// An error box, logged the same way.
void ShowErrorBox(const QString& title, const QString& text);
// A Yes/No question, logged the same way (and then answered Yes).
bool AskUser(const QString& title, const QString& text);
// Opens a folder in the desktop's file manager, or logs "open | folder".
void ShowFolder(const QString& folder);

// BRIKOLO_AUTOPRESS="butOk,butNext,..." presses the named buttons in turn,
// each on the next window showing it enabled ("close" closes the window
// showing). Windows with the property "busy" set are left alone until it
// clears. `aliases` maps other names to button names. For scripts and tests.
inline constexpr const char* AutoPressVariable = "BRIKOLO_AUTOPRESS";
void StartAutoPress(const QList<QPair<QString, QString>>& aliases = {});

// Calls `act` in the event loop when a stop signal (TERM, INT, HUP) arrives,
// as long as `context` lives. platform::CatchStopSignals must have run.
void OnStopSignal(QObject* context, const std::function<void()>& act);
// Closes the message boxes and folder browsers that are open, as their
// Cancel or No would.
void CloseOpenDialogs();

}  // namespace brikolo::installer
