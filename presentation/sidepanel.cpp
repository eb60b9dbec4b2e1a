/*
 * Draws the side-panel pictures into QImages: level kinds, bombs, the bonus cube, rolling score
 * digits, the progress bar and the pause panel, each positioned in logical pixels and scaled by
 * the image's own factor. TScoreDisplay keeps a vertical strip of the ten digits plus a
 * per-position rest digit and offset. Tick moves each offset toward its target digit; Rolling
 * reports whether any position is still moving. TGameMessages owns one translucent label per
 * floating message, stacks new ones clear of older ones, and forwards mouse presses to the field.
 * On each Tick it fades and lifts every message and removes expired ones.
 */
#include "presentation/sidepanel.h"

#include "presentation/geometry.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace brikolo {

// The low byte becomes red and the third byte becomes blue. For example, 0x0000FF gives qRgb(255,
// 0, 0).
QRgb FromBgr(std::uint32_t bgr) {
    return qRgb(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

std::uint32_t GameMessageColour(TGameMessageKind kind) {
    return kind == TGameMessageKind::BonusStep ? clBlue : clRed;
}

// Only RGB is compared, so the key matches whatever alpha the pixel had. Matching pixels become 0,
// which is fully transparent.
QImage KeyedOut(const QImage& image, QRgb key) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
    }
    return out;
}

namespace {

// Cube `kind` of the strip, device pixel for device pixel, at logical (x, y).
void CopyCube(const TPixelBuffer& strip, int kind, QImage& image, int x, int y) {
    // The source offset uses the strip's factor and the destination uses the image's factor. The
    // copy is one-to-one only when the two factors agree.
    const int side = 32 * strip.Scale(), t = ImageScale(image);
    BlitImage(strip.Image(), side * kind, 0, side, side, image, x * t, y * t);
}

// A frame one logical pixel wide just inside the rectangle.
void FrameRect(QImage& image, QRect r, QRgb colour) {
    const int k = ImageScale(image);
    // The rectangle is scaled to device pixels, so each of the four bars below is k device pixels
    // thick, which is one logical pixel.
    r = QRect(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
    FillSolid(image, QRect(r.left(), r.top(), r.width(), k), colour);
    FillSolid(image, QRect(r.left(), r.bottom() + 1 - k, r.width(), k), colour);
    FillSolid(image, QRect(r.left(), r.top(), k, r.height()), colour);
    FillSolid(image, QRect(r.right() + 1 - k, r.top(), k, r.height()), colour);
}

int LogicalWidth(const QImage& image) {
    return image.width() / ImageScale(image);
}
int LogicalHeight(const QImage& image) {
    return image.height() / ImageScale(image);
}

}  // namespace

void DrawElements(QImage& image, const TPixelBuffer& strip, int kinds) {
    // The image is filled with the transparent key first, so slots past `kinds` stay empty. An
    // empty strip leaves only this fill.
    image.fill(SidePanelTransparent);
    if (strip.IsEmpty()) return;
    // Kind i goes to column i % 4 and row i / 4 in 32-pixel cells. For example, kind 5 lands at
    // (32, 32).
    for (int i = 0; i < std::min(kinds, MaxKinds); ++i)
        CopyCube(strip, i, image, 32 * (i % 4), 32 * (i / 4));
}

int BombCapacity(int room) {
    // One bomb picture per 16 pixels of room. For example, room 100 gives 6, room 10 is raised to
    // 1, and room 300 is cut to 10.
    return std::clamp(room / 16, 1, 10);
}

void DrawBombs(QImage& image, const QImage& dynamite, int bombs, int capacity) {
    image.fill(Qt::white);
    QPainter p(&image);
    // Past the capacity, only one dynamite is shown, with "x<count>" beside it. For example, 12
    // bombs against a capacity of 10 gives "x12". The grey copy drawn 2 pixels right and down acts
    // as a shadow under the red text.
    if (bombs > capacity) {
        DrawImageAt(p, QPoint(0, 0), dynamite);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(12);
        p.setFont(f);
        const QString text = QStringLiteral("x%1").arg(bombs);
        p.setPen(QColor(192, 192, 192));
        p.drawText(20, 3 + QFontMetrics(f).ascent(), text);
        p.setPen(Qt::red);
        p.drawText(18, 1 + QFontMetrics(f).ascent(), text);
        return;
    }
    for (int i = 0; i < bombs; ++i) DrawImageAt(p, QPoint(16 * i, 0), dynamite);
}

void DrawBonusImage(QImage& image, const TPixelBuffer& strip, int kind) {
    // A valid kind with a loaded strip shows that cube. Any other kind, including negatives, draws
    // a white blank framed in black.
    if (kind >= 0 && kind < MaxKinds && !strip.IsEmpty()) {
        image.fill(SidePanelTransparent);
        CopyCube(strip, kind, image, 0, 0);
        return;
    }
    image.fill(Qt::white);
    FrameRect(image, QRect(0, 0, LogicalWidth(image), LogicalHeight(image)), qRgb(0, 0, 0));
}

QString GroupThousands(long long value) {
    const bool negative = value < 0;
    QString digits = QString::number(negative ? -value : value);
    // Dots are inserted from the right, every three digits. For "1234567", the insert at index 4
    // gives "1234.567", then the one at index 1 gives "1.234.567". The sign is put back afterwards
    // so it never gets a dot.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return negative ? QStringLiteral("-") + digits : digits;
}

QString CubeWord(int n, const QString& one, const QString& two, const QString& five) {
    // Only exactly 1 takes `one` and only 2..4 take `two`. Every other n, including 0, negatives,
    // 11..14 and 21, takes `five`.
    if (n == 1) return one;
    if (n >= 2 && n <= 4) return two;
    return five;
}

void TScoreDisplay::Prepare(const QImage& digital) {
    SetDigits(digital);
    ResetRolling();
}

void TScoreDisplay::SetDigits(const QImage& digital) {
    const int k = ImageScale(digital);
    // The ten digits, which sit side by side in `digital`, are restacked into one column: digit d
    // moves from x = w*d to y = h*d. A digit's offset in the strip is then d * DigitHeight logical
    // pixels.
    Strip_ = ScaledImage(DigitWidth, DigitHeight * 10, QImage::Format_RGB32, k);
    Strip_.fill(Qt::black);
    const int w = DigitWidth * k, h = DigitHeight * k;
    for (int d = 0; d < 10; ++d) BlitImage(digital, w * d, 0, w, h, Strip_, 0, h * d);
}

void TScoreDisplay::ResetRolling() {
    // Both arrays are zeroed, so after this every position rests on digit 0 at offset 0.
    Rest_.fill(0);
    Offset_.fill(0);
}

void TScoreDisplay::DrawAt(QImage& image, int position, int offset) const {
    // The offset is in logical pixels and is scaled by the strip's factor. The destination column
    // is scaled by the target image's factor.
    const int k = ImageScale(Strip_), t = ImageScale(image);
    BlitImage(Strip_, 0, offset * k, DigitWidth * k, DigitHeight * k, image,
              DigitWidth * position * t, 0);
}

void TScoreDisplay::DrawScore(const TArrayScore& digits, QImage& image) const {
    for (int i = 0; i < Positions; ++i)
        DrawAt(image, i, DigitHeight * std::min<int>(digits[static_cast<std::size_t>(i)], 9));
}

bool TScoreDisplay::Tick(const TArrayScore& digits, QImage& image) {
    bool moved = false;
    for (std::size_t i = 0; i < Positions; ++i) {
        const int t = std::min<int>(digits[i], 9);
        int& r = Rest_[i];
        int& o = Offset_[i];
        // A position is skipped only when it rests on its target and is exactly on a digit
        // boundary. A digit between boundaries keeps moving even if Rest_ already equals the
        // target.
        if (t == r && o % DigitHeight == 0) continue;
        // The offset moves two logical pixels per tick. For example, going from 3 to 5 starts at
        // offset 66, passes 88 where Rest_ becomes 4, and stops at 110 with Rest_ at 5, which
        // takes 22 ticks.
        o += r < t ? 2 : -2;
        o = std::clamp(o, 0, DigitHeight * 9);
        // Rest_ changes only on an exact multiple of DigitHeight. Between boundaries it keeps the
        // digit last passed, which decides the direction of the next step.
        if (o % DigitHeight == 0) r = o / DigitHeight;
        DrawAt(image, static_cast<int>(i), o);
        moved = true;
    }
    return moved;
}

bool TScoreDisplay::Rolling(const TArrayScore& digits) const {
    for (std::size_t i = 0; i < Positions; ++i)
        if (std::min<int>(digits[i], 9) != Rest_[i] || Offset_[i] % DigitHeight != 0) return true;
    return false;
}

void DrawProgressBar(QImage& image, long long task, long long missing) {
    image.fill(Qt::white);
    const int k = ImageScale(image);
    const int w = image.width(), h = image.height();
    if (task > 0) {
        // The red edge moves by device pixels.
        const long long d = std::max(
            0LL, std::llround(static_cast<double>(missing) * h / static_cast<double>(task)));
        if (d < h)
            FillSolid(image, QRect(0, static_cast<int>(d), w, h - static_cast<int>(d)),
                      qRgb(255, 0, 0));
    }
    const QRgb sky = qRgb(0xA6, 0xCA, 0xF0);
    // Draws a sky-coloured line one logical pixel tall every 9 logical pixels from the top, over
    // the red.
    for (int i = 0; i < h / k / 9; ++i) FillSolid(image, QRect(0, 9 * i * k, w, k), sky);
    FrameRect(image, QRect(0, 0, w / k, h / k), sky);
}

namespace {

// Writes texts onto one image through its own painter. It remembers where the last text ended so
// the next can follow on the same line, and optionally records each text's inked rectangle.
class TPanelWriter {
  public:
    TPanelWriter(QImage& image, QList<TPanelText>* placed)
        : Painter_(&image),
          Width_(LogicalWidth(image)),
          Height_(LogicalHeight(image)),
          Placed_(placed) {}

    // x: -1 centred, -2 after the previous text, -3 right-aligned; y: -1 centred.
    void Text(int x, int y, QRgb colour, bool bold, int points, const QString& text) {
        QFont f(QStringLiteral("Sans Serif"));
        f.setPointSize(points);
        f.setBold(bold);
        Painter_.setFont(f);
        const QFontMetrics m(f);
        const int w = m.horizontalAdvance(text);
        // The width including two trailing spaces sets both the gap for a following "-2" text and
        // the right margin for "-3".
        const int w2 = m.horizontalAdvance(text + QStringLiteral("  "));
        if (x == -1) x = (Width_ - w) / 2;
        if (x == -2) x = Next_;
        if (x == -3) x = Width_ - w2;
        if (y == -1) y = (Height_ - m.height()) / 2;
        const int base = y + m.ascent();
        Painter_.setPen(Qt::white);
        // A white copy 2 pixels right and down is drawn first as the shadow, so the coloured text
        // lies over it.
        Painter_.drawText(x + 2, base + 2, text);
        Painter_.setPen(QColor(colour));
        Painter_.drawText(x, base, text);
        Next_ = x + w2;
        if (Placed_ && !text.isEmpty()) {
            const QRect ink = m.boundingRect(text).translated(x, base);
            // The recorded rectangle covers both the text and its shadow, so a check against the
            // panel's bounds includes the shadow.
            Placed_->push_back({text, ink.united(ink.translated(2, 2))});
        }
    }

  private:
    QPainter Painter_;
    int Width_, Height_;
    int Next_ = 0;
    QList<TPanelText>* Placed_;
};

}  // namespace

void DrawPausePanel(QImage& image, const QImage& background, const TPausePanelTexts& t,
                    const TPausePanelData& d, QList<TPanelText>* placed) {
    if (placed) placed->clear();
    {
        QPainter p(&image);
        const int w = LogicalWidth(image), h = LogicalHeight(image);
        const int bw = LogicalWidth(background), bh = LogicalHeight(background);
        if (background.isNull() || bw <= 0 || bh <= 0) {
            p.fillRect(QRect(0, 0, w, h), Qt::lightGray);
        } else {
            // Tiles the background in steps of its logical size from the top-left. Tiles may run
            // past the right and bottom edges.
            for (int y = 0; y < h; y += bh)
                for (int x = 0; x < w; x += bw) DrawImageAt(p, QPoint(x, y), background);
        }
    }
    const QRgb red = FromBgr(0x0000FF), blue = FromBgr(0xFF0000), green = FromBgr(0x008000);
    TPanelWriter w(image, placed);
    // When not running, only the title is drawn, centred vertically, and the function returns.
    // Otherwise the title sits at y 10 above the details.
    w.Text(-1, d.Running ? 10 : -1, red, true, 12, t.Title);
    if (!d.Running) return;
    auto num = [&](long long v) {
        return t.Scores.isEmpty() ? GroupThousands(v)
                                  : GroupThousands(v) + QLatin1Char(' ') + t.Scores;
    };
    QString style = t.StyleName;
    // "&" characters in the style name are removed before it is drawn.
    style.remove(QLatin1Char('&'));
    w.Text(-1, 35, blue, true, 12, style);
    w.Text(-1, 55, blue, true, 8, QStringLiteral("(%1 %2)").arg(t.GameLevel).arg(d.LevelShown));
    w.Text(10, 75, red, true, 10, t.Task);
    w.Text(30, 90, green, true, 10, t.Take + QLatin1Char(' ') + num(d.Task));
    w.Text(30, 105, green, true, 10, t.LeftTake + QLatin1Char(' ') + num(d.Missing));
    w.Text(10, 130, red, true, 10, t.Facilities);
    w.Text(30, 145, green, true, 10, t.AmountElement);
    // Each "-2" value follows the label drawn just before it, two spaces after that label's end.
    w.Text(-2, 145, green, false, 10, QString::number(d.Kinds));
    w.Text(30, 160, green, true, 10, t.LengthCutLines);
    w.Text(-2, 160, green, false, 10, QString::number(d.LineLength));
    w.Text(30, 175, green, true, 10, t.Direction);
    // The direction name goes on its own line, right-aligned, under its label.
    w.Text(-3, 190, green, false, 10, t.DirectionName);
    w.Text(30, 205, green, true, 10, t.Cubes);
    w.Text(-2, 205, green, false, 10, QStringLiteral("\"%1\"").arg(t.SkinName));
    if (d.LevelBonus)
        w.Text(-1, 225, red, true, 12,
               t.Bonus + QStringLiteral("  +") + GroupThousands(*d.LevelBonus));
}

namespace {

constexpr int HLSMAX = 240, RGBMAX = 255;

// Hue and saturation on the 0..240 scale, with integer rounding throughout.
void HueAndSaturation(QRgb colour, int& H, int& S) {
    const int R = qRed(colour), G = qGreen(colour), B = qBlue(colour);
    const int cMax = std::max({R, G, B}), cMin = std::min({R, G, B});
    H = HLSMAX * 2 / 3;  // undefined hue: grey
    S = 0;
    if (cMax == cMin) return;
    // L0 is lightness on the 0..240 scale, rounded. Saturation is divided by cMax+cMin for
    // lighter-half-or-below colours and by its complement for lighter ones. For example, pure red
    // gives L0 120 and S 240.
    const int L0 = ((cMax + cMin) * HLSMAX + RGBMAX) / (2 * RGBMAX);
    if (L0 <= HLSMAX / 2)
        S = ((cMax - cMin) * HLSMAX + (cMax + cMin) / 2) / (cMax + cMin);
    else
        S = ((cMax - cMin) * HLSMAX + (2 * RGBMAX - cMax - cMin) / 2) / (2 * RGBMAX - cMax - cMin);
    const int span = cMax - cMin;
    // Each *d is that channel's distance below the maximum, as a fraction of 40 hue units. For
    // pure red, Rd is 0 and Gd and Bd are 40 each, so H = Bd - Gd = 0.
    const int Rd = ((cMax - R) * (HLSMAX / 6) + span / 2) / span;
    const int Gd = ((cMax - G) * (HLSMAX / 6) + span / 2) / span;
    const int Bd = ((cMax - B) * (HLSMAX / 6) + span / 2) / span;
    if (R == cMax)
        H = Bd - Gd;
    else if (G == cMax)
        H = HLSMAX / 3 + Rd - Bd;
    else
        H = 2 * HLSMAX / 3 + Gd - Rd;
    // One turn is added or taken off so that H lands back in 0..240.
    if (H < 0) H += HLSMAX;
    if (H > HLSMAX) H -= HLSMAX;
}

// One channel's value between the two magic levels, for the hue `h`.
int HueToLevel(int n1, int n2, int h) {
    if (h < 0) h += HLSMAX;
    if (h > HLSMAX) h -= HLSMAX;
    // Hue runs piecewise linear in four parts: rising from n1 over the first sixth, flat at n2 up
    // to half, falling back over the next sixth, and then n1 for the rest.
    if (h < HLSMAX / 6) return n1 + ((n2 - n1) * h + HLSMAX / 12) / (HLSMAX / 6);
    if (h < HLSMAX / 2) return n2;
    if (h < HLSMAX * 2 / 3)
        return n1 + ((n2 - n1) * (HLSMAX * 2 / 3 - h) + HLSMAX / 12) / (HLSMAX / 6);
    return n1;
}

}  // namespace

QRgb WithLightness(QRgb colour, int lightness) {
    int H = 0, S = 0;
    HueAndSaturation(colour, H, S);
    const int L = lightness;
    int r, g, b;
    if (S == 0) {
        // A grey keeps its hue undefined and maps lightness straight to 0..255. For example,
        // lightness 240 gives 255. Values above 240 overshoot and are clamped at the end.
        r = g = b = L * RGBMAX / HLSMAX;
    } else {
        // Worked through for pure red at lightness 120: S is 240, so m2 is 240 and m1 is 0. Red
        // reads hue 80 and gets 255. Green reads hue 0 and gets 0. Blue reads hue -80, which wraps
        // to 160, and gets 0. That gives (255, 0, 0).
        const int m2 = L <= HLSMAX / 2 ? (L * (HLSMAX + S) + HLSMAX / 2) / HLSMAX
                                       : L + S - (L * S + HLSMAX / 2) / HLSMAX;
        const int m1 = 2 * L - m2;
        r = (HueToLevel(m1, m2, H + HLSMAX / 3) * RGBMAX + HLSMAX / 2) / HLSMAX;
        g = (HueToLevel(m1, m2, H) * RGBMAX + HLSMAX / 2) / HLSMAX;
        b = (HueToLevel(m1, m2, H - HLSMAX / 3) * RGBMAX + HLSMAX / 2) / HLSMAX;
    }
    return qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

namespace {

// A message picture: transparent where white, and presses go on to the field.
class TMessagePicture : public QLabel {
  public:
    using QLabel::QLabel;
    std::function<void(QMouseEvent*, QPoint, bool)> Forward;

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        // The press position is turned from label coordinates into the parent's by adding the
        // label's position. Show's handler then subtracts the field origin.
        if (Forward) Forward(e, pos() + e->position().toPoint(), true);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (Forward) Forward(e, pos() + e->position().toPoint(), false);
    }
};

QFont MessageFont() {
    QFont f(QStringLiteral("Sans Serif"));
    f.setBold(true);
    f.setPixelSize(20);
    return f;
}

}  // namespace

TGameMessages::TGameMessages(QWidget* parent, QPoint fieldOrigin, int scale)
    : Parent_(parent), FieldOrigin_(fieldOrigin), Scale_(std::clamp(scale, 1, MaxScale)) {}

void TGameMessages::SetScale(int scale) {
    Scale_ = std::clamp(scale, 1, MaxScale);
    for (TEntry& e : Entries_) Draw(e);
}

TGameMessages::~TGameMessages() {
    Clear();
}

QWidget* TGameMessages::Picture(int i) const {
    // Out-of-range indices throw std::out_of_range through vector::at.
    return Entries_.at(static_cast<std::size_t>(i)).Picture;
}

void TGameMessages::Show(int x, int y, const QString& text, QRgb colour) {
    TEntry e;
    // Texts are cut to 20 characters. The label is 10 pixels wider than the text's advance, and x
    // is pulled left so it ends at the field's right edge.
    e.Text = text.left(20);
    e.Colour = colour;
    const int fieldWidth = FieldPixelWidth;
    const int width = QFontMetrics(MessageFont()).horizontalAdvance(e.Text) + 10;
    if (x + width > fieldWidth) x = fieldWidth - width;
    // Messages whose texts would cover each other are stacked: the newer one
    // goes below the older (above it where the field ends first).
    const int band = QFontMetrics(MessageFont()).height() + 7;
    const int fieldHeight = FieldHeight * CellPixels;
    // Negative x or y is raised to 0, keeping the label's top-left inside the field.
    QRect place(FieldOrigin_.x() + std::max(0, x), FieldOrigin_.y() + std::max(0, y), width, 30);
    // Overlap is judged on a band one text height plus 7 pixels tall, not on the label's 30-pixel
    // height.
    auto ink = [band](const QRect& r) { return QRect(r.x(), r.y(), r.width(), band); };
    auto vacant = [&](const QRect& r) {
        for (const TEntry& other : Entries_)
            if (ink(other.Picture->geometry()).intersects(ink(r))) return false;
        return true;
    };
    // Lines below the start while the field lasts, then lines above it.
    const int top = place.y(), lowest = FieldOrigin_.y() + fieldHeight - band;
    std::vector<int> lines;
    // For example, with the field at y 0, top 100, band 30 and lowest 370, the candidates are 100,
    // 130 … 370, then 70, 40 and 10. The first free line wins. If none is free, the label keeps
    // its starting line.
    for (int line = top; line <= std::max(top, lowest); line += band) lines.push_back(line);
    for (int line = top - band; line >= FieldOrigin_.y(); line -= band) lines.push_back(line);
    for (int line : lines) {
        if (vacant(place.translated(0, line - place.y()))) {
            place.moveTop(line);
            break;
        }
    }
    auto* picture = new TMessagePicture(Parent_);
    picture->setAttribute(Qt::WA_TranslucentBackground);
    picture->setGeometry(place);
    // The lambda captures `this`. Presses arrive in field coordinates through OnFieldMouse, and
    // only when a handler is set.
    picture->Forward = [this](QMouseEvent* ev, QPoint inParent, bool press) {
        if (OnFieldMouse) OnFieldMouse(ev, inParent - FieldOrigin_, press);
    };
    e.Picture = picture;
    Draw(e);
    picture->show();
    picture->raise();
    Entries_.push_back(e);
}

void TGameMessages::Draw(TEntry& e) const {
    const QSize size = e.Picture->size();
    // The image matches the label's logical size at Scale_. A grey shadow one pixel right and down
    // goes under the coloured text.
    QImage image = ScaledImage(size.width(), size.height(), QImage::Format_ARGB32, Scale_);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(MessageFont());
        const int base = 5 + QFontMetrics(MessageFont()).ascent();
        // Lightness is 255 - Fade. A new message starts dark and grows lighter as Fade falls.
        // Pixels reaching pure white turn transparent through KeyedOut.
        p.setPen(QColor(WithLightness(qRgb(128, 128, 128), 255 - e.Fade)));
        p.drawText(6, base + 1, e.Text);
        p.setPen(QColor(WithLightness(e.Colour, 255 - e.Fade)));
        p.drawText(5, base, e.Text);
    }
    // White is the transparent colour of the picture.
    static_cast<QLabel*>(e.Picture)->setPixmap(
        QPixmap::fromImage(KeyedOut(image, qRgb(255, 255, 255))));
}

void TGameMessages::ShowAtCell(int x, int y, const QString& text, TGameMessageKind kind) {
    // Cells are numbered from 1. Cell (1, 1) starts at the field's top-left.
    Show((x - 1) * CellPixels, (y - 1) * CellPixels, text, FromBgr(GameMessageColour(kind)));
}

void TGameMessages::Tick() {
    for (std::size_t i = 0; i < Entries_.size(); ++i) {
        TEntry& e = Entries_[i];
        // The message is redrawn before its Fade drops, so the last picture drawn is at Fade 10 or
        // more.
        Draw(e);
        if (e.Fade > 0) {
            e.Fade -= 10;
            // Starting at 255, Fade reaches 15 after 24 ticks. The 25th tick brings it to 5, which
            // snaps to 0 and removes the message.
            if (e.Fade < 10) e.Fade = 0;
        }
        // Each tick lifts the label by one pixel, and stops once it reaches the field's top.
        if (e.Picture->y() > FieldOrigin_.y()) e.Picture->move(e.Picture->x(), e.Picture->y() - 1);
        if (e.Fade <= 0) {
            delete e.Picture;
            // The last entry moves into the freed slot. Returning here removes at most one message
            // per tick, and entries after it are not processed until the next Tick.
            Entries_[i] = Entries_.back();
            Entries_.pop_back();
            return;
        }
    }
}

void TGameMessages::Clear() {
    // Deleting each label also removes it from its parent widget.
    for (TEntry& e : Entries_) delete e.Picture;
    Entries_.clear();
}

}  // namespace brikolo
