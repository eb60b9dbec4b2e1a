/*
 * Provides the shared drawing toolkit for the art generator: the twelve kind colours, colour
 * mixing, shape paths, shaded fills and a supersampling renderer. Colour helpers feed the shading
 * functions, which draw the path builders' shapes inside save and restore, so a caller's pen,
 * brush and clip come back unchanged. supersampled renders a paint callback into an oversized
 * opaque image and box-filters it down, much as clearPicture in menupictures.cpp does for clear
 * pictures. Every path builder takes a centre or a rectangle in the caller's coordinates and
 * returns a closed path.
 */
#include "paint.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>

namespace art {

QColor kindColour(int kind) {
    static const std::array<QColor, 12> colours = {
        QColor(0xE5, 0x39, 0x35),  // red
        QColor(0xFB, 0x8C, 0x00),  // orange
        QColor(0xFD, 0xD8, 0x35),  // yellow
        QColor(0x9C, 0xD2, 0x2B),  // lime
        QColor(0x1E, 0x8E, 0x3E),  // green
        QColor(0x22, 0xC3, 0xDD),  // cyan
        QColor(0x1E, 0x56, 0xD8),  // blue
        QColor(0x84, 0x42, 0xD6),  // violet
        QColor(0xEC, 0x4C, 0xB6),  // pink
        QColor(0xEE, 0xEE, 0xEA),  // white
        QColor(0x8D, 0x5A, 0x2B),  // brown
        QColor(0x5E, 0x68, 0x78),  // slate
    };
    // Wraps any integer into 0 to 11, negatives included: -1 gives 11 and 13 gives 1.
    return colours[static_cast<std::size_t>(((kind % 12) + 12) % 12)];
}

QColor mix(const QColor& a, const QColor& b, double t) {
    // t is clamped, so 0 returns a, 1 returns b, and anything outside that range sticks to the
    // nearer end; alpha is mixed with the colour channels.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor lighter(const QColor& c, double t) {
    // The target keeps c's alpha, so lightening changes colour but not opacity; t 0.35 moves each
    // channel 35 percent of the way toward white.
    return mix(c, QColor(255, 255, 255, c.alpha()), t);
}
QColor darker(const QColor& c, double t) {
    // Darkening heads toward a near-black of (14, 12, 18), not pure black, and also keeps c's
    // alpha.
    return mix(c, QColor(14, 12, 18, c.alpha()), t);
}
QColor ink() {
    return QColor(24, 20, 28);
}

QPainterPath starPath(QPointF c, double outer, double inner, int points, double rotationDeg) {
    QPainterPath path;
    for (int i = 0; i < 2 * points; ++i) {
        // Vertices alternate outer and inner radius every 180 / points degrees: five points gives
        // ten vertices 36 degrees apart. Angles start at three o'clock and turn clockwise on a
        // y-down canvas, so -90 puts the first tip straight up.
        const double a = (rotationDeg + 180.0 * i / points) * M_PI / 180.0;
        const double r = (i % 2 == 0) ? outer : inner;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

QPainterPath regularPolygon(QPointF c, double r, int sides, double rotationDeg) {
    QPainterPath path;
    for (int i = 0; i < sides; ++i) {
        // Same angle rule as starPath, with one vertex every 360 / sides degrees.
        const double a = (rotationDeg + 360.0 * i / sides) * M_PI / 180.0;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

QPainterPath heartPath(const QRectF& r) {
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    QPainterPath path;
    path.moveTo(x + w * 0.5, y + h * 0.98);
    // Some control points lie up to 2 percent outside r, so the lobes bulge out to about its
    // edges; the curves meet at the tip, 0.98 down, and at the dip, 0.22 down.
    path.cubicTo(x + w * 0.12, y + h * 0.70, x - w * 0.02, y + h * 0.45, x + w * 0.04,
                 y + h * 0.25);
    path.cubicTo(x + w * 0.10, y + h * 0.02, x + w * 0.42, y - h * 0.02, x + w * 0.5, y + h * 0.22);
    path.cubicTo(x + w * 0.58, y - h * 0.02, x + w * 0.90, y + h * 0.02, x + w * 0.96,
                 y + h * 0.25);
    path.cubicTo(x + w * 1.02, y + h * 0.45, x + w * 0.88, y + h * 0.70, x + w * 0.5, y + h * 0.98);
    path.closeSubpath();
    return path;
}

QPainterPath dropPath(const QRectF& r) {
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    QPainterPath path;
    // The drop is pointed at the top centre and rounded below, widest at 0.68 of the height.
    path.moveTo(x + w * 0.5, y);
    path.cubicTo(x + w * 0.62, y + h * 0.25, x + w, y + h * 0.45, x + w, y + h * 0.68);
    path.cubicTo(x + w, y + h * 0.88, x + w * 0.78, y + h, x + w * 0.5, y + h);
    path.cubicTo(x + w * 0.22, y + h, x, y + h * 0.88, x, y + h * 0.68);
    path.cubicTo(x, y + h * 0.45, x + w * 0.38, y + h * 0.25, x + w * 0.5, y);
    path.closeSubpath();
    return path;
}

QPainterPath crescentPath(const QRectF& r) {
    QPainterPath outer;
    outer.addEllipse(r);
    QPainterPath inner;
    // The bite is the same ellipse shifted right by 32 percent of the width and up by 12 percent
    // of the height.
    inner.addEllipse(r.translated(r.width() * 0.32, -r.height() * 0.12));
    return outer.subtracted(inner);
}

QPainterPath roundedRect(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath symbolPath(int symbol, const QRectF& r) {
    const QPointF c = r.center();
    // s is half the shorter side, so every symbol fits a square centred in r whatever r's aspect.
    const double s = std::min(r.width(), r.height()) / 2.0;
    QPainterPath path;
    // Symbols wrap like kindColour, so any integer picks one of the twelve cases.
    switch (((symbol % 12) + 12) % 12) {
        case 0:
            path.addEllipse(c, s * 0.9, s * 0.9);
            break;
        case 1:
            path = regularPolygon(c + QPointF(0, s * 0.15), s * 1.05, 3);
            break;
        case 2:
            path = starPath(c + QPointF(0, s * 0.06), s * 1.05, s * 0.45, 5);
            break;
        case 3:
            path = regularPolygon(c, s * 1.0, 4);
            break;
        case 4:
            path = roundedRect(QRectF(c.x() - s * 0.78, c.y() - s * 0.78, s * 1.56, s * 1.56),
                               s * 0.12);
            break;
        case 5:
            path = heartPath(QRectF(c.x() - s, c.y() - s * 0.9, 2 * s, 1.9 * s));
            break;
        case 6:
            path = dropPath(QRectF(c.x() - s * 0.72, c.y() - s, s * 1.44, 2 * s));
            break;
        case 7: {
            const double t = s * 0.34;
            QPainterPath across;
            // The plus is the union of a vertical and a horizontal bar, each 0.68 s thick, so the
            // crossing is filled once.
            path.addRect(QRectF(c.x() - t, c.y() - s * 0.95, 2 * t, 1.9 * s));
            across.addRect(QRectF(c.x() - s * 0.95, c.y() - t, 1.9 * s, 2 * t));
            path = path.united(across);
            break;
        }
        case 8: {
            const double t = s * 0.3;
            QPainterPath bar;
            bar.addRect(QRectF(-t, -s * 1.1, 2 * t, 2.2 * s));
            // The bar is built around the origin; the transforms rotate it first and then move it
            // to c, and the two turned copies united make an X.
            QTransform a, b;
            a.translate(c.x(), c.y());
            a.rotate(45);
            b.translate(c.x(), c.y());
            b.rotate(-45);
            path = a.map(bar).united(b.map(bar));
            break;
        }
        case 9:
            path = regularPolygon(c, s * 0.98, 6, 0);
            break;
        case 10:
            path = crescentPath(QRectF(c.x() - s * 0.95, c.y() - s * 0.9, 1.8 * s, 1.8 * s));
            break;
        case 11: {
            path.addEllipse(c, s * 0.92, s * 0.92);
            QPainterPath hole;
            hole.addEllipse(c, s * 0.45, s * 0.45);
            // Subtracting the inner circle leaves a ring with a clear middle.
            path = path.subtracted(hole);
            break;
        }
    }
    return path;
}

QPainterPath textPath(const QString& text, const QFont& font, const QRectF& r, double stretch) {
    QPainterPath path;
    // The text is laid out on a baseline at the origin, so its bounds are measured before any
    // fitting.
    path.addText(0, 0, font, text);
    const QRectF b = path.boundingRect();
    // Empty bounds, as for empty text, return the unfitted path rather than dividing by zero.
    if (b.isEmpty()) return path;
    const double kx = r.width() / b.width(), ky = r.height() / b.height();
    // The smaller factor fits both sides: bounds of 30 by 45 into a 6 by 9 box give 0.2 both ways.
    const double k = std::min(kx, ky);
    QTransform t;
    t.translate(r.center().x(), r.center().y());
    // Vertical scale is k times stretch but never above ky, so stretching can make a glyph taller
    // only until it fills r's height.
    t.scale(k, std::min(ky, k * stretch));
    // Read from the bottom up, the transform centres b on the origin, scales it, then moves it
    // onto r's centre.
    t.translate(-b.center().x(), -b.center().y());
    return t.map(path);
}

void glossyTile(QPainter& p, const QRectF& r, double radius, const QColor& base) {
    p.save();
    p.setPen(Qt::NoPen);
    // Body: light falls from the top left.
    QLinearGradient body(r.topLeft(), r.bottomRight());
    body.setColorAt(0.0, lighter(base, 0.35));
    body.setColorAt(0.5, base);
    body.setColorAt(1.0, darker(base, 0.45));
    p.setBrush(body);
    p.drawPath(roundedRect(r, radius));
    // Face: a slightly smaller, flatter top.
    const double bevel = std::max(1.6, r.width() * 0.09);
    const QRectF face = r.adjusted(bevel, bevel, -bevel, -bevel);
    QLinearGradient top(face.topLeft(), face.bottomLeft());
    top.setColorAt(0.0, lighter(base, 0.18));
    top.setColorAt(1.0, darker(base, 0.12));
    p.setBrush(top);
    p.drawPath(roundedRect(face, std::max(0.5, radius - bevel * 0.6)));
    // The gloss is clipped to the face, so it brightens only the flat top and not the bevel.
    gloss(p, roundedRect(face, std::max(0.5, radius - bevel * 0.6)), 0.35);
    p.restore();
}

void glossySphere(QPainter& p, QPointF c, double r, const QColor& base, bool specular) {
    p.save();
    p.setPen(Qt::NoPen);
    // Highlight placed up and left of the centre; the rim darkens in two steps, 0.9 to 1.0, for a
    // firmer edge.
    QRadialGradient g(c, r, c + QPointF(-r * 0.35, -r * 0.4));
    g.setColorAt(0.0, lighter(base, 0.55));
    g.setColorAt(0.45, base);
    g.setColorAt(0.9, darker(base, 0.45));
    g.setColorAt(1.0, darker(base, 0.6));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    if (specular) {
        // The specular spot fades from nearly opaque white to clear and is slightly flattened, 0.4
        // by 0.32 of r.
        QRadialGradient s(c + QPointF(-r * 0.35, -r * 0.45), r * 0.4);
        s.setColorAt(0.0, QColor(255, 255, 255, 230));
        s.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(s);
        p.drawEllipse(c + QPointF(-r * 0.35, -r * 0.45), r * 0.4, r * 0.32);
    }
    p.restore();
}

void emboss(QPainter& p, const QPainterPath& path, const QColor& fill, double depth) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    // Dark copy offset down and right, light copy up and left, then the fill on top, so only thin
    // bright and dark edges remain visible.
    p.drawPath(path.translated(depth, depth));
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawPath(path.translated(-depth * 0.6, -depth * 0.6));
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

void outlined(QPainter& p, const QPainterPath& path, const QColor& fill, const QColor& outline,
              double width) {
    p.save();
    QPen pen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(outline);
    // The outline colour fills and strokes the path, then the fill covers the inside, so only the
    // stroke's outer half shows.
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

void gloss(QPainter& p, const QPainterPath& clip, double strength) {
    p.save();
    // Intersecting with any clip already set keeps the highlight within both.
    p.setClipPath(clip, Qt::IntersectClip);
    const QRectF b = clip.boundingRect();
    QLinearGradient g(b.topLeft(), QPointF(b.left(), b.top() + b.height() * 0.55));
    // Strength 0.35 starts at alpha 89 and fades to clear at 55 percent of the height.
    g.setColorAt(0.0, QColor(255, 255, 255, static_cast<int>(255 * strength)));
    g.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The ellipse starts 0.55 of the height above the bounds and ends halfway down, so its curved
    // lower edge bounds the shine.
    p.drawEllipse(QRectF(b.left() - b.width() * 0.3, b.top() - b.height() * 0.55, b.width() * 1.6,
                         b.height() * 1.05));
    p.restore();
}

QImage supersampled(int w, int h, const QColor& background,
                    const std::function<void(QPainter&)>& paint, int factor, int scale) {
    // w and h are logical sizes; with w 16, scale 2 and factor 4 the canvas is 128 pixels wide and
    // the result 32.
    w *= scale;
    h *= scale;
    QImage big(w * factor, h * factor, QImage::Format_ARGB32_Premultiplied);
    big.fill(background);
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(factor * scale, factor * scale);
        paint(p);
    }
    // Box filter: every output pixel is the plain mean of its block, so a
    // block of background stays exactly the background colour.
    QImage out(w, h, QImage::Format_RGB32);
    // Adding n / 2 before dividing rounds each mean to nearest.
    const int n = factor * factor;
    for (int y = 0; y < h; ++y) {
        QRgb* target = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < factor; ++dy) {
                const QRgb* line =
                    reinterpret_cast<const QRgb*>(big.constScanLine(y * factor + dy));
                for (int dx = 0; dx < factor; ++dx) {
                    const QRgb c = line[x * factor + dx];
                    r += qRed(c);
                    g += qGreen(c);
                    b += qBlue(c);
                }
            }
            // Alpha is dropped: the result is RGB32, built only from the red, green and blue sums.
            target[x] = qRgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n);
        }
    }
    return out;
}

}  // namespace art
