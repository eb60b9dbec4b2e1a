#pragma once
// Text helpers shared by the installer programs: INI access in the manner of
// the profile functions, the product-name marker, label wrapping, the look of
// the windows.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

class QPainter;
class QWidget;

// The value, or empty when missing. A bare file name is looked up in the
// Windows folder.
QString ReadIniString(const QString& file, const QString& section, const QString& key);
// The value, or `current` when the key is missing (a control keeps its text).
QString ReadIniText(const QString& file, const QString& section, const QString& key,
                    const QString& current);
bool WriteIniString(const QString& file, const QString& section, const QString& key,
                    const QString& value);

inline const QString kProductMarker = QStringLiteral("XXXL");

// Every occurrence of `marker` replaced by `value`, scanning on behind each
// inserted value.
QString ReplaceMarker(const QString& text, const QString& marker, const QString& value);

// A label that sizes itself to its text. Its caption keeps the line breaks as
// CR characters; they are shown as line breaks.
class TLabel : public QLabel {
  public:
    explicit TLabel(QWidget* parent, int left = 0, int top = 0);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& text);
    // Width of a one-line text in this label's font.
    int TextWidth(const QString& text) const;
    int Bottom() const { return y() + height(); }
    // Show a long caption shortened in the middle beyond this width (0: never).
    void SetElideWidth(int width);

  private:
    void Refresh();
    QString caption_;
    int elideWidth_ = 0;
};

// Breaks the label's caption into lines no wider than `limit` pixels, at
// single spaces. A word wider than the limit stays whole on its own line.
void WrapLabel(TLabel* label, int limit);

// Wrapping limit of a label: the window's outer width minus the label's left
// position minus 20. The outer width counts the fixed dialog border.
int WrapLimit(const QWidget* window, const TLabel* label);

// The program's main icon, drawn at (x, 10).
void PaintIcon(QWidget* window, QPainter& painter, int x);
QPixmap MainIcon();

// The font of the installer's windows, and the same at another pixel height.
QFont FormFont(int pixelHeight = 11);

// An option colour: 0x00BBGGRR for a plain colour, 0xFF0000nn for system
// colour nn. Unreadable text gives the button-face colour.
QColor ColourFromOption(const QString& text);
