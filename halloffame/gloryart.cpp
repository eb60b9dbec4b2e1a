/*
 * Builds the hall-of-fame images at whole device-pixel factors from 1 to LargestPictureFactor. The
 * portraits and background pictures are loaded once per factor into static arrays and handed out
 * by reference. FaceImage and DoubleSizeFaces cut or enlarge the portraits after dropping the
 * device pixel ratio, so copy() and scaled() count device pixels. GloryBackground tiles the
 * background, then draws the sunken frame and a blended four-corner gradient straight onto device
 * pixels through TDevicePixels. The font helpers lower the pixel size or the stretch until text
 * fits, and the cutting helpers shorten text with "...".
 */
#include "halloffame/gloryart.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include <QApplication>
#include <QPainter>

#include "resources/gameresources.h"

namespace brikolo {

namespace {

// Keeps the top 5, 6 and 5 bits of red, green and blue. Red 153 and 152 both give 19 (each shifted
// right by 3), which is why the portraits' background matches TableColourKey.
std::uint16_t To565(QRgb c) {
    return static_cast<std::uint16_t>(((qRed(c) >> 3) << 11) | ((qGreen(c) >> 2) << 5) |
                                      (qBlue(c) >> 3));
}

// A factor of 0 becomes 1, and 6 becomes LargestPictureFactor.
int ClampFactor(int factor) {
    return std::clamp(factor, 1, LargestPictureFactor);
}

// The picture drawn for the factor, with its device pixel ratio. Should the
// game lack the factor's drawing, the 1x one enlarged keeps the dialog whole.
QImage LoadPicture(const char* name, int factor) {
    QImage img = GamePicture(QString::fromLatin1(name), factor);
    // A picture whose own factor differs from the one asked for is enlarged by the whole factor
    // and marked with it, so callers always get the factor they asked for.
    if (factor > 1 && !img.isNull() && FactorOf(img) != factor) {
        img = img.scaled(img.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        img.setDevicePixelRatio(factor);
    }
    // Every picture leaves here in one format, which the pixel reads and 16-bit compares further
    // on depend on.
    return img.convertToFormat(QImage::Format_RGB32);
}

// The image's device pixels as a painter of its own sees them, for drawing
// that must land on whole device pixels.
class TDevicePixels {
  public:
    // While the object lives, the image's ratio is 1, so a painter on it counts device pixels. The
    // destructor puts the saved ratio back. Copying is deleted, so the ratio is restored exactly
    // once.
    explicit TDevicePixels(QImage& image) : Image_(image), Ratio_(image.devicePixelRatio()) {
        Image_.setDevicePixelRatio(1.0);
    }
    ~TDevicePixels() { Image_.setDevicePixelRatio(Ratio_); }
    TDevicePixels(const TDevicePixels&) = delete;
    TDevicePixels& operator=(const TDevicePixels&) = delete;

  private:
    QImage& Image_;
    qreal Ratio_;
};

// The same picture with ratio 1, so copy(), scaled() and size() work in device pixels; the
// argument keeps its ratio.
QImage WithoutRatio(const QImage& image) {
    QImage plain = image;
    plain.setDevicePixelRatio(1.0);
    return plain;
}

}  // namespace

// qRound then clamp: 1.25 gives 1, 1.5 gives 2, 0.5 gives 1.
int PictureFactor(qreal devicePixelRatio) {
    return ClampFactor(qRound(devicePixelRatio));
}

// A logical 100 x 50 at factor 2 gives 200 x 100 device pixels, with ratio 2.
QImage FactorImage(QSize logical, int factor, QImage::Format format) {
    factor = ClampFactor(factor);
    QImage img(logical * factor, format);
    img.setDevicePixelRatio(factor);
    return img;
}

int FactorOf(const QImage& image) {
    return PictureFactor(image.devicePixelRatio());
}

const QImage& FacesPicture(int factor) {
    factor = ClampFactor(factor);
    // Indexed by the clamped factor, so slot 0 is never filled. A null slot is what marks a factor
    // as not yet loaded.
    static std::array<QImage, LargestPictureFactor + 1> faces;
    QImage& img = faces[static_cast<std::size_t>(factor)];
    if (img.isNull()) {
        img = LoadPicture("FACES", factor);
        // A missing picture must not send the grid outside its buffer.
        if (img.width() < FaceColumns * FacePixels * factor ||
            img.height() < FaceRows * FacePixels * factor) {
            img = FactorImage(QSize(FaceColumns, FaceRows) * FacePixels, factor,
                              QImage::Format_RGB32);
            img.fill(QColor(153, 255, 255));
        }
    }
    return img;
}

QImage FaceImage(int face, int factor) {
    factor = ClampFactor(factor);
    // Any face outside 0..209 falls back to face 0.
    if (face < 0 || face >= FaceColumns * FaceRows) face = 0;
    const int side = FacePixels * factor;
    const QImage cell =
        WithoutRatio(FacesPicture(factor))
            .copy((face % FaceColumns) * side, (face / FaceColumns) * side, side, side);
    QImage out(side, side, QImage::Format_ARGB32);
    const std::uint16_t key = To565(TableColourKey.rgb());
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const QRgb c = cell.pixel(x, y);
            // Key-coloured pixels become fully transparent. All others are forced opaque whatever
            // alpha they carried.
            out.setPixel(x, y, To565(c) == key ? qRgba(0, 0, 0, 0) : (c | 0xFF000000u));
        }
    out.setDevicePixelRatio(factor);
    return out;
}

QImage DoubleSizeFaces(int factor) {
    const QImage faces = WithoutRatio(FacesPicture(factor));
    // Each device pixel becomes two by two. At factor 1 the 224 x 960 picture becomes 448 x 1920.
    QImage out = faces.scaled(faces.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    out.setDevicePixelRatio(ClampFactor(factor));
    return out;
}

QImage DoubleSizeFaces(int factor, QRect logical) {
    const int k = ClampFactor(factor);
    // The logical rectangle (10, 20, 40, 40) at k = 2 becomes device (20, 40, 80, 80). Halving
    // gives source (10, 20, 40, 40), which is then scaled back up to 80 x 80. Odd corners would be
    // truncated by the halving.
    const QRect device(logical.topLeft() * k, logical.size() * k);
    QImage out = WithoutRatio(FacesPicture(k))
                     .copy(QRect(device.topLeft() / 2, device.size() / 2))
                     .scaled(device.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    out.setDevicePixelRatio(k);
    return out;
}

const QImage& BackgroundPicture(int factor) {
    factor = ClampFactor(factor);
    static std::array<QImage, LargestPictureFactor + 1> bg;
    // Tracked apart from the images because a null background is a valid result. It is not
    // reloaded on each call, and TileBackground then falls back to grey.
    static std::array<bool, LargestPictureFactor + 1> loaded{};
    const auto at = static_cast<std::size_t>(factor);
    if (!loaded[at]) {
        bg[at] = LoadPicture("BG", factor);
        loaded[at] = true;
    }
    return bg[at];
}

void TileBackground(QImage& target) {
    // Fetched before TDevicePixels resets the ratio, because FactorOf reads that ratio.
    const QImage& bg = BackgroundPicture(FactorOf(target));
    // Tiled device pixel for device pixel: the tiles' edges meet exactly.
    TDevicePixels device(target);
    QPainter p(&target);
    if (bg.isNull()) {
        // With no background picture, the whole target is filled light grey instead.
        p.fillRect(target.rect(), Qt::lightGray);
        return;
    }
    p.drawTiledPixmap(target.rect(), QPixmap::fromImage(WithoutRatio(bg)));
}

QImage FourCornerGradient(int w, int h, QRgb tl, QRgb tr, QRgb bl, QRgb br) {
    // Sizes below 1 are raised to 1, so the divisions by width and height never divide by zero.
    QImage out(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    const auto channels = [](QRgb c) {
        return std::array<std::int64_t, 3>{qRed(c), qGreen(c), qBlue(c)};
    };
    const auto a = channels(tl), b = channels(tr), c = channels(bl), d = channels(br);
    std::array<std::int64_t, 3> left{}, right{}, leftStep{}, rightStep{};
    for (std::size_t k = 0; k < 3; ++k) {
        // 16.16 fixed point: a channel of 255 is held as 255 << 16.
        left[k] = a[k] << 16;
        right[k] = b[k] << 16;
        // The step per row. From 128 at the top to 255 at the bottom over 127 rows, the step is
        // (127 << 16) / 127 = 65536, one level per row.
        leftStep[k] = ((c[k] - a[k]) << 16) / out.height();
        rightStep[k] = ((d[k] - b[k]) << 16) / out.height();
    }
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        std::array<std::int64_t, 3> v = left, step{};
        // The step across is worked out again on each row from that row's current left and right
        // edges.
        for (std::size_t k = 0; k < 3; ++k) step[k] = (right[k] - left[k]) / out.width();
        for (int x = 0; x < out.width(); ++x) {
            line[x] = qRgb(static_cast<int>(v[0] >> 16), static_cast<int>(v[1] >> 16),
                           static_cast<int>(v[2] >> 16));
            for (std::size_t k = 0; k < 3; ++k) v[k] += step[k];
        }
        for (std::size_t k = 0; k < 3; ++k) {
            left[k] += leftStep[k];
            right[k] += rightStep[k];
        }
    }
    return out;
}

void BlendConstant(QImage& dst, QPoint at, const QImage& src, int opacity) {
    QPainter p(&dst);
    // Out-of-range opacities are clamped first; 125 gives about 0.49.
    p.setOpacity(std::clamp(opacity, 0, 255) / 255.0);
    p.drawImage(at, src);
}

namespace {

// On the device pixels of an image of w x h logical pixels at factor k.
void DrawFrameAndGradient(QImage& img, int w, int h, int k) {
    {
        // Each line one logical pixel deep, k device pixels.
        QPainter p(&img);
        // Covers device pixels x1*k through (x2+1)*k - 1 inclusive. At k = 2 a one-pixel line at x
        // = 10 fills device columns 20 and 21.
        const auto line = [&p, k](int x1, int y1, int x2, int y2, const QColor& colour) {
            p.fillRect(QRect(QPoint(x1, y1) * k, QPoint(x2 + 1, y2 + 1) * k - QPoint(1, 1)),
                       colour);
        };
        const QColor grey(0x80, 0x80, 0x80);
        // Five nested rings, grey on the top and left and white on the right and bottom, give the
        // sunken look. Ring j moves inward by j on every side.
        for (int j = 0; j < 5; ++j) {
            line(10 + j, 30 + j, 10 + j, h - 41 - j, grey);
            line(10 + j, 30 + j, w - 11 - j, 30 + j, grey);
            line(w - 11 - j, 30 + j, w - 11 - j, h - 41 - j, Qt::white);
            line(10 + j, h - 41 - j, w - 11 - j, h - 41 - j, Qt::white);
        }
    }
    // The gradient runs over device pixels, so its steps are the screen's.
    const QImage gradient =
        FourCornerGradient((w - 30) * k, (h - 80) * k, qRgb(255, 255, 255), qRgb(0x80, 0x80, 0x80),
                           qRgb(255, 255, 255), qRgb(255, 255, 255));
    // The gradient starts at logical (15, 35), just inside the five-pixel frame that begins at
    // (10, 30), and is scaled to device pixels by k.
    BlendConstant(img, QPoint(15, 35) * k, gradient, 125);
}

}  // namespace

QImage GloryBackground(int w, int h, int factor) {
    const int k = ClampFactor(factor);
    QImage img = FactorImage(QSize(w, h), k, QImage::Format_RGB32);
    // Tiling goes first and sets up its own device-pixel view. The block below ends before the
    // return, so the caller gets the image back with its ratio.
    TileBackground(img);
    {
        TDevicePixels device(img);
        DrawFrameAndGradient(img, w, h, k);
    }
    return img;
}

QFont FontOfHeight(int height, bool bold) {
    QFont f = QApplication::font();
    f.setBold(bold);
    // Tries each pixel size from the height down to 5. For a height of 20 it tries 20, 19 and so
    // on, and takes the first whose line height is at most 20. If none fits, the size is 4.
    for (int px = height; px > 4; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).height() <= height) return f;
    }
    f.setPixelSize(4);
    return f;
}

QFont TableFont(int height) {
    QFont f = FontOfHeight(height, true);
    // The font is drawn at 85% of its normal width.
    f.setStretch(85);
    return f;
}

namespace {

QFont NarrowedToFit(QFont f, const QString& widest, int room) {
    // Narrows in steps of 5, from 85 down to no less than 60, so there are at most five steps.
    while (f.stretch() > 60 && QFontMetrics(f).horizontalAdvance(widest) > room)
        f.setStretch(f.stretch() - 5);
    return f;
}

}  // namespace

QFont TableScoreFont(int room) {
    // The widest score to fit is 9999999, grouped as "9.999.999".
    return NarrowedToFit(TableFont(20), GroupDigits(9999999), room);
}

QFont TablePositionFont(int room) {
    return NarrowedToFit(TableFont(20), QStringLiteral("10."), room);
}

QString CutToWidth(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString dots = QStringLiteral("...");
    for (qsizetype n = 1; n <= text.size(); ++n) {
        const QString part = text.left(n);
        if (metrics.horizontalAdvance(part + dots) > width) return part + dots;
    }
    return text;
}

QString CutWithin(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString dots = QStringLiteral("...");
    qsizetype n = text.size() - 1;
    while (n > 0 && metrics.horizontalAdvance(text.left(n) + dots) > width) --n;
    return n > 0 ? text.left(n) + dots : QString();
}

QString GroupDigits(qint64 value) {
    const QString digits = QString::number(value < 0 ? -value : value);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Puts a dot wherever the digits still to come are a multiple of three. For 1234567 (seven
        // digits) dots go before index 1 and index 4, giving "1.234.567"; -1000 gives "-1.000".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += QLatin1Char('.');
        out += digits[i];
    }
    return value < 0 ? QLatin1Char('-') + out : out;
}

}  // namespace brikolo
