/*
 * Draws every picture of the game except the cube sets, and writes them to disk. Each picture
 * function paints in a small fixed coordinate space, through supersampled() or through its own
 * larger canvas that is then scaled down, so its parts land at the same places at every scale. The
 * marble background is instead computed pixel by pixel from wrapping value noise. writePictures
 * calls each picture function: at scale 1 under fixed names and formats, above 1 as
 * hard-compressed PNGs in a per-scale folder. writeThemeIcons renders the pixel-aligned desktop
 * icon at fixed sizes, and both writers keep going after a failure, reporting it only in their
 * result.
 */
#include "tools/artgen/pictures.h"

#include "tools/artgen/menupictures.h"
#include "tools/artgen/paint.h"
#include "tools/artgen/quantize.h"

#include <QDir>
#include <QImageWriter>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>

namespace art {
namespace {

// Value noise on a lattice that wraps, so the tile repeats seamlessly.
class WrapNoise {
  public:
    // Fills a cells x cells lattice with values in -1..1 from a seeded generator, so a given seed
    // always yields the same noise and hence the same picture.
    WrapNoise(int cells, unsigned seed) : n_(cells), v_(static_cast<std::size_t>(cells * cells)) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> d(-1.0, 1.0);
        for (double& x : v_) x = d(rng);
    }
    // u, v in 0..1 over one period.
    double at(double u, double v) const {
        // Scales u and v into lattice units. The corners come from val(), which wraps indices, so
        // u = 1 reads the same values as u = 0 and the pattern repeats with period 1.
        const double x = u * n_, y = v * n_;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        // Smoothstep weights (3t² − 2t³) make the blend flat at lattice points, which hides the
        // grid; for example, a fraction of 0.25 gives a weight of 0.15625.
        const double fx = smooth(x - x0), fy = smooth(y - y0);
        const double a = val(x0, y0), b = val(x0 + 1, y0), c = val(x0, y0 + 1),
                     d = val(x0 + 1, y0 + 1);
        return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
    }

  private:
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    double val(int x, int y) const {
        // Negative indices wrap as well: with n_ = 7, x = −1 becomes ((−1 % 7) + 7) % 7 = 6, where
        // plain % would leave it negative.
        x = ((x % n_) + n_) % n_;
        y = ((y % n_) + n_) % n_;
        return v_[static_cast<std::size_t>(y * n_ + x)];
    }
    int n_;
    std::vector<double> v_;
};

// Passes no compression, so the writer's own default applies; used for the scale-1 files, whose
// formats vary.
bool save(const QImage& image, const QString& path, const char* format) {
    return writeImage(image, path, format);
}

}  // namespace

bool writeImage(const QImage& image, const QString& path, const char* format, int compression) {
    QImageWriter writer(path, format);
    if (compression >= 0) writer.setCompression(compression);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

bool writeScaledPicture(const QImage& image, const QString& path) {
    // 100 is the hardest PNG compression, per the header's 0..100 range.
    return writeImage(image, path, "png", 100);
}

QImage background(int scale) {
    const int n = 119;  // 7 x 17: every lattice below divides it
    // Lattices of 7, 17 and 119 cells each fit a whole number of times into one period, so all
    // three layers wrap together at the tile edge; the different seeds keep the layers unrelated.
    const WrapNoise coarse(7, 11), mid(17, 12), fine(119, 13);
    QImage img(n * scale, n * scale, QImage::Format_RGB32);
    const QColor base(206, 220, 236), vein(182, 200, 226);
    // A pixel of the 1x tile samples the marble at its top left corner; at
    // a larger scale each pixel samples at its centre in the same frame.
    auto at = [&](int i) { return ((i + 0.5) / scale - 0.5) / n; };
    // In the 1x frame, at scale 1 at(i) = i/119; at scale 2, pixel 0 samples at (0.25 − 0.5)/119,
    // slightly negative, which the wrapping noise takes from the far edge.
    for (int y = 0; y < n * scale; ++y)
        for (int x = 0; x < n * scale; ++x) {
            const double u = at(x), v = at(y);
            // Soft marble: veins where a warped sine crosses zero.
            const double warp = coarse.at(u, v) * 2.2 + mid.at(u, v) * 0.6;
            // A sine of u + v alone would draw straight diagonal stripes; adding the warp bends
            // them into veins. The sine also has period 1 in u and in v, so the veins wrap with
            // the noise.
            const double s = std::sin(2 * M_PI * (u + v) + warp * 2.0);
            // exp(−9s²) is 1 where s crosses zero and about 0.0001 at |s| = 1, so the veins stay
            // narrow; the factor 0.8 caps how far a vein moves toward the vein colour.
            const double veinAmount = std::exp(-s * s * 9.0) * 0.8;
            const double grain = fine.at(u, v) * 0.035 + mid.at(u, v) * 0.04;
            QColor c = mix(base, vein, veinAmount);
            // Positive grain lightens and negative grain darkens by its magnitude; with both noise
            // terms in −1..1, the shift is at most 0.075 either way.
            c = grain > 0 ? lighter(c, grain) : darker(c, -grain);
            img.setPixel(x, y, c.rgb());
        }
    return img;
}

QImage digits(int scale) {
    // Ten counter-wheel cells of 18 x 22 units sit side by side and fill the 180-unit strip, one
    // per digit from 0 to 9 in order.
    QImage img = supersampled(
        180, 22, QColor(16, 18, 30),
        [](QPainter& p) {
            QFont f("DejaVu Sans Mono");
            f.setBold(true);
            f.setPixelSize(64);
            for (int d = 0; d < 10; ++d) {
                const QRectF cell(d * 18, 0, 18, 22);
                // A counter wheel: darker toward its top and bottom edges.
                QLinearGradient wheel(cell.topLeft(), cell.bottomLeft());
                wheel.setColorAt(0.0, QColor(8, 9, 16));
                wheel.setColorAt(0.5, QColor(36, 42, 66));
                wheel.setColorAt(1.0, QColor(8, 9, 16));
                p.fillRect(cell, wheel);
                // Thin translucent dark lines at both sides of each cell separate neighbouring
                // wheels.
                p.fillRect(QRectF(cell.left(), 0, 0.6, 22), QColor(0, 0, 0, 150));
                p.fillRect(QRectF(cell.right() - 0.6, 0, 0.6, 22), QColor(0, 0, 0, 150));
                const QPainterPath glyph =
                    textPath(QString::number(d), f, QRectF(cell.left() + 3.5, 3, 11, 16));
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 160, 40, 70));
                // The glow is the glyph's 2.2-wide stroke outline united with the glyph, filled in
                // translucent orange; it reaches about 1.1 units past the digit before the solid
                // fill covers the inside.
                p.drawPath(
                    QPainterPathStroker(QPen(Qt::black, 2.2)).createStroke(glyph).united(glyph));
                // The gradient spans the fixed 3..19 band of the glyph box, so every digit is
                // shaded the same from top to bottom.
                QLinearGradient ink(QPointF(0, 3), QPointF(0, 19));
                ink.setColorAt(0, QColor(255, 236, 150));
                ink.setColorAt(1, QColor(255, 170, 40));
                p.setBrush(ink);
                p.drawPath(glyph);
            }
        },
        4, scale);
    // Dropped to 24-bit RGB without alpha; the strip is painted fully opaque and is saved as BMP
    // at scale 1.
    return img.convertToFormat(QImage::Format_RGB888);
}

QImage dynamite(int scale) {
    return supersampled(
        16, 16, QColor(255, 255, 255),
        [](QPainter& p) {
            // One stick, lying from the bottom left up to the right, fuse lit.
            p.save();
            // Rotates about the stick's centre so the stick can be drawn as an axis-aligned
            // rounded rectangle; save/restore keeps the rotation off the fuse, which uses plain
            // coordinates.
            p.translate(7, 9.5);
            p.rotate(-45);
            const QRectF stick(-6.2, -2.6, 12.4, 5.2);
            QLinearGradient g(stick.topLeft(), stick.bottomLeft());
            g.setColorAt(0, QColor(255, 120, 100));
            g.setColorAt(0.35, QColor(225, 30, 30));
            g.setColorAt(1, QColor(110, 10, 15));
            p.setPen(QPen(QColor(90, 10, 10), 0.5));
            p.setBrush(g);
            p.drawRoundedRect(stick, 1.2, 1.2);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(250, 215, 80));
            // A yellow band across the middle of the rotated stick.
            p.drawRect(QRectF(-1.2, -2.6, 2.4, 5.2));
            p.restore();
            QPainterPath fuse;
            fuse.moveTo(10.9, 5.6);
            fuse.quadTo(12, 3.5, 13.2, 3.2);
            p.setPen(QPen(QColor(60, 50, 40), 1.0, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(fuse);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 150, 20));
            // A seven-point star at the fuse's end forms the spark, and the small pale dot over
            // its centre forms its core.
            p.drawPath(starPath({13.4, 2.8}, 2.7, 1.0, 7));
            p.setBrush(QColor(255, 245, 170));
            p.drawEllipse(QPointF(13.4, 2.8), 1.0, 1.0);
        },
        4, scale);
}

QImage checkBox(bool ticked, bool hover, int scale) {
    return supersampled(
        13, 13, QColor(255, 255, 255),
        [&](QPainter& p) {
            const QRectF box(0.5, 0.5, 12, 12);  // square corners: the box sits on any background
            // The box starts at 0.5, so the one-unit pen covers exactly 0..13, the whole picture.
            QLinearGradient g(box.topLeft(), box.bottomRight());
            // Hover warms both gradient ends and turns the frame and the tick red; the four
            // combinations of ticked and hover make the four CB pictures.
            g.setColorAt(0, hover ? QColor(255, 250, 225) : QColor(244, 246, 250));
            g.setColorAt(1, hover ? QColor(255, 226, 170) : QColor(214, 220, 232));
            p.setBrush(g);
            p.setPen(QPen(hover ? QColor(215, 60, 30) : QColor(70, 84, 120), 1.0));
            p.drawRect(box);
            if (ticked) {
                QPainterPath tick;
                tick.moveTo(3, 6.6);
                tick.lineTo(5.4, 9.2);
                tick.lineTo(10.2, 3.4);
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(hover ? QColor(190, 20, 20) : QColor(20, 40, 130), 1.9, Qt::SolidLine,
                              Qt::RoundCap, Qt::RoundJoin));
                p.drawPath(tick);
            }
        },
        4, scale);
}

QImage languageMark(bool cyrillic, int scale) {
    // Draws on a transparent canvas at four times the final size, then scales down smoothly, so
    // the corners around the bubble stay transparent.
    QImage img(16 * 4 * scale, 16 * 4 * scale, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(4 * scale, 4 * scale);
        // A speech bubble with a letter of the alphabet in use.
        QPainterPath bubble = roundedRect(QRectF(0.5, 0.5, 15, 12), 3);
        bubble.moveTo(3.5, 12);
        bubble.lineTo(3, 15.5);
        bubble.lineTo(7.5, 12);
        // The tail is a separate triangle; simplified() merges it with the rounded rectangle into
        // one outline, so the pen draws no seam where they join.
        bubble = bubble.simplified();
        QLinearGradient g(QPointF(0, 0), QPointF(0, 13));
        g.setColorAt(0, cyrillic ? QColor(90, 150, 240) : QColor(80, 190, 110));
        g.setColorAt(1, cyrillic ? QColor(30, 80, 190) : QColor(25, 120, 55));
        p.setPen(QPen(QColor(20, 40, 80, 200), 0.6));
        p.setBrush(g);
        p.drawPath(bubble);
        QFont f("DejaVu Sans");
        f.setBold(true);
        f.setPixelSize(64);
        const QPainterPath letter =
            textPath(cyrillic ? QString::fromUtf16(u"Я") : QString("A"), f, QRectF(4.5, 2.6, 7, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(letter);
    }
    return img.scaled(16 * scale, 16 * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage appIcon(int size) {
    // The canvas is at least 128 pixels: a 16-pixel icon is painted at 128 (8x), a 256-pixel one
    // at 1024 (4x).
    const int big = std::max(size * 4, 128);
    QImage img(big, big, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // Every size sees the same 32-unit space: 15-unit tiles at offsets 0.5 and 16.5 leave a
        // half-unit margin and a one-unit gap.
        p.scale(big / 32.0, big / 32.0);
        // Four cubes of the classic set, a line about to be made.
        const std::array<int, 4> kinds = {0, 2, 6, 4};
        for (int i = 0; i < 4; ++i) {
            // i % 2 picks the column and i / 2 the row, so the kinds fill top left, top right,
            // bottom left, bottom right.
            const QRectF r(0.5 + (i % 2) * 16, 0.5 + (i / 2) * 16, 15, 15);
            glossyTile(p, r, 3, kindColour(kinds[static_cast<std::size_t>(i)]));
            const QPainterPath sym =
                symbolPath(kinds[static_cast<std::size_t>(i)], r.adjusted(4, 4, -4, -4));
            emboss(p, sym, lighter(kindColour(kinds[static_cast<std::size_t>(i)]), 0.75), 0.5);
        }
    }
    return img.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {

// One tile of the theme icon in device pixels: outline, bevel and symbol sit
// on whole pixels, so the small sizes keep sharp edges.
void hintedTile(QPainter& p, const QRect& r, int kind) {
    const QColor base = kindColour(kind);
    // Sizes derive from the tile width t and are rounded to whole pixels where they place edges:
    // for t = 23, the bevel is lround(2.07) = 2 and the symbol inset is lround(6.13) = 6.
    const double t = r.width();
    const double radius = std::max(1.0, t * 0.2);
    p.setPen(Qt::NoPen);
    QLinearGradient body(QPointF(r.topLeft()), QPointF(r.left() + t, r.top() + t));
    body.setColorAt(0.0, lighter(base, 0.35));
    body.setColorAt(0.5, base);
    body.setColorAt(1.0, darker(base, 0.45));
    p.setBrush(body);
    p.drawPath(roundedRect(QRectF(r), radius));
    const int bevel = std::max(1, static_cast<int>(std::lround(t * 0.09)));
    const QRectF face = QRectF(r).adjusted(bevel, bevel, -bevel, -bevel);
    // The face radius shrinks with the bevel so its corners follow the body's, but never drops
    // below half a pixel.
    const double faceRadius = std::max(0.5, radius - bevel * 0.6);
    QLinearGradient top(face.topLeft(), face.bottomLeft());
    top.setColorAt(0.0, lighter(base, 0.18));
    top.setColorAt(1.0, darker(base, 0.12));
    p.setBrush(top);
    p.drawPath(roundedRect(face, faceRadius));
    gloss(p, roundedRect(face, faceRadius), 0.35);
    // Below ten pixels a symbol would be a smudge; the tile's colour says enough.
    if (t >= 10) {
        const int inset = static_cast<int>(std::lround(t * 4.0 / 15.0));
        const QPainterPath sym = symbolPath(kind, QRectF(r).adjusted(inset, inset, -inset, -inset));
        // The emboss depth grows with the tile as t/30, with a floor of half a pixel.
        emboss(p, sym, lighter(base, 0.75), std::max(0.5, t / 30.0));
    }
}

}  // namespace

QImage themeIcon(int size) {
    // Margins and the gap between the tiles as in the window icon, in whole
    // pixels; what the rounding leaves over widens the gap.
    const int margin = size / 64, minGap = std::max(1, size / 32);
    // For size 16: margin 0, minGap 1, tile (16 − 1) / 2 = 7, gap 16 − 14 = 2, and its 7-pixel
    // tiles get no symbol. For 256: margin 4, minGap 8, tile 120, gap 8.
    const int tile = (size - 2 * margin - minGap) / 2;
    // The gap takes whatever the integer division leaves, so margins, tiles and gap always add up
    // to exactly size.
    const int gap = size - 2 * margin - 2 * tile;
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const std::array<int, 4> kinds = {0, 2, 6, 4};
        for (int i = 0; i < 4; ++i)
            hintedTile(
                p,
                QRect(margin + (i % 2) * (tile + gap), margin + (i / 2) * (tile + gap), tile, tile),
                kinds[static_cast<std::size_t>(i)]);
    }
    // Converted from premultiplied to plain ARGB32 before it is saved.
    return img.convertToFormat(QImage::Format_ARGB32);
}

bool writeThemeIcons(const QString& dir) {
    bool ok = true;
    // One <size>x<size>/apps folder per size. A folder that cannot be created is reported and that
    // size skipped, while the other sizes are still written.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QString("%1/%2x%2/apps").arg(dir).arg(size);
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
            ok = false;
            continue;
        }
        // save() runs before && ok is read, so every icon is attempted even after a failure; ok
        // only records that a failure happened.
        ok = save(themeIcon(size), folder + "/org.brikolo.Brikolo.png", "png") && ok;
    }
    return ok;
}

bool writePictures(const QString& dir, int scale) {
    // Scale 1 uses each picture's fixed name and format, including BMP for the digits and an 8-bit
    // BMP for the portraits.
    if (scale == 1) {
        bool ok = save(background(), dir + "/BG.png", "png");
        ok = save(digits(), dir + "/DIGITAL.bmp", "bmp") && ok;
        ok = save(dynamite(), dir + "/DYNAMITE.png", "png") && ok;
        ok = save(checkBox(true, true), dir + "/CB_ON_MON.png", "png") && ok;
        ok = save(checkBox(false, true), dir + "/CB_OFF_MON.png", "png") && ok;
        ok = save(checkBox(true, false), dir + "/CB_ON_MOFF.png", "png") && ok;
        ok = save(checkBox(false, false), dir + "/CB_OFF_MOFF.png", "png") && ok;
        ok = save(languageMark(true), dir + "/BM_MENU_RUS.png", "png") && ok;
        ok = save(languageMark(false), dir + "/BM_MENU_LAT.png", "png") && ok;
        for (int size : {16, 32, 48, 256})
            ok = save(appIcon(size), QString("%1/MAINICON_%2.png").arg(dir).arg(size), "png") && ok;
        // The portraits are reduced to a palette whose entry 0 holds qRgb(153, 255, 255) exactly,
        // and no other pixel may map to that entry.
        ok = save(toIndexed8(faces(), qRgb(153, 255, 255)), dir + "/FACES.bmp", "bmp") && ok;
        for (const MenuPicture& m : menuPictures())
            ok = writeScaledPicture(m.Draw(1), QString("%1/%2.png").arg(dir, m.Name)) && ok;
        return ok;
    }
    // Larger scales write into dir/<scale>x; if that folder cannot be created, nothing is written.
    const QString out = QString("%1/%2x").arg(dir).arg(scale);
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out));
        return false;
    }
    auto put = [&](const QImage& image, const QString& name) {
        return writeScaledPicture(image, QString("%1/%2.png").arg(out, name));
    };
    bool ok = put(background(scale), "BG");
    ok = put(digits(scale), "DIGITAL") && ok;
    ok = put(dynamite(scale), "DYNAMITE") && ok;
    ok = put(checkBox(true, true, scale), "CB_ON_MON") && ok;
    ok = put(checkBox(false, true, scale), "CB_OFF_MON") && ok;
    ok = put(checkBox(true, false, scale), "CB_ON_MOFF") && ok;
    ok = put(checkBox(false, false, scale), "CB_OFF_MOFF") && ok;
    ok = put(languageMark(true, scale), "BM_MENU_RUS") && ok;
    ok = put(languageMark(false, scale), "BM_MENU_LAT") && ok;
    for (int size : {16, 32, 48, 256})
        ok = put(appIcon(size * scale), QString("MAINICON_%1").arg(size)) && ok;
    ok = put(toIndexed8(faces(scale), qRgb(153, 255, 255)), "FACES") && ok;
    for (const MenuPicture& m : menuPictures()) ok = put(m.Draw(scale), m.Name) && ok;
    return ok;
}

}  // namespace art
