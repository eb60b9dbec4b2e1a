// The pictures and texts around the field: kinds of the level, bombs, bonus
// cube, score digits, level progress bar, pause panel and floating messages.
//
// Each picture is drawn at the factor of the image it is drawn into (its
// devicePixelRatio; see ScaledImage): positions and sizes are the logical
// pixels of the side panel, pictures are copied device pixel for device
// pixel from art drawn for that factor, and text is written at the device
// resolution. To change the factor, make the images anew at the new factor,
// hand in the pictures drawn for it, and draw again.
#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/interfaces.h"
#include "engine/types.h"
#include "presentation/pixelbuffer.h"

namespace brikolo {

constexpr QRgb SidePanelTransparent = 0xFF010101;  // RGB(1, 1, 1)

// A copy in which every pixel of the key colour is fully transparent.
QImage KeyedOut(const QImage& image, QRgb key);

// A $BBGGRR colour value as Qt's RGB.
QRgb FromBgr(std::uint32_t bgr);

// Colours are $BBGGRR values.
constexpr std::uint32_t clRed = 0x0000FF;
constexpr std::uint32_t clBlue = 0xFF0000;

// Red for what a long cut earns, blue for a bonus step.
std::uint32_t GameMessageColour(TGameMessageKind kind);

// Kinds 0..kinds-1 of the strip, four to a row (128 x 96).
void DrawElements(QImage& image, const TPixelBuffer& strip, int kinds);
// Bombs side by side, or one bomb and "x" with the count past the capacity.
void DrawBombs(QImage& image, const QImage& dynamite, int bombs, int capacity);
// The bonus cube (32 x 32); a framed blank for "any kind".
void DrawBonusImage(QImage& image, const TPixelBuffer& strip, int kind);
// Bomb pictures that fit in the room left for the strip, 1..10.
int BombCapacity(int room);

// 1234567 -> "1.234.567".
QString GroupThousands(long long value);
// The word after a number of cubes: one, two to four, five and more.
QString CubeWord(int n, const QString& one, const QString& two, const QString& five);

// Seven digits from the DIGITAL strip, rolling two logical pixels a tick.
class TScoreDisplay {
  public:
    static constexpr int DigitWidth = 18, DigitHeight = 22, Positions = 7;

    // Builds DigitStrip (18 x 220 logical, at the factor of `digital`) and
    // zeroes the rolling.
    void Prepare(const QImage& digital);
    // Builds DigitStrip anew, keeping where every position stands: for a
    // new factor.
    void SetDigits(const QImage& digital);
    void ResetRolling();
    void DrawScore(const TArrayScore& digits, QImage& image) const;
    // One tick of the counter; true when any position moved.
    bool Tick(const TArrayScore& digits, QImage& image);
    // True while any position has still to roll to its digit.
    bool Rolling(const TArrayScore& digits) const;
    const QImage& DigitStrip() const { return Strip_; }
    // Logical pixels into the strip.
    int Offset(int position) const { return Offset_[static_cast<std::size_t>(position)]; }

  private:
    void DrawAt(QImage& image, int position, int offset) const;
    QImage Strip_;
    std::array<int, Positions> Rest_{};
    std::array<int, Positions> Offset_{};
};

// Red from the bottom as the level advances; task and missing points.
void DrawProgressBar(QImage& image, long long task, long long missing);

// Texts of the pause panel, already in the player's language.
struct TPausePanelTexts {
    QString Title = QStringLiteral("П А У З А   И Г Р Ы");
    QString StyleName;
    QString GameLevel = QStringLiteral("Уровень игры:");
    QString Task = QStringLiteral("Задание:");
    QString Take = QStringLiteral("набрать");
    QString LeftTake = QStringLiteral("осталось набрать");
    QString Scores;  // the suffix after numbers, empty in Russian
    QString Facilities = QStringLiteral("Средства:");
    QString AmountElement = QStringLiteral("количество элементов:");
    QString LengthCutLines = QStringLiteral("длина срезаемой линии:");
    QString Direction = QStringLiteral("направление новых элементов:");
    QString DirectionName;
    QString Cubes = QStringLiteral("кубики:");
    QString SkinName;
    QString Bonus = QStringLiteral("Бонус:");
};

struct TPausePanelData {
    bool Running = false;
    int LevelShown = 1;
    long long Task = 0, Missing = 0;
    int Kinds = 0, LineLength = 0;
    std::optional<long long> LevelBonus;
};

// A text drawn into a panel and the rectangle its ink covers there, shadow
// included.
struct TPanelText {
    QString Text;
    QRect Ink;
};

// placed, when given, gets every text drawn, for checking that each lies
// within the panel.
void DrawPausePanel(QImage& image, const QImage& background, const TPausePanelTexts& texts,
                    const TPausePanelData& data, QList<TPanelText>* placed = nullptr);

// Windows-style lightness (0..240 scale) replaced in a colour.
QRgb WithLightness(QRgb colour, int lightness);

// Messages that rise from a cell and fade out, as transparent pictures
// over the field; presses on them go through to the field.
class TGameMessages {
  public:
    // parent: the widget holding the field; fieldOrigin: the field's top-left
    // in it; scale: the factor the pictures are drawn at.
    TGameMessages(QWidget* parent, QPoint fieldOrigin, int scale = 1);
    ~TGameMessages();

    int Scale() const { return Scale_; }
    // Draws the messages on screen again at the new factor.
    void SetScale(int scale);

    std::function<void(QMouseEvent*, QPoint fieldPos, bool press)> OnFieldMouse;

    void Show(int x, int y, const QString& text, QRgb colour);
    // Rises from the corner of cell (x, y) in the colour of its kind.
    void ShowAtCell(int x, int y, const QString& text, TGameMessageKind kind);
    void Tick();
    void Clear();
    int Count() const { return static_cast<int>(Entries_.size()); }
    QWidget* Picture(int i) const;

  private:
    struct TEntry {
        QLabel* Picture = nullptr;
        QString Text;
        QRgb Colour = 0;
        int Fade = 255;
    };
    void Draw(TEntry& e) const;

    QWidget* Parent_;
    QPoint FieldOrigin_;
    int Scale_ = 1;
    std::vector<TEntry> Entries_;
};

}  // namespace brikolo
