#include "sidepanel.h"

#include "geometry.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace brikolo {

QRgb FromBgr(std::uint32_t bgr) {
    return qRgb(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

std::uint32_t GameMessageColour(TGameMessageKind kind) {
    return kind == TGameMessageKind::BonusStep ? clBlue : clRed;
}

QImage KeyedOut(const QImage& image, QRgb key) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
    }
    return out;
}

void DrawElements(QImage& image, const TPixelBuffer& strip, int kinds) {
    image.fill(SidePanelTransparent);
    if (strip.IsEmpty()) return;
    QPainter p(&image);
    for (int i = 0; i < std::min(kinds, MaxKinds); ++i)
        p.drawImage(32 * (i % 4), 32 * (i / 4), strip.Image(), 32 * i, 0, 32, 32);
}

int BombCapacity(int room) {
    return std::clamp(room / 16, 1, 10);
}

void DrawBombs(QImage& image, const QImage& dynamite, int bombs, int capacity) {
    image.fill(Qt::white);
    QPainter p(&image);
    if (bombs > capacity) {
        p.drawImage(0, 0, dynamite);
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
    for (int i = 0; i < bombs; ++i) p.drawImage(16 * i, 0, dynamite);
}

void DrawBonusImage(QImage& image, const TPixelBuffer& strip, int kind) {
    if (kind >= 0 && kind < MaxKinds && !strip.IsEmpty()) {
        image.fill(SidePanelTransparent);
        QPainter p(&image);
        p.drawImage(0, 0, strip.Image(), 32 * kind, 0, 32, 32);
        return;
    }
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawRect(0, 0, image.width() - 1, image.height() - 1);
}

QString GroupThousands(long long value) {
    const bool negative = value < 0;
    QString digits = QString::number(negative ? -value : value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return negative ? QStringLiteral("-") + digits : digits;
}

QString CubeWord(int n, const QString& one, const QString& two, const QString& five) {
    if (n == 1) return one;
    if (n >= 2 && n <= 4) return two;
    return five;
}

void TScoreDisplay::Prepare(const QImage& digital) {
    Strip_ = QImage(DigitWidth, DigitHeight * 10, QImage::Format_RGB32);
    Strip_.fill(Qt::black);
    QPainter p(&Strip_);
    for (int k = 0; k < 10; ++k)
        p.drawImage(0, DigitHeight * k, digital, DigitWidth * k, 0, DigitWidth, DigitHeight);
    ResetRolling();
}

void TScoreDisplay::ResetRolling() {
    Rest_.fill(0);
    Offset_.fill(0);
}

void TScoreDisplay::DrawAt(QImage& image, int position, int offset) const {
    QPainter p(&image);
    p.drawImage(DigitWidth * position, 0, Strip_, 0, offset, DigitWidth, DigitHeight);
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
        if (t == r && o % DigitHeight == 0) continue;
        o += r < t ? 2 : -2;
        o = std::clamp(o, 0, DigitHeight * 9);
        if (o % DigitHeight == 0) r = o / DigitHeight;
        DrawAt(image, static_cast<int>(i), o);
        moved = true;
    }
    return moved;
}

void DrawProgressBar(QImage& image, long long task, long long missing) {
    image.fill(Qt::white);
    QPainter p(&image);
    const int h = image.height();
    if (task > 0) {
        const long long d =
            std::llround(static_cast<double>(missing) * h / static_cast<double>(task));
        p.setPen(Qt::red);
        for (long long y = std::max(0LL, d); y <= h; ++y)
            p.drawLine(0, static_cast<int>(y), image.width() - 1, static_cast<int>(y));
    }
    const QColor sky(0xA6, 0xCA, 0xF0);
    p.setPen(sky);
    for (int i = 0; i < h / 9; ++i) p.drawLine(0, 9 * i, image.width() - 1, 9 * i);
    p.drawRect(0, 0, image.width() - 1, h - 1);
}

namespace {

class TPanelWriter {
  public:
    TPanelWriter(QImage& image)
        : Painter_(&image), Width_(image.width()), Height_(image.height()) {}

    // x: -1 centred, -2 after the previous text, -3 right-aligned; y: -1 centred.
    void Text(int x, int y, QRgb colour, bool bold, int points, const QString& text) {
        QFont f(QStringLiteral("Sans Serif"));
        f.setPointSize(points);
        f.setBold(bold);
        Painter_.setFont(f);
        const QFontMetrics m(f);
        const int w = m.horizontalAdvance(text);
        const int w2 = m.horizontalAdvance(text + QStringLiteral("  "));
        if (x == -1) x = (Width_ - w) / 2;
        if (x == -2) x = Next_;
        if (x == -3) x = Width_ - w2;
        if (y == -1) y = (Height_ - m.height()) / 2;
        const int base = y + m.ascent();
        Painter_.setPen(Qt::white);
        Painter_.drawText(x + 2, base + 2, text);
        Painter_.setPen(QColor(colour));
        Painter_.drawText(x, base, text);
        Next_ = x + w2;
    }

  private:
    QPainter Painter_;
    int Width_, Height_;
    int Next_ = 0;
};

}  // namespace

void DrawPausePanel(QImage& image, const QImage& background, const TPausePanelTexts& t,
                    const TPausePanelData& d) {
    {
        QPainter p(&image);
        if (background.isNull()) {
            p.fillRect(image.rect(), Qt::lightGray);
        } else {
            for (int y = 0; y < image.height(); y += background.height())
                for (int x = 0; x < image.width(); x += background.width())
                    p.drawImage(x, y, background);
        }
    }
    const QRgb red = FromBgr(0x0000FF), blue = FromBgr(0xFF0000), green = FromBgr(0x008000);
    TPanelWriter w(image);
    w.Text(-1, d.Running ? 10 : -1, red, true, 12, t.Title);
    if (!d.Running) return;
    auto num = [&](long long v) {
        return t.Scores.isEmpty() ? GroupThousands(v)
                                  : GroupThousands(v) + QLatin1Char(' ') + t.Scores;
    };
    QString style = t.StyleName;
    style.remove(QLatin1Char('&'));
    w.Text(-1, 35, blue, true, 12, style);
    w.Text(-1, 55, blue, true, 8, QStringLiteral("(%1 %2)").arg(t.GameLevel).arg(d.LevelShown));
    w.Text(10, 75, red, true, 10, t.Task);
    w.Text(30, 90, green, true, 10, t.Take + QLatin1Char(' ') + num(d.Task));
    w.Text(30, 105, green, true, 10, t.LeftTake + QLatin1Char(' ') + num(d.Missing));
    w.Text(10, 130, red, true, 10, t.Facilities);
    w.Text(30, 145, green, true, 10, t.AmountElement);
    w.Text(-2, 145, green, false, 10, QString::number(d.Kinds));
    w.Text(30, 160, green, true, 10, t.LengthCutLines);
    w.Text(-2, 160, green, false, 10, QString::number(d.LineLength));
    w.Text(30, 175, green, true, 10, t.Direction);
    w.Text(-3, 190, green, false, 10, t.DirectionName);
    w.Text(30, 205, green, true, 10, t.Cubes);
    w.Text(-2, 205, green, false, 10, QStringLiteral("\"%1\"").arg(t.SkinName));
    if (d.LevelBonus)
        w.Text(-1, 225, red, true, 12,
               t.Bonus + QStringLiteral("  +") + GroupThousands(*d.LevelBonus));
}

QRgb WithLightness(QRgb colour, int lightness) {
    constexpr int HLSMAX = 240, RGBMAX = 255, UNDEFINED = HLSMAX * 2 / 3;
    const int R = qRed(colour), G = qGreen(colour), B = qBlue(colour);
    const int cMax = std::max({R, G, B}), cMin = std::min({R, G, B});
    int H = UNDEFINED, S = 0;
    if (cMax != cMin) {
        const int L0 = ((cMax + cMin) * HLSMAX + RGBMAX) / (2 * RGBMAX);
        if (L0 <= HLSMAX / 2)
            S = ((cMax - cMin) * HLSMAX + (cMax + cMin) / 2) / (cMax + cMin);
        else
            S = ((cMax - cMin) * HLSMAX + (2 * RGBMAX - cMax - cMin) / 2) /
                (2 * RGBMAX - cMax - cMin);
        const int span = cMax - cMin;
        const int Rd = ((cMax - R) * (HLSMAX / 6) + span / 2) / span;
        const int Gd = ((cMax - G) * (HLSMAX / 6) + span / 2) / span;
        const int Bd = ((cMax - B) * (HLSMAX / 6) + span / 2) / span;
        if (R == cMax)
            H = Bd - Gd;
        else if (G == cMax)
            H = HLSMAX / 3 + Rd - Bd;
        else
            H = 2 * HLSMAX / 3 + Gd - Rd;
        if (H < 0) H += HLSMAX;
        if (H > HLSMAX) H -= HLSMAX;
    }
    const int L = lightness;
    auto hue = [&](int n1, int n2, int h) {
        if (h < 0) h += HLSMAX;
        if (h > HLSMAX) h -= HLSMAX;
        if (h < HLSMAX / 6) return n1 + ((n2 - n1) * h + HLSMAX / 12) / (HLSMAX / 6);
        if (h < HLSMAX / 2) return n2;
        if (h < HLSMAX * 2 / 3)
            return n1 + ((n2 - n1) * (HLSMAX * 2 / 3 - h) + HLSMAX / 12) / (HLSMAX / 6);
        return n1;
    };
    int r, g, b;
    if (S == 0) {
        r = g = b = L * RGBMAX / HLSMAX;
    } else {
        const int m2 = L <= HLSMAX / 2 ? (L * (HLSMAX + S) + HLSMAX / 2) / HLSMAX
                                       : L + S - (L * S + HLSMAX / 2) / HLSMAX;
        const int m1 = 2 * L - m2;
        r = (hue(m1, m2, H + HLSMAX / 3) * RGBMAX + HLSMAX / 2) / HLSMAX;
        g = (hue(m1, m2, H) * RGBMAX + HLSMAX / 2) / HLSMAX;
        b = (hue(m1, m2, H - HLSMAX / 3) * RGBMAX + HLSMAX / 2) / HLSMAX;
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

TGameMessages::TGameMessages(QWidget* parent, QPoint fieldOrigin)
    : Parent_(parent), FieldOrigin_(fieldOrigin) {}

TGameMessages::~TGameMessages() {
    Clear();
}

QWidget* TGameMessages::Picture(int i) const {
    return Entries_.at(static_cast<std::size_t>(i)).Picture;
}

void TGameMessages::Show(int x, int y, const QString& text, QRgb colour) {
    TEntry e;
    e.Text = text.left(20);
    e.Colour = colour;
    const int fieldWidth = FieldPixelWidth;
    const int width = QFontMetrics(MessageFont()).horizontalAdvance(e.Text) + 10;
    if (x + width > fieldWidth) x = fieldWidth - width;
    auto* picture = new TMessagePicture(Parent_);
    picture->setAttribute(Qt::WA_TranslucentBackground);
    picture->setGeometry(FieldOrigin_.x() + std::max(0, x), FieldOrigin_.y() + std::max(0, y),
                         width, 30);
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
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(MessageFont());
        const int base = 5 + QFontMetrics(MessageFont()).ascent();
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
    Show((x - 1) * CellPixels, (y - 1) * CellPixels, text, FromBgr(GameMessageColour(kind)));
}

void TGameMessages::Tick() {
    for (std::size_t i = 0; i < Entries_.size(); ++i) {
        TEntry& e = Entries_[i];
        Draw(e);
        if (e.Fade > 0) {
            e.Fade -= 10;
            if (e.Fade < 10) e.Fade = 0;
        }
        if (e.Picture->y() > FieldOrigin_.y()) e.Picture->move(e.Picture->x(), e.Picture->y() - 1);
        if (e.Fade <= 0) {
            delete e.Picture;
            Entries_[i] = Entries_.back();
            Entries_.pop_back();
            return;
        }
    }
}

void TGameMessages::Clear() {
    for (TEntry& e : Entries_) delete e.Picture;
    Entries_.clear();
}

}  // namespace brikolo
