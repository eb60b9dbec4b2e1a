/*
 * Paints the cube pictures for sixteen skins, one painter function per skin, each drawing one of
 * twelve kinds into a square whose shapes span 0..32 on both axes. cubePicture picks the painter
 * by skin index and hands it to supersampled with a black background, the kCube size, the factor 4
 * and the requested scale. skinStrip then lays the pictures of every kind side by side into one
 * strip. The small helpers at the top wrap each pen, brush or clip change in save and restore, so
 * a setting made for one shape never reaches the next draw call. Only balls and dice look at the
 * scale, switching one colour when it is above 1.
 */
#include "skins.h"

#include "paint.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <array>
#include <cmath>

namespace art {
namespace {

// Rec. 601 luma weights summing to 1, so the result lies in 0..1. Painters compare it with 0.62 to
// choose dark or light marks. Pure yellow (1, 1, 0) gives 0.886, counts as light and gets darkened
// marks. Pure red gives 0.299, counts as dark and gets lightened ones.
double luma(const QColor& c) {
    return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF();
}

// Outlines without filling, using round caps and joins so short strokes and sharp corners stay
// soft at 1x. Save and restore keep this pen and the empty brush from leaking into later calls,
// which all set their own.
void stroke(QPainter& p, const QPainterPath& path, const QColor& c, double w) {
    p.save();
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

// Fills with no outline, so a shape keeps exactly its geometric edge. The brush may be a plain
// colour or any gradient; the painters pass both kinds.
void fill(QPainter& p, const QPainterPath& path, const QBrush& b) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(b);
    p.drawPath(path);
    p.restore();
}

// Centre-and-radii ellipse returned as a path, so it can be filled, stroked, united, subtracted or
// set as a clip like any other shape.
QPainterPath ellipse(QPointF c, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(c, rx, ry);
    return path;
}

// Qt measures arc angles in degrees counter-clockwise from three o'clock as seen on screen. A
// start of 200 with span 140 passes through 270 and gives the lower, smiling part of the ellipse.
// A start of 20 with span 140 gives an upper arch.
QPainterPath arc(QPointF c, double rx, double ry, double startDeg, double spanDeg) {
    QPainterPath path;
    const QRectF r(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry);
    // arcMoveTo puts the current point at the arc's start. Without it, arcTo would first draw a
    // straight line from the path's origin to that start, leaving a stray stroke.
    path.arcMoveTo(r, startDeg);
    path.arcTo(r, startDeg, spanDeg);
    return path;
}

// Joins the points in the given order and closes the outline back to the first one. An empty list
// gives an empty path, and a single point gives a degenerate one that draws nothing visible.
QPainterPath polygon(std::initializer_list<QPointF> pts) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : pts) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    path.closeSubpath();
    return path;
}

// A ball with radial shading, for heads and fruit.
void shadedBall(QPainter& p, const QPainterPath& shape, const QColor& base, double light = 0.45) {
    // The gradient radius is 0.62 of the larger bounding side, with the focal point shifted up and
    // to the left, so the bright spot sits upper-left on any shape. A 28 by 28 head gets radius
    // 17.36 and a focus 6.16 left of and 7 above its centre. Colours run from a lightened base
    // through the base at 0.55 to a darker rim; light sets how far the highlight is lifted.
    const QRectF b = shape.boundingRect();
    QRadialGradient g(b.center(), std::max(b.width(), b.height()) * 0.62,
                      b.center() + QPointF(-b.width() * 0.22, -b.height() * 0.25));
    g.setColorAt(0.0, lighter(base, light));
    g.setColorAt(0.55, base);
    g.setColorAt(1.0, darker(base, 0.42));
    fill(p, shape, g);
}

// White glow fading from alpha at the centre to zero at max(rx, ry). The gradient is circular, so
// across the short axis of a flat ellipse the shape edge cuts the glow before it has fully faded.
void specular(QPainter& p, QPointF c, double rx, double ry, int alpha = 200) {
    QRadialGradient s(c, std::max(rx, ry));
    s.setColorAt(0.0, QColor(255, 255, 255, alpha));
    s.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(s);
    p.drawEllipse(c, rx, ry);
    p.restore();
}

// ---- 0: classic bevelled tiles with a raised symbol -------------------------
void classical(QPainter& p, int k) {
    // The symbol box is 15 units wide and centred on 16 (8.5 + 7.5) inside the 30-unit glossy
    // tile. The raised symbol is darkened on light bases and lightened on dark ones, so it
    // contrasts in both cases.
    const QColor base = kindColour(k);
    glossyTile(p, QRectF(1, 1, 30, 30), 5, base);
    const QPainterPath sym = symbolPath(k, QRectF(8.5, 8.5, 15, 15));
    const bool light = luma(base) > 0.62;
    emboss(p, sym, light ? darker(base, 0.62) : lighter(base, 0.78), 0.9);
}

// ---- 1: toy letter blocks ---------------------------------------------------
void letters(QPainter& p, int k) {
    // Twelve glyphs, one per kind. kind indexes this array without a check, so it must lie in
    // 0..11.
    static const std::array<const char16_t*, 12> glyphs = {u"А", u"Б", u"Г", u"Д", u"Ж", u"И",
                                                           u"Л", u"О", u"Ф", u"Ш", u"Э", u"Я"};
    const QColor base = kindColour(k);
    const QRectF r(1, 1, 30, 30);
    // Frame of the block, then a sunken panel.
    QLinearGradient frame(r.topLeft(), r.bottomRight());
    frame.setColorAt(0, lighter(base, 0.55));
    frame.setColorAt(1, darker(base, 0.25));
    fill(p, roundedRect(r, 3), frame);
    // The panel is inset 3.2 on every side, leaving a frame 3.2 wide. Its gradient runs dark to
    // light, the reverse of the frame's, which makes it read as sunken.
    const QRectF panel = r.adjusted(3.2, 3.2, -3.2, -3.2);
    QLinearGradient inner(panel.topLeft(), panel.bottomRight());
    inner.setColorAt(0, darker(base, 0.28));
    inner.setColorAt(1, lighter(base, 0.1));
    fill(p, roundedRect(panel, 1.5), inner);
    QFont f("DejaVu Serif");
    f.setBold(true);
    f.setPixelSize(64);
    const QPainterPath letter = textPath(QString::fromUtf16(glyphs[static_cast<std::size_t>(k)]), f,
                                         panel.adjusted(1.0, 2.2, -1.0, -2.2), 1.3);
    const bool light = luma(base) > 0.62;
    // A translucent black copy offset 0.8 right and down goes first as a drop shadow. The letter
    // is then filled and outlined over it, with cream and a dark edge on dark bases, or a darkened
    // fill and lightened edge on light ones.
    fill(p, letter.translated(0.8, 0.8), QColor(0, 0, 0, 120));
    outlined(p, letter, light ? darker(base, 0.78) : QColor(255, 252, 240),
             light ? lighter(base, 0.6) : darker(base, 0.7), 1.2);
}

// ---- 2: happy faces ---------------------------------------------------------
void eyeDots(QPainter& p, double r = 1.9) {
    fill(p, ellipse({11.5, 13}, r, r * 1.25), ink());
    fill(p, ellipse({20.5, 13}, r, r * 1.25), ink());
}

void happy(QPainter& p, int k) {
    // The darkest colour is lifted to silver so the features stay readable.
    const QColor base = k == 11 ? lighter(kindColour(k), 0.4) : kindColour(k);
    // Faces sit slightly below the tile centre, at (16, 16.5), and every feature coordinate below
    // assumes that centre.
    const QPointF c(16, 16.5);
    glossySphere(p, c, 14.5, base, false);
    const QColor inkc = ink();
    const QColor mouthRed(150, 30, 40);
    // Strokes the lower arc of an ellipse centred at (16, y) with half-width w and half-height
    // depth, so a larger depth gives a deeper curve.
    auto smile = [&](double w, double depth, double y = 19) {
        stroke(p, arc({16, y}, w, depth, 200, 140), inkc, 1.6);
    };
    // Builds a D-shaped mouth with a flat top at y 18.5 running from 16 − w to 16 + w. A cubic
    // closes it, with both control points 1.3h lower, so at the centre the bottom reaches 18.5 +
    // 0.975h. h 4.5 gives a mouth reaching down to about 22.9.
    auto openGrin = [&](double w, double h, bool tongue, bool teeth) {
        QPainterPath m;
        m.moveTo(16 - w, 18.5);
        m.cubicTo(16 - w, 18.5 + h * 1.3, 16 + w, 18.5 + h * 1.3, 16 + w, 18.5);
        m.closeSubpath();
        fill(p, m, mouthRed);
        // Teeth and tongue are drawn with the mouth as the clip. The 2.2-high tooth strip
        // therefore follows the lip curve. The tongue, centred 1.05h down and below the mouth's
        // lowest point, shows only its upper part.
        if (teeth) {
            p.save();
            p.setClipPath(m);
            fill(p, roundedRect(QRectF(16 - w, 18.5, 2 * w, 2.2), 0.5), QColor(250, 250, 245));
            p.restore();
        }
        if (tongue) {
            p.save();
            p.setClipPath(m);
            fill(p, ellipse({16, 18.5 + h * 1.05}, w * 0.55, h * 0.5), QColor(240, 110, 120));
            p.restore();
        }
        // The outline goes on last so it covers the clipped edges of the teeth and tongue.
        stroke(p, m, inkc, 1.1);
    };
    // With up true this strokes the upper arc (20 to 160 degrees), an arched laughing eye. With up
    // false it strokes the lower arc, a relaxed downward curve.
    auto closedEye = [&](QPointF e, bool up) {
        stroke(p, arc(e, 2.8, 2.4, up ? 20 : 200, 140), inkc, 1.5);
    };
    // Only cases 0..11 exist, so any other kind draws the bare sphere and highlight with no
    // features.
    switch (k) {
        case 0: {  // in love
            fill(p, heartPath(QRectF(8, 9.5, 7, 6.5)), QColor(200, 20, 60));
            fill(p, heartPath(QRectF(17, 9.5, 7, 6.5)), QColor(200, 20, 60));
            openGrin(6.5, 4.5, false, false);
            break;
        }
        case 1:  // laughing
            closedEye({11.5, 14}, true);
            closedEye({20.5, 14}, true);
            openGrin(7, 5.5, true, false);
            break;
        case 2:  // classic smile
            eyeDots(p, 2.0);
            smile(7.5, 5.5, 18);
            break;
        case 3: {  // wink with tongue
            fill(p, ellipse({11.5, 13}, 1.9, 2.4), inkc);
            stroke(p, arc({20.5, 13.5}, 2.8, 1.2, 0, 180), inkc, 1.5);
            stroke(p, arc({16, 18.5}, 6.5, 3.2, 200, 140), inkc, 1.5);
            QPainterPath t = roundedRect(QRectF(16.8, 20.6, 4.2, 5), 2);
            fill(p, t, QColor(235, 90, 110));
            stroke(p, t, inkc, 0.9);
            break;
        }
        case 4: {  // cool, sunglasses
            // The two lenses are united and a bridge rectangle is added. simplified merges the
            // overlapping subpaths so the glasses fill as one solid shape.
            QPainterPath g = roundedRect(QRectF(7, 10.5, 8, 5.5), 2.2)
                                 .united(roundedRect(QRectF(17, 10.5, 8, 5.5), 2.2));
            g.addRect(QRectF(14, 11.3, 4, 1.3));
            fill(p, g.simplified(), QColor(30, 30, 42));
            fill(p, ellipse({10, 12.3}, 1.6, 0.8), QColor(255, 255, 255, 170));
            fill(p, ellipse({20, 12.3}, 1.6, 0.8), QColor(255, 255, 255, 170));
            stroke(p, arc({17.5, 19.5}, 5.5, 3.6, 210, 120), inkc, 1.6);
            break;
        }
        case 5: {  // delighted, big eyes
            // Each eye is a white, then a pupil shifted 0.3 right and 0.6 down, then a catchlight
            // up and to the right, drawn in that order so each covers the last.
            for (double x : {11.2, 20.8}) {
                fill(p, ellipse({x, 12.8}, 3.1, 3.8), QColor(255, 255, 255));
                fill(p, ellipse({x + 0.3, 13.4}, 2.0, 2.5), inkc);
                fill(p, ellipse({x + 1.0, 12.3}, 0.8, 0.8), QColor(255, 255, 255));
            }
            fill(p, ellipse({16, 22.2}, 2.6, 2.3), mouthRed);
            stroke(p, ellipse({16, 22.2}, 2.6, 2.3), inkc, 1.0);
            break;
        }
        case 6: {  // star eyes
            fill(p, starPath({11.3, 13}, 3.8, 1.7, 5), QColor(255, 230, 60));
            stroke(p, starPath({11.3, 13}, 3.8, 1.7, 5), inkc, 0.8);
            fill(p, starPath({20.7, 13}, 3.8, 1.7, 5), QColor(255, 230, 60));
            stroke(p, starPath({20.7, 13}, 3.8, 1.7, 5), inkc, 0.8);
            openGrin(7.5, 4.5, false, true);
            break;
        }
        case 7: {  // content, blushing
            closedEye({11.5, 12.5}, false);
            closedEye({20.5, 12.5}, false);
            fill(p, ellipse({8.5, 18}, 2.6, 1.6), QColor(255, 120, 160, 170));
            fill(p, ellipse({23.5, 18}, 2.6, 1.6), QColor(255, 120, 160, 170));
            smile(4.5, 3.2, 19.5);
            break;
        }
        case 8: {  // kiss
            stroke(p, arc({11.5, 13}, 2.6, 1.2, 0, 180), inkc, 1.5);
            fill(p, ellipse({20.5, 13}, 1.9, 2.4), inkc);
            fill(p, heartPath(QRectF(13.2, 19, 5.6, 5)), QColor(205, 20, 60));
            fill(p, heartPath(QRectF(22, 18, 5, 4.5)), QColor(230, 40, 80));
            break;
        }
        case 9: {  // roaring laugh, squeezed eyes
            // Two chevrons pointing in toward the nose stand for tightly squeezed eyes.
            QPainterPath l, r;
            l.moveTo(9, 10.5);
            l.lineTo(13.5, 13);
            l.lineTo(9, 15.5);
            r.moveTo(23, 10.5);
            r.lineTo(18.5, 13);
            r.lineTo(23, 15.5);
            stroke(p, l, inkc, 1.6);
            stroke(p, r, inkc, 1.6);
            openGrin(8.5, 6, true, true);
            break;
        }
        case 10: {  // round glasses, toothy smile
            stroke(p, ellipse({11.3, 13}, 3.4, 3.4), QColor(40, 30, 20), 1.3);
            stroke(p, ellipse({20.7, 13}, 3.4, 3.4), QColor(40, 30, 20), 1.3);
            stroke(p, arc({16, 13.5}, 1.6, 1.0, 20, 140), QColor(40, 30, 20), 1.1);
            fill(p, ellipse({11.3, 13.3}, 1.4, 1.6), inkc);
            fill(p, ellipse({20.7, 13.3}, 1.4, 1.6), inkc);
            openGrin(6, 3.5, false, true);
            break;
        }
        case 11: {  // sleepy cat smile
            stroke(p, arc({11.5, 12.5}, 2.8, 1.6, 200, 140), inkc, 1.5);
            stroke(p, arc({20.5, 12.5}, 2.8, 1.6, 200, 140), inkc, 1.5);
            stroke(p, arc({13.7, 19}, 2.3, 2.0, 180, 180), inkc, 1.5);
            stroke(p, arc({18.3, 19}, 2.3, 2.0, 180, 180), inkc, 1.5);
            fill(p, ellipse({25, 8.5}, 1.2, 1.2), QColor(255, 255, 255, 200));
            break;
        }
    }
    // The highlight goes on after the features, so glasses, hearts and mouths all pick up the same
    // gloss.
    specular(p, {10.5, 7.5}, 4.5, 2.6, 150);
}

// ---- 3: crazy wobbly creatures ---------------------------------------------
QPainterPath wobble(QPointF c, double r, int lobes, double amp, double phase) {
    // Samples 97 points around a circle; the last repeats the first at t = 2π. With lobes above 0
    // the radius is r·(1 − amp + amp·|cos(lobes·t/2 + phase)|^0.6). |cos| has period π, so t gets
    // one bump every 2π/lobes, giving lobes bumps in all. Each bump peaks at r and dips to r·(1 −
    // amp): lobes 5 with amp 0.28 swings between 14.6 and about 10.5. The 0.6 power widens the
    // crests and narrows the dips, and lobes 0 gives a plain circle.
    QPainterPath path;
    const int n = 96;
    for (int i = 0; i <= n; ++i) {
        const double t = 2 * M_PI * i / n;
        double rr = r;
        if (lobes > 0)
            rr = r * (1.0 - amp + amp * std::pow(std::abs(std::cos(lobes * t / 2 + phase)), 0.6));
        const QPointF pt(c.x() + rr * std::cos(t), c.y() + rr * std::sin(t));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// The pupil has half the eye's radius and is pushed along look by 0.45r. With r 6 and look (0.6,
// 0.5) it shifts about 2.1, so its far edge reaches about 5.1 and stays inside the white. A look
// longer than about 1.1 would carry it past the rim.
void googly(QPainter& p, QPointF c, double r, QPointF look) {
    fill(p, ellipse(c, r, r), QColor(255, 255, 250));
    stroke(p, ellipse(c, r, r), ink(), 0.8);
    fill(p, ellipse(c + look * r * 0.45, r * 0.5, r * 0.5), ink());
}

void crazy(QPainter& p, int k) {
    const QColor base = kindColour(k);
    // Per-kind recipe. lobes and amp go to wobble. eyes picks one, two or three googly eyes, with
    // any value other than 1 or 2 giving three. mouth picks one of four mouths, with 3 and above
    // taking the default.
    struct Look {
        int lobes;
        double amp;
        int eyes;
        int mouth;
    };
    static const std::array<Look, 12> looks = {{
        {5, 0.28, 2, 0},
        {8, 0.22, 1, 1},
        {12, 0.16, 3, 2},
        {3, 0.22, 2, 3},
        {6, 0.30, 1, 0},
        {0, 0.0, 3, 1},
        {4, 0.18, 2, 2},
        {10, 0.26, 2, 1},
        {7, 0.16, 1, 3},
        {9, 0.32, 3, 0},
        {2, 0.18, 1, 2},
        {14, 0.22, 2, 3},
    }};
    // looks has twelve entries indexed without a check, so k must lie in 0..11.
    const Look& s = looks[static_cast<std::size_t>(k)];
    // The phase k·0.7 turns the bumps differently for each kind, so kinds with similar lobe counts
    // still get different outlines.
    const QPainterPath body = wobble({16, 16.5}, 14.6, s.lobes, s.amp, k * 0.7);
    shadedBall(p, body, base, 0.5);
    stroke(p, body, darker(base, 0.6), 0.9);
    // Eyes: one, two unequal, or three.
    if (s.eyes == 1) {
        googly(p, {16, 13}, 6, QPointF(0.6, 0.5));
    } else if (s.eyes == 2) {
        googly(p, {10.8, 12.8}, 4.4, QPointF(0.7, 0.3));
        googly(p, {21.2, 13.5}, 3.2, QPointF(-0.8, -0.4));
    } else {
        googly(p, {9.8, 13.5}, 3.4, QPointF(0.2, 0.9));
        googly(p, {16, 9.6}, 3.0, QPointF(0.9, 0.2));
        googly(p, {22.2, 13.5}, 3.4, QPointF(-0.7, -0.5));
    }
    const QColor mouth(120, 20, 40);
    switch (s.mouth) {
        case 0: {  // zigzag
            QPainterPath z;
            z.moveTo(9, 22);
            // Seven segments alternate between y 24.5 on odd steps and 21.5 on even ones, running
            // x from 11 to 23 after the start at (9, 22).
            for (int i = 1; i <= 7; ++i) z.lineTo(9 + i * 2.0, (i % 2) ? 24.5 : 21.5);
            stroke(p, z, ink(), 1.5);
            break;
        }
        case 1: {  // open howl
            fill(p, ellipse({16, 23}, 3.6, 3.2), mouth);
            stroke(p, ellipse({16, 23}, 3.6, 3.2), ink(), 1.0);
            break;
        }
        case 2: {  // buck teeth grin
            QPainterPath m;
            m.moveTo(9.5, 20.5);
            m.quadTo(16, 27.5, 22.5, 20.5);
            m.closeSubpath();
            fill(p, m, mouth);
            stroke(p, m, ink(), 1.0);
            fill(p, QPainterPath(roundedRect(QRectF(13.2, 20.8, 2.6, 2.8), 0.4)),
                 QColor(255, 255, 245));
            fill(p, QPainterPath(roundedRect(QRectF(16.2, 20.8, 2.6, 2.8), 0.4)),
                 QColor(255, 255, 245));
            break;
        }
        default: {  // wavy, tongue out sideways
            QPainterPath w;
            w.moveTo(9, 22);
            w.cubicTo(12, 19.5, 14, 25, 16.5, 22);
            w.cubicTo(19, 19.5, 21, 25, 23.5, 22);
            stroke(p, w, ink(), 1.5);
            QPainterPath t = roundedRect(QRectF(18.5, 22.2, 3.6, 4.4), 1.8);
            fill(p, t, QColor(240, 90, 120));
            stroke(p, t, ink(), 0.8);
            break;
        }
    }
    specular(p, {9.5, 7.5}, 3.5, 2.0, 140);
}

// ---- 4: numbered key caps ---------------------------------------------------
void numbers(QPainter& p, int k) {
    const QColor base = kindColour(k);
    const QRectF r(1, 1, 30, 30);
    // The side gradient covers the whole 30-unit tile. The face is drawn smaller and higher, with
    // its bottom at 26.4 against the tile's 31, leaving a thicker dark lip at the bottom like a
    // key cap.
    QLinearGradient side(r.topLeft(), r.bottomLeft());
    side.setColorAt(0, darker(base, 0.15));
    side.setColorAt(1, darker(base, 0.55));
    fill(p, roundedRect(r, 6), side);
    const QRectF top(3.2, 2.2, 25.6, 24.2);
    QLinearGradient face(top.topLeft(), top.bottomRight());
    face.setColorAt(0, lighter(base, 0.3));
    face.setColorAt(1, base);
    fill(p, roundedRect(top, 5), face);
    QFont f("DejaVu Sans");
    f.setBold(true);
    f.setPixelSize(64);
    // Labels run from 1 to 12. One digit gets an 11-wide box and two digits a 19-wide box, both
    // centred on x 16: k 9 shows 10 in a box from 6.5 to 25.5.
    const QString text = QString::number(k + 1);
    const double w = text.size() == 1 ? 11 : 19;
    const QPainterPath digits = textPath(text, f, QRectF(16 - w / 2, 6.8, w, 15));
    const bool light = luma(base) > 0.62;
    fill(p, digits.translated(0.7, 0.9), QColor(0, 0, 0, 90));
    fill(p, digits, light ? darker(base, 0.8) : QColor(255, 255, 255));
}

// ---- 5: glossy balls with patterns ------------------------------------------
// At 1x the dark rim a small picture gets from its smoothed edge helps tell
// the cubes of a set apart; drawn larger the rim is a thinner share of the
// picture, so `large` pictures take a few colours a little further apart.
void balls(QPainter& p, int k, bool large) {
    // The slate ball leans to blue, away from the white ball's grey half.
    const QColor base = large && k == 11 ? QColor(0x56, 0x68, 0x8C) : kindColour(k);
    const QPointF c(16, 16);
    const double r = 14.6;
    QPainterPath ball = ellipse(c, r, r);
    fill(p, ball, base);
    const bool light = luma(base) > 0.62;
    // The pattern colour is darkened on light balls and lightened on dark ones by fixed amounts,
    // so it contrasts with either.
    const QColor pat = light ? darker(base, 0.55) : lighter(base, 0.85);
    // The ball stays the clip until the restore below, so every pattern may overrun the circle.
    // The bands span the full 32 units, and the swirl grows to radius 15.8, beyond the 14.6 ball.
    p.save();
    p.setClipPath(ball);
    QPainterPath pp;
    switch (k) {
        case 0:
            pp.addRect(QRectF(0, 7, 32, 4));
            pp.addRect(QRectF(0, 21, 32, 4));
            break;  // two bands
        case 1:
            pp.addRect(QRectF(0, 11.5, 32, 9));
            break;  // band
        case 2:
            // Three vertical stripes, 4 wide, at x 5, 14 and 23.
            for (int i = 0; i < 3; ++i) pp.addRect(QRectF(5 + i * 9, 0, 4, 32));
            break;
        case 3:
            // A 3 by 3 grid of dots 8.5 apart starting at 7.5, which puts the middle dot on the
            // centre (16, 16).
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    pp.addEllipse(QPointF(7.5 + i * 8.5, 7.5 + j * 8.5), 2.4, 2.4);
            break;
        case 4:
            pp = starPath(c, 9.5, 4.0, 5);
            break;
        case 5:
            // A ring made of a disc of radius 10 minus a disc of radius 6.
            pp.addEllipse(c, 10, 10);
            {
                QPainterPath h;
                h.addEllipse(c, 6, 6);
                pp = pp.subtracted(h);
            }
            break;
        case 6:
            pp = QPainterPath(roundedRect(QRectF(0, 13, 32, 6), 0))
                     .united(roundedRect(QRectF(13, 0, 6, 32), 0));
            break;
        case 7:
            // Five bars, 5 wide and 80 long, each rotated 40 degrees about a point on y 16. The
            // points lie 9 apart from x −2 to 34, and only the parts inside the ball show.
            for (int i = -2; i < 3; ++i) {
                QPainterPath b;
                b.addRect(QRectF(-3, -40, 5, 80));
                QTransform t;
                t.translate(16 + i * 9, 16);
                t.rotate(40);
                pp.addPath(t.map(b));
            }
            break;
        case 8:
            // Checkerboard of 8-unit squares; (i + j) even keeps 8 of the 16 cells, starting with
            // the top-left one.
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    if ((i + j) % 2 == 0) pp.addRect(QRectF(i * 8, j * 8, 8, 8));
            break;
        case 9:
            pp.addRect(QRectF(0, 16, 32, 16));
            break;  // two-tone
        case 10: {  // swirl
            QPainterPath s;
            // A spiral of 61 points, turning 0.22 radians per step, with radius 0.6 + 1.15t. It is
            // then stroked 2.6 wide into an outline, so it takes the same fill as the other
            // patterns.
            for (int i = 0; i <= 60; ++i) {
                const double t = i * 0.22, rr = 0.6 + t * 1.15;
                const QPointF q(16 + rr * std::cos(t), 16 + rr * std::sin(t));
                if (i == 0)
                    s.moveTo(q);
                else
                    s.lineTo(q);
            }
            QPainterPathStroker st;
            st.setWidth(2.6);
            st.setCapStyle(Qt::RoundCap);
            pp = st.createStroke(s);
            break;
        }
        default:
            pp = heartPath(QRectF(8.5, 9, 15, 14));
            break;
    }
    fill(p, pp, pat);
    // Shading over the pattern keeps it on the sphere.
    QRadialGradient shade(c, r, c + QPointF(-r * 0.35, -r * 0.4));
    shade.setColorAt(0.0, QColor(255, 255, 255, 110));
    shade.setColorAt(0.45, QColor(255, 255, 255, 0));
    shade.setColorAt(0.8, QColor(0, 0, 0, 60));
    shade.setColorAt(1.0, QColor(0, 0, 0, 150));
    fill(p, ball, shade);
    p.restore();
    // The highlight is drawn after the restore, free of the clip, at 5 left of and 6 above the
    // centre.
    specular(p, c + QPointF(-5, -6), 4.5, 3.2, 235);
}

// ---- 6: funny animal heads ---------------------------------------------------
void animalEyes(QPainter& p, double y, double dx = 4.6, double r = 2.1) {
    for (double x : {16 - dx, 16 + dx}) {
        fill(p, ellipse({x, y}, r, r * 1.2), ink());
        fill(p, ellipse({x + r * 0.35, y - r * 0.45}, r * 0.4, r * 0.4), QColor(255, 255, 255));
    }
}

// In most cases ears are drawn before the head, so the shaded head covers their inner ends. Eyes,
// noses and whiskers come after the head.
void funny(QPainter& p, int k) {
    const QColor base = kindColour(k);
    const QColor inner(255, 170, 185);
    switch (k) {
        case 0: {  // fox
            fill(p, polygon({{4, 13}, {5, 1.5}, {13, 8}}), darker(base, 0.1));
            fill(p, polygon({{28, 13}, {27, 1.5}, {19, 8}}), darker(base, 0.1));
            fill(p, polygon({{6.5, 10}, {6.8, 4.5}, {11, 8.3}}), ink());
            fill(p, polygon({{25.5, 10}, {25.2, 4.5}, {21, 8.3}}), ink());
            // The head is two mirrored cubic halves that meet at the chin point (16, 30). The
            // cheek patch reuses that lower outline, so the white muzzle follows the chin exactly.
            QPainterPath head;
            head.moveTo(2, 14);
            head.cubicTo(3, 5, 29, 5, 30, 14);
            head.cubicTo(29, 21, 20, 28, 16, 30);
            head.cubicTo(12, 28, 3, 21, 2, 14);
            shadedBall(p, head, base);
            QPainterPath cheeks;
            cheeks.moveTo(3, 15);
            cheeks.cubicTo(8, 15, 12, 19, 16, 18);
            cheeks.cubicTo(20, 19, 24, 15, 29, 15);
            cheeks.cubicTo(27, 22, 20, 28, 16, 30);
            cheeks.cubicTo(12, 28, 5, 22, 3, 15);
            fill(p, cheeks, QColor(252, 248, 240));
            animalEyes(p, 13.5, 5.2, 1.9);
            fill(p, ellipse({16, 26.5}, 2.4, 1.7), ink());
            break;
        }
        case 1: {  // tabby cat
            fill(p, polygon({{3, 14}, {4.5, 2}, {14, 7}}), base);
            fill(p, polygon({{29, 14}, {27.5, 2}, {18, 7}}), base);
            fill(p, polygon({{5.5, 11}, {6.2, 5}, {11, 7.8}}), inner);
            fill(p, polygon({{26.5, 11}, {25.8, 5}, {21, 7.8}}), inner);
            QPainterPath head = ellipse({16, 18}, 14, 12.2);
            shadedBall(p, head, base);
            // The stripes and side markings are clipped to the head, so their triangles can begin
            // outside it without showing past the edge.
            p.save();
            p.setClipPath(head);
            for (int i = -1; i <= 1; ++i)
                fill(
                    p,
                    polygon(
                        {{16.0 + i * 4 - 1.2, 5.5}, {16.0 + i * 4 + 1.2, 5.5}, {16.0 + i * 4, 11}}),
                    darker(base, 0.45));
            fill(p, polygon({{2, 17}, {8, 18}, {2, 19.5}}), darker(base, 0.45));
            fill(p, polygon({{30, 17}, {24, 18}, {30, 19.5}}), darker(base, 0.45));
            p.restore();
            // Slit-pupil eyes: a yellow-green disc with a narrow 0.9-wide black ellipse over it.
            for (double x : {10.8, 21.2}) {
                fill(p, ellipse({x, 15.5}, 2.6, 2.8), QColor(200, 240, 90));
                fill(p, ellipse({x, 15.5}, 0.9, 2.5), ink());
            }
            fill(p, polygon({{14.3, 20}, {17.7, 20}, {16, 22}}), QColor(230, 90, 120));
            stroke(p, arc({14.3, 22}, 1.7, 1.6, 180, 180), ink(), 1.0);
            stroke(p, arc({17.7, 22}, 1.7, 1.6, 180, 180), ink(), 1.0);
            // Whiskers, two lines on each side, run from 5 to 13.5 units off the centre line, one
            // fanning up and one down.
            for (int s : {-1, 1}) {
                QPainterPath w;
                w.moveTo(16 + s * 5, 21);
                w.lineTo(16 + s * 13.5, 19.5);
                w.moveTo(16 + s * 5, 22.5);
                w.lineTo(16 + s * 13.5, 23.5);
                stroke(p, w, QColor(255, 255, 255, 220), 0.7);
            }
            break;
        }
        case 2: {  // chick
            QPainterPath body = ellipse({16, 17.5}, 14, 13.5);
            shadedBall(p, body, base);
            QPainterPath tuft;
            tuft.moveTo(14, 5);
            tuft.cubicTo(12, 1, 15, 0.5, 16, 4.5);
            tuft.cubicTo(17, 0.5, 21, 1, 18, 5);
            fill(p, tuft, darker(base, 0.1));
            animalEyes(p, 14.5, 5, 2.1);
            fill(p, polygon({{12.5, 19}, {19.5, 19}, {16, 24.5}}), QColor(245, 120, 20));
            fill(p, polygon({{12.5, 19}, {19.5, 19}, {16, 20.8}}), QColor(255, 170, 60));
            fill(p, ellipse({7.5, 20}, 2.4, 1.5), QColor(255, 120, 120, 150));
            fill(p, ellipse({24.5, 20}, 2.4, 1.5), QColor(255, 120, 120, 150));
            break;
        }
        case 3: {  // frog
            // The eye bumps are separate discs united with the face, so one shaded fill treats
            // them as a single body.
            QPainterPath head = ellipse({16, 19}, 15, 11.5)
                                    .united(ellipse({9, 10}, 6, 6))
                                    .united(ellipse({23, 10}, 6, 6));
            shadedBall(p, head, base, 0.4);
            for (double x : {9.0, 23.0}) {
                fill(p, ellipse({x, 10}, 4.2, 4.2), QColor(255, 255, 245));
                fill(p, ellipse({x + 0.6, 10.5}, 2.2, 2.6), ink());
            }
            QPainterPath m;
            m.moveTo(5, 20);
            m.quadTo(16, 29, 27, 20);
            stroke(p, m, darker(base, 0.7), 1.6);
            fill(p, ellipse({13.5, 17}, 0.8, 0.6), darker(base, 0.7));
            fill(p, ellipse({18.5, 17}, 0.8, 0.6), darker(base, 0.7));
            fill(p, ellipse({7, 22}, 2.2, 1.4), QColor(255, 140, 150, 140));
            fill(p, ellipse({25, 22}, 2.2, 1.4), QColor(255, 140, 150, 140));
            break;
        }
        case 4: {  // owl
            fill(p, polygon({{3, 9}, {5, 0.5}, {12, 6}}), darker(base, 0.2));
            fill(p, polygon({{29, 9}, {27, 0.5}, {20, 6}}), darker(base, 0.2));
            // A 28 by 27 rectangle with corner radius 12 comes out nearly oval, but with flatter
            // sides than an ellipse.
            QPainterPath head = roundedRect(QRectF(2, 4, 28, 27), 12);
            shadedBall(p, head, base);
            for (double x : {10.2, 21.8}) {
                fill(p, ellipse({x, 14}, 5.6, 5.6), QColor(250, 245, 225));
                fill(p, ellipse({x, 14}, 3.4, 3.4), QColor(250, 180, 20));
                fill(p, ellipse({x, 14}, 2.0, 2.0), ink());
                fill(p, ellipse({x + 0.8, 13.2}, 0.7, 0.7), QColor(255, 255, 255));
            }
            fill(p, polygon({{14, 19}, {18, 19}, {16, 24}}), QColor(250, 170, 30));
            QPainterPath belly;
            for (int i = 0; i < 3; ++i) belly.addPath(arc({12.0 + i * 4, 27}, 1.8, 1.4, 180, 180));
            stroke(p, belly, lighter(base, 0.5), 1.0);
            break;
        }
        case 5: {  // penguin
            QPainterPath head = ellipse({16, 16.5}, 14, 14.5);
            shadedBall(p, head, base, 0.35);
            // The white mask is two tall ellipses around the eyes united with a wide one below
            // them, so it forms one shape.
            QPainterPath mask = ellipse({11.5, 17}, 6, 8)
                                    .united(ellipse({20.5, 17}, 6, 8))
                                    .united(ellipse({16, 23}, 8, 6.5));
            fill(p, mask, QColor(252, 252, 250));
            animalEyes(p, 15.5, 4.6, 1.8);
            fill(p, polygon({{12.5, 20}, {19.5, 20}, {16, 24}}), QColor(255, 150, 30));
            fill(p, ellipse({8, 22}, 2, 1.3), QColor(255, 130, 160, 150));
            fill(p, ellipse({24, 22}, 2, 1.3), QColor(255, 130, 160, 150));
            break;
        }
        case 6: {  // elephant
            fill(p, ellipse({6.5, 15}, 6.5, 9.5), darker(base, 0.15));
            fill(p, ellipse({25.5, 15}, 6.5, 9.5), darker(base, 0.15));
            // The inner ear is mixed halfway between the base and the pink used for other animals'
            // inner ears.
            fill(p, ellipse({6.5, 15}, 4, 6.5), mix(base, inner, 0.5));
            fill(p, ellipse({25.5, 15}, 4, 6.5), mix(base, inner, 0.5));
            QPainterPath head = ellipse({16, 14}, 10, 10.5);
            QPainterPath trunk;
            trunk.moveTo(13, 18);
            trunk.cubicTo(12.5, 25, 14, 29, 19, 30.5);
            trunk.lineTo(20, 27.5);
            trunk.cubicTo(17.5, 26.5, 19, 23, 19, 18);
            // Uniting the trunk with the head lets one shaded fill cover both without a seam.
            head = head.united(trunk);
            shadedBall(p, head, base, 0.45);
            stroke(p, arc({16, 25}, 2.5, 0.6, 180, 180), darker(base, 0.4), 0.7);
            animalEyes(p, 12.5, 4, 1.7);
            break;
        }
        case 7: {  // bat
            // Both ears are united into one path so a single fill draws them.
            QPainterPath ears =
                polygon({{3, 1}, {13, 8}, {6, 14}}).united(polygon({{29, 1}, {19, 8}, {26, 14}}));
            fill(p, ears, darker(base, 0.2));
            fill(p, polygon({{5.5, 4.5}, {11, 8.5}, {7, 11.5}}), inner);
            fill(p, polygon({{26.5, 4.5}, {21, 8.5}, {25, 11.5}}), inner);
            QPainterPath head = ellipse({16, 18}, 12.5, 12);
            shadedBall(p, head, base);
            for (double x : {11.5, 20.5}) {
                fill(p, ellipse({x, 16}, 3, 3.2), QColor(255, 250, 120));
                fill(p, ellipse({x, 16.3}, 1.6, 2), ink());
            }
            stroke(p, arc({16, 22}, 4, 2, 200, 140), ink(), 1.2);
            fill(p, polygon({{13.2, 23.6}, {14.8, 23.8}, {14, 26}}), QColor(255, 255, 255));
            fill(p, polygon({{17.2, 23.8}, {18.8, 23.6}, {18, 26}}), QColor(255, 255, 255));
            break;
        }
        case 8: {  // pig
            QPainterPath head = ellipse({16, 17}, 14.5, 13);
            fill(p, polygon({{3, 10}, {6, 1.5}, {12, 7}}), darker(base, 0.15));
            fill(p, polygon({{29, 10}, {26, 1.5}, {20, 7}}), darker(base, 0.15));
            shadedBall(p, head, base);
            animalEyes(p, 13, 5.5, 1.7);
            fill(p, ellipse({16, 20.5}, 6, 4.4), lighter(base, 0.35));
            stroke(p, ellipse({16, 20.5}, 6, 4.4), darker(base, 0.35), 0.9);
            fill(p, ellipse({13.8, 20.5}, 1.2, 1.8), darker(base, 0.65));
            fill(p, ellipse({18.2, 20.5}, 1.2, 1.8), darker(base, 0.65));
            break;
        }
        case 9: {  // rabbit
            for (double x : {10.0, 22.0}) {
                fill(p, ellipse({x, 8}, 3.8, 8.5), lighter(base, 0.1));
                fill(p, ellipse({x, 8.5}, 1.8, 6.2), inner);
            }
            QPainterPath head = ellipse({16, 21}, 13, 10.5);
            shadedBall(p, head, base, 0.3);
            animalEyes(p, 19.5, 5, 1.8);
            fill(p, polygon({{14.5, 23}, {17.5, 23}, {16, 24.8}}), QColor(240, 110, 140));
            stroke(p,
                   arc({14.6, 26}, 1.4, 1.3, 180, 180).united(arc({17.4, 26}, 1.4, 1.3, 180, 180)),
                   ink(), 0.9);
            fill(p, roundedRect(QRectF(14.6, 26.3, 2.8, 2.4), 0.4), QColor(255, 255, 255));
            fill(p, ellipse({7.5, 24}, 2.2, 1.3), QColor(255, 140, 170, 160));
            fill(p, ellipse({24.5, 24}, 2.2, 1.3), QColor(255, 140, 170, 160));
            break;
        }
        case 10: {  // bear
            fill(p, ellipse({6, 7}, 5, 5), base);
            fill(p, ellipse({26, 7}, 5, 5), base);
            fill(p, ellipse({6, 7}, 2.6, 2.6), lighter(base, 0.35));
            fill(p, ellipse({26, 7}, 2.6, 2.6), lighter(base, 0.35));
            QPainterPath head = ellipse({16, 17.5}, 14, 13);
            shadedBall(p, head, base);
            fill(p, ellipse({16, 22}, 6.5, 5), lighter(base, 0.5));
            animalEyes(p, 14.5, 5.2, 1.8);
            fill(p, ellipse({16, 19.8}, 2.6, 1.8), ink());
            stroke(p,
                   arc({14.4, 23}, 1.6, 1.4, 180, 180).united(arc({17.6, 23}, 1.6, 1.4, 180, 180)),
                   ink(), 0.9);
            break;
        }
        default: {  // mouse
            for (double x : {6.0, 26.0}) {
                fill(p, ellipse({x, 9}, 6.2, 6.2), lighter(base, 0.1));
                fill(p, ellipse({x, 9}, 4, 4), inner);
            }
            QPainterPath head = ellipse({16, 19.5}, 11.5, 11);
            shadedBall(p, head, base, 0.45);
            animalEyes(p, 17.5, 4.2, 1.7);
            fill(p, ellipse({16, 25}, 1.9, 1.5), QColor(240, 110, 140));
            for (int s : {-1, 1}) {
                QPainterPath w;
                w.moveTo(16 + s * 3, 25);
                w.lineTo(16 + s * 12, 23);
                w.moveTo(16 + s * 3, 26);
                w.lineTo(16 + s * 12, 27.5);
                stroke(p, w, QColor(240, 240, 240, 220), 0.6);
            }
            break;
        }
    }
}

// ---- 7: terrible monsters ---------------------------------------------------
void fangs(QPainter& p, double y, double dx, double len) {
    // Two downward triangles, 2.6 wide, mirrored at 16 ± dx; they start at y and point len lower.
    fill(p, polygon({{16 - dx - 1.3, y}, {16 - dx + 1.3, y}, {16 - dx, y + len}}),
         QColor(255, 255, 245));
    fill(p, polygon({{16 + dx - 1.3, y}, {16 + dx + 1.3, y}, {16 + dx, y + len}}),
         QColor(255, 255, 245));
}

void angryEyes(QPainter& p, double y, const QColor& glow) {
    // Slanted quadrilaterals that are higher at the outer ends and dip toward the nose, mirrored
    // about x 16, giving a frown.
    fill(p, polygon({{8, y - 2}, {14, y}, {13, y + 2.6}, {8.5, y + 1.5}}), glow);
    fill(p, polygon({{24, y - 2}, {18, y}, {19, y + 2.6}, {23.5, y + 1.5}}), glow);
}

void terrible(QPainter& p, int k) {
    const QColor base = kindColour(k);
    const QColor glow(255, 235, 60);
    switch (k) {
        case 0: {  // devil
            fill(p, polygon({{5, 12}, {3, 0.5}, {11, 7}}), QColor(240, 230, 210));
            fill(p, polygon({{27, 12}, {29, 0.5}, {21, 7}}), QColor(240, 230, 210));
            QPainterPath head;
            head.moveTo(3, 12);
            head.cubicTo(4, 2, 28, 2, 29, 12);
            head.cubicTo(29, 22, 22, 28, 16, 31);
            head.cubicTo(10, 28, 3, 22, 3, 12);
            shadedBall(p, head, base);
            angryEyes(p, 13, glow);
            QPainterPath m;
            m.moveTo(8, 19);
            m.quadTo(16, 27, 24, 19);
            m.quadTo(16, 23, 8, 19);
            fill(p, m, ink());
            fangs(p, 20.6, 4, 2.8);
            break;
        }
        case 1: {  // lantern pumpkin
            fill(p, roundedRect(QRectF(14.5, 1, 3.5, 6), 1), QColor(60, 120, 40));
            QPainterPath pk = ellipse({16, 18}, 14.5, 12.5);
            shadedBall(p, pk, base, 0.35);
            p.save();
            p.setClipPath(pk);
            // Two arcs on one 5 by 12.5 ellipse, the left half from 90 degrees and the right half
            // from 270. They are stroked inside the pumpkin clip to suggest ribs.
            stroke(p, arc({16, 18}, 5, 12.5, 90, 180).united(arc({16, 18}, 5, 12.5, 270, 180)),
                   darker(base, 0.35), 1.0);
            p.restore();
            fill(p, polygon({{7, 16}, {10, 11}, {13, 16}}), QColor(255, 230, 90));
            fill(p, polygon({{19, 16}, {22, 11}, {25, 16}}), QColor(255, 230, 90));
            QPainterPath m;
            m.moveTo(6, 20);
            m.lineTo(9, 22);
            m.lineTo(11, 20);
            m.lineTo(13.5, 22.5);
            m.lineTo(16, 20.5);
            m.lineTo(18.5, 22.5);
            m.lineTo(21, 20);
            m.lineTo(23, 22);
            m.lineTo(26, 20);
            // The jagged top edge runs left to right, then a quadratic back to the start forms the
            // curved bottom of the grin. Filling closes the path.
            m.quadTo(16, 32, 6, 20);
            fill(p, m, QColor(255, 220, 70));
            break;
        }
        case 2: {  // cyclops
            fill(p, polygon({{9, 6}, {7, 0.5}, {13, 4}}), QColor(230, 220, 200));
            fill(p, polygon({{23, 6}, {25, 0.5}, {19, 4}}), QColor(230, 220, 200));
            QPainterPath head = roundedRect(QRectF(2, 3, 28, 28), 11);
            shadedBall(p, head, base);
            fill(p, ellipse({16, 13}, 7.5, 7), QColor(255, 255, 250));
            fill(p, ellipse({16, 13.5}, 4, 4), QColor(200, 30, 30));
            fill(p, ellipse({16, 13.5}, 2, 2.4), ink());
            stroke(p, arc({16, 13}, 7.5, 7, 20, 140), darker(base, 0.5), 1.4);
            fill(p, roundedRect(QRectF(7, 22, 18, 6), 2), ink());
            // Four triangular teeth, 4 wide, spaced 4.4 apart, hanging from the top of the dark
            // mouth.
            for (int i = 0; i < 4; ++i)
                fill(p,
                     polygon({{8.0 + i * 4.4, 22}, {12.0 + i * 4.4, 22}, {10.0 + i * 4.4, 25.5}}),
                     QColor(255, 255, 240));
            break;
        }
        case 3: {  // zombie
            QPainterPath head = roundedRect(QRectF(3, 2, 26, 29), 9);
            shadedBall(p, head, base, 0.25);
            // The ragged hairline polygon runs along the top of the head and back along y 1 to 6,
            // forming a jagged fringe over the upper edge.
            fill(p,
                 polygon({{3, 9},
                          {7, 2},
                          {12, 6},
                          {16, 1.5},
                          {21, 6},
                          {25, 2},
                          {29, 9},
                          {29, 6},
                          {25, 1},
                          {7, 1},
                          {3, 6}}),
                 darker(base, 0.6));
            fill(p, ellipse({10.5, 13}, 3.6, 3.6), QColor(250, 250, 230));
            fill(p, ellipse({10.5, 13.5}, 1.3, 1.3), ink());
            fill(p, ellipse({21.5, 14}, 2.6, 2.6), QColor(250, 250, 230));
            fill(p, ellipse({21.2, 14.4}, 0.9, 0.9), ink());
            QPainterPath scar;
            scar.moveTo(18, 5);
            scar.lineTo(25, 9);
            // Three short crossing ticks along the scar line, each offset 2.3 right and 1.3 down
            // from the last, like stitches.
            for (int i = 0; i < 3; ++i) {
                scar.moveTo(19.5 + i * 2.3, 4.8 + i * 1.3);
                scar.lineTo(18.5 + i * 2.3, 8.2 + i * 1.3);
            }
            stroke(p, scar, darker(base, 0.7), 0.9);
            QPainterPath m;
            m.moveTo(8, 23);
            m.lineTo(24, 21.5);
            for (int i = 0; i < 5; ++i) {
                m.moveTo(10 + i * 3.2, 21.0 - i * 0.3);
                m.lineTo(10 + i * 3.2, 25.0 - i * 0.3);
            }
            stroke(p, m, ink(), 1.2);
            break;
        }
        case 4: {  // bolted brute
            fill(p, roundedRect(QRectF(0.5, 17, 4, 5), 1), QColor(170, 170, 180));
            fill(p, roundedRect(QRectF(27.5, 17, 4, 5), 1), QColor(170, 170, 180));
            QPainterPath head = roundedRect(QRectF(3, 2, 26, 29), 3);
            shadedBall(p, head, base, 0.3);
            fill(p, roundedRect(QRectF(3, 2, 26, 7), 2), ink());
            fill(p, polygon({{3, 9}, {9, 9}, {7, 11}, {11, 9}, {29, 9}, {29, 8}, {3, 8}}), ink());
            fill(p, roundedRect(QRectF(7, 13, 7, 3.5), 1), QColor(250, 250, 230));
            fill(p, roundedRect(QRectF(18, 13, 7, 3.5), 1), QColor(250, 250, 230));
            fill(p, ellipse({11, 14.8}, 1.2, 1.2), ink());
            fill(p, ellipse({21, 14.8}, 1.2, 1.2), ink());
            stroke(p, arc({16, 27}, 6, 3, 20, 140), ink(), 1.6);
            break;
        }
        case 5: {  // ghost
            QPainterPath g;
            g.moveTo(4, 30);
            g.lineTo(4, 14);
            // Straight sides run from y 30 up to 14, a cubic dome joins them, and six quadratic
            // scallops lead back along the bottom. The fill closes the path.
            g.cubicTo(4, -1, 28, -1, 28, 14);
            g.lineTo(28, 30);
            g.quadTo(26, 26, 24, 30);
            g.quadTo(22, 26, 20, 30);
            g.quadTo(18, 26, 16, 30);
            g.quadTo(14, 26, 12, 30);
            g.quadTo(10, 26, 8, 30);
            g.quadTo(6, 26, 4, 30);
            shadedBall(p, g, base, 0.55);
            fill(p, ellipse({11.5, 12.5}, 2.8, 4.2), ink());
            fill(p, ellipse({20.5, 12.5}, 2.8, 4.2), ink());
            fill(p, ellipse({16, 21.5}, 3, 3.8), ink());
            break;
        }
        case 6: {  // horned beast
            fill(p, polygon({{4, 9}, {1, 1}, {10, 5}}), QColor(235, 225, 205));
            fill(p, polygon({{28, 9}, {31, 1}, {22, 5}}), QColor(235, 225, 205));
            QPainterPath head = ellipse({16, 17}, 14.5, 13.5);
            shadedBall(p, head, base);
            angryEyes(p, 11.5, QColor(255, 80, 80));
            QPainterPath m = roundedRect(QRectF(5.5, 17, 21, 10), 4);
            fill(p, m, QColor(90, 10, 20));
            // Five upper and five lower teeth, 4.1 wide, spanning the 21-wide mouth; the upper row
            // points down and the lower row points up.
            for (int i = 0; i < 5; ++i) {
                fill(p, polygon({{6.0 + i * 4.1, 17}, {10.1 + i * 4.1, 17}, {8.05 + i * 4.1, 21}}),
                     QColor(255, 255, 245));
                fill(p,
                     polygon({{6.0 + i * 4.1, 27}, {10.1 + i * 4.1, 27}, {8.05 + i * 4.1, 23.5}}),
                     QColor(255, 255, 245));
            }
            break;
        }
        case 7: {  // vampire
            QPainterPath collar =
                polygon({{1, 31}, {3, 16}, {9, 24}, {23, 24}, {29, 16}, {31, 31}});
            fill(p, collar, QColor(150, 20, 40));
            QPainterPath head = ellipse({16, 15.5}, 11, 13);
            // The vampire face uses a lightened base so the red eyes and dark hair stand out
            // against it.
            shadedBall(p, head, lighter(base, 0.55), 0.3);
            QPainterPath hair;
            hair.moveTo(4.5, 14);
            hair.cubicTo(4, 2, 28, 2, 27.5, 14);
            hair.lineTo(25, 9);
            hair.lineTo(16, 12);
            hair.lineTo(7, 9);
            hair.closeSubpath();
            fill(p, hair, darker(base, 0.6));
            angryEyes(p, 15.5, QColor(220, 30, 40));
            stroke(p, arc({16, 21}, 4.5, 1.8, 200, 140), ink(), 1.2);
            fangs(p, 22.3, 2.6, 3.2);
            break;
        }
        case 8: {  // bloodshot eye
            QPainterPath ball = ellipse({16, 16}, 14.5, 14.5);
            shadedBall(p, ball, QColor(250, 232, 236), 0.2);
            p.save();
            p.setClipPath(ball);
            QPainterPath veins;
            // Seven veins at angles of 0.3 + 0.9i radians, covering 0.3 to 5.7. Each starts at
            // radius 15, just outside the 14.5 ball where the clip hides it, and bends through
            // radius 10 toward radius 8. The iris drawn afterwards covers the ends.
            for (int i = 0; i < 7; ++i) {
                const double a = i * 0.9 + 0.3;
                QPointF s(16 + 15 * std::cos(a), 16 + 15 * std::sin(a));
                QPointF m(16 + 10 * std::cos(a + 0.25), 16 + 10 * std::sin(a + 0.25));
                veins.moveTo(s);
                veins.quadTo(m, QPointF(16 + 8 * std::cos(a - 0.1), 16 + 8 * std::sin(a - 0.1)));
            }
            stroke(p, veins, QColor(215, 30, 50), 0.9);
            p.restore();
            fill(p, ellipse({17, 16.5}, 7.5, 7.5), base);
            fill(p, ellipse({17, 16.5}, 3.5, 3.5), ink());
            specular(p, {19.5, 14}, 1.8, 1.8, 240);
            stroke(p, ball, darker(base, 0.3), 0.8);
            break;
        }
        case 9: {  // skull
            QPainterPath skull = ellipse({16, 13}, 13, 12);
            // A jaw rectangle is added to the cranium; simplified merges the overlap so the
            // shading treats it as one shape.
            skull.addRoundedRect(QRectF(8, 18, 16, 12), 3, 3);
            skull = skull.simplified();
            shadedBall(p, skull, base, 0.2);
            fill(p, ellipse({10.5, 14}, 3.9, 4.2), ink());
            fill(p, ellipse({21.5, 14}, 3.9, 4.2), ink());
            fill(p, polygon({{16, 18}, {14, 22}, {18, 22}}), ink());
            for (int i = 0; i < 4; ++i)
                fill(p, QPainterPath(roundedRect(QRectF(10.6 + i * 2.9, 25, 1.3, 4.5), 0.4)),
                     darker(base, 0.55));
            fill(p, ellipse({10.5, 14}, 1.1, 1.1), QColor(255, 60, 60));
            fill(p, ellipse({21.5, 14}, 1.1, 1.1), QColor(255, 60, 60));
            break;
        }
        case 10: {  // spider
            QPainterPath legs;
            // Eight legs, four on each side, each a quadratic from the centre line out to x 16 ±
            // 14.5. The body and head are drawn over their roots.
            for (int s : {-1, 1})
                for (int i = 0; i < 4; ++i) {
                    const double y = 10 + i * 4.2;
                    legs.moveTo(16, y + 4);
                    legs.quadTo(16 + s * 10, y - 5 + i * 1.5, 16 + s * 14.5, y + 3 + i * 1.2);
                }
            stroke(p, legs, darker(base, 0.3), 1.6);
            shadedBall(p, ellipse({16, 19}, 9, 10), base);
            shadedBall(p, ellipse({16, 9}, 5.5, 5), darker(base, 0.1));
            // Four red eyes in a row 2.1 apart, with the middle two raised 0.8 into an arc.
            for (int i = 0; i < 4; ++i)
                fill(p, ellipse({12.8 + i * 2.1, 8.5 + ((i == 1 || i == 2) ? -0.8 : 0)}, 0.9, 0.9),
                     QColor(255, 50, 50));
            fill(p, polygon({{16, 16}, {13, 21}, {16, 26}, {19, 21}}), QColor(230, 40, 40));
            break;
        }
        default: {  // mummy
            QPainterPath head = roundedRect(QRectF(3, 2, 26, 29), 10);
            shadedBall(p, head, mix(base, QColor(225, 210, 170), 0.45), 0.3);
            p.save();
            p.setClipPath(head);
            QPainterPath wraps;
            for (int i = 0; i < 9; ++i) {
                const double y = 3 + i * 3.5;
                wraps.moveTo(2, y + (i % 2) * 2);
                wraps.lineTo(30, y + ((i + 1) % 2) * 2);
            }
            stroke(p, wraps, darker(base, 0.3), 0.9);
            p.restore();
            fill(p, roundedRect(QRectF(5, 12, 22, 6), 2), QColor(40, 20, 30));
            fill(p, ellipse({11, 15}, 2.2, 2.2), glow);
            fill(p, ellipse({21, 15}, 2.2, 2.2), glow);
            fill(p, ellipse({11, 15}, 0.9, 0.9), ink());
            fill(p, ellipse({21, 15}, 0.9, 0.9), ink());
            break;
        }
    }
}

// ---- 8: New Year things -----------------------------------------------------
void newYear(QPainter& p, int k) {
    const QColor base = kindColour(k);
    const QColor gold(245, 200, 60);
    switch (k) {
        case 0: {  // bauble
            stroke(p, arc({16, 3}, 2, 2, 0, 360), gold, 1);
            fill(p, roundedRect(QRectF(12.5, 3.5, 7, 4.5), 1), QColor(200, 170, 70));
            // The cap and hanger come first; the sphere, whose top is at y 7, then covers the
            // cap's lower edge.
            glossySphere(p, {16, 19}, 12, base);
            QPainterPath band;
            band.addRect(QRectF(0, 17.5, 32, 3));
            p.save();
            // The band is a full-width strip clipped to the same 12-radius circle as the sphere,
            // so it wraps across the bauble only.
            p.setClipPath(ellipse({16, 19}, 12, 12));
            fill(p, band, QColor(250, 215, 90, 220));
            p.restore();
            break;
        }
        case 1: {  // candle
            fill(p, roundedRect(QRectF(10, 13, 12, 18), 2), QColor(0, 0, 0, 0));
            // The gradient runs horizontally across the candle's 10..22 width, lighter on the
            // left, to round the candle.
            QLinearGradient g(QPointF(10, 0), QPointF(22, 0));
            g.setColorAt(0, lighter(base, 0.3));
            g.setColorAt(1, darker(base, 0.35));
            fill(p, roundedRect(QRectF(10, 13, 12, 18), 2), g);
            fill(p, ellipse({13, 14}, 2, 3), lighter(base, 0.55));
            stroke(p, QPainterPath(QPointF(16, 13)).united(QPainterPath()), ink(), 1);
            QPainterPath wick;
            wick.moveTo(16, 13);
            wick.lineTo(16, 10.5);
            stroke(p, wick, ink(), 1.0);
            // The flame gradient is centred at (16, 8) in the lower part of the drop, going from
            // pale at the core to orange at radius 6.
            QPainterPath flame = dropPath(QRectF(12.5, 1, 7, 10.5));
            QRadialGradient fg(QPointF(16, 8), 6);
            fg.setColorAt(0, QColor(255, 255, 220));
            fg.setColorAt(0.5, QColor(255, 220, 60));
            fg.setColorAt(1, QColor(255, 120, 20));
            fill(p, flame, fg);
            break;
        }
        case 2: {  // star
            QPainterPath s = starPath({16, 17}, 15, 6.5, 5);
            QRadialGradient g(QPointF(14, 13), 16);
            g.setColorAt(0, lighter(base, 0.6));
            g.setColorAt(0.6, base);
            g.setColorAt(1, darker(base, 0.35));
            fill(p, s, g);
            stroke(p, s, darker(base, 0.45), 0.8);
            fill(p, starPath({16, 17}, 7, 3, 5), lighter(base, 0.55));
            break;
        }
        case 3: {  // holly
            // leaf builds one leaf pointing along +x from the origin, 15 long with notched sides.
            // It is then moved to (16, 17) and rotated by angle, and the vein uses the same
            // transform, so three calls give three leaves from one centre.
            auto leaf = [&](double angle) {
                QPainterPath l;
                l.moveTo(0, 0);
                l.cubicTo(3, -6, 10, -6, 14, -3.5);
                l.lineTo(12.5, -1.5);
                l.lineTo(15, 0);
                l.lineTo(12.5, 1.5);
                l.lineTo(14, 3.5);
                l.cubicTo(10, 6, 3, 6, 0, 0);
                QTransform t;
                t.translate(16, 17);
                t.rotate(angle);
                const QPainterPath m = t.map(l);
                shadedBall(p, m, base, 0.3);
                QPainterPath v;
                v.moveTo(0, 0);
                v.lineTo(13, 0);
                stroke(p, t.map(v), darker(base, 0.45), 0.7);
            };
            leaf(-150);
            leaf(-30);
            leaf(95);
            // The berries are drawn after the leaves so they sit on top where the leaves meet.
            for (QPointF c : {QPointF(13.5, 15), QPointF(18.5, 15), QPointF(16, 19.5)})
                glossySphere(p, c, 3.2, QColor(220, 30, 40));
            break;
        }
        case 4: {  // fir tree
            fill(p, QPainterPath(roundedRect(QRectF(14, 25, 4, 6), 0.5)), QColor(120, 70, 30));
            // Three tiers, each 11 tall, with tops at 1, 8.5 and 16 and half-widths 7, 11 and 15,
            // so their bottoms fall at 12, 19.5 and 27. Later tiers cover the lower edge of
            // earlier ones, and the trunk drawn before them.
            for (int i = 0; i < 3; ++i) {
                const double top = 1 + i * 7.5, w = 7 + i * 4;
                QPainterPath t = polygon({{16, top}, {16 + w, top + 11}, {16 - w, top + 11}});
                shadedBall(p, t, base, 0.35);
            }
            for (QPointF c : {QPointF(13, 11), QPointF(19.5, 17), QPointF(11, 23), QPointF(21, 24)})
                fill(p, ellipse(c, 1.4, 1.4), (c.x() < 16) ? QColor(255, 60, 60) : gold);
            fill(p, starPath({16, 2.8}, 3.2, 1.4, 5), gold);
            break;
        }
        case 5: {  // snowflake
            QPainterPath arms;
            for (int i = 0; i < 6; ++i) {
                const double a = i * M_PI / 3;
                const QPointF d(std::cos(a), std::sin(a)), n(-std::sin(a), std::cos(a));
                // at(r, s) is a point r along the arm and s across it, so each arm is written once
                // in its own frame.
                auto at = [&](double r, double s) { return QPointF(16, 16) + d * r + n * s; };
                arms.moveTo(at(0, 0));
                arms.lineTo(at(14, 0));
                arms.moveTo(at(7, 0));
                arms.lineTo(at(10.5, 3.5));
                arms.moveTo(at(7, 0));
                arms.lineTo(at(10.5, -3.5));
                arms.moveTo(at(10.5, 0));
                arms.lineTo(at(13, 2.2));
                arms.moveTo(at(10.5, 0));
                arms.lineTo(at(13, -2.2));
            }
            // A wide dark stroke followed by a narrower light one over the same path gives every
            // branch a dark outline.
            stroke(p, arms, darker(base, 0.35), 3.4);
            stroke(p, arms, lighter(base, 0.55), 1.6);
            fill(p, regularPolygon({16, 16}, 4, 6, 0), lighter(base, 0.75));
            break;
        }
        case 6: {  // mitten
            QPainterPath m;
            m.moveTo(8, 22);
            m.lineTo(7, 10);
            m.cubicTo(7, 2, 21, 2, 22, 9);
            m.lineTo(22.5, 13);
            m.cubicTo(25, 10, 29, 11, 28, 14.5);
            m.lineTo(23, 22);
            m.closeSubpath();
            shadedBall(p, m, base);
            p.save();
            p.setClipPath(m);
            // Three small six-point stars, alternating heights 3 apart, clipped to the mitten.
            for (int i = 0; i < 3; ++i)
                fill(p, starPath({11.0 + i * 4.5, 11.0 + (i % 2) * 3}, 1.6, 0.6, 6),
                     QColor(255, 255, 255, 220));
            p.restore();
            // The cuff is drawn after the clip is removed, so it overlaps the mitten's bottom
            // edge.
            fill(p, roundedRect(QRectF(6, 21, 18.5, 8.5), 3), QColor(248, 248, 252));
            stroke(p, roundedRect(QRectF(6, 21, 18.5, 8.5), 3), QColor(190, 200, 215), 0.7);
            break;
        }
        case 7: {  // gift
            QPainterPath box = roundedRect(QRectF(4, 12, 24, 18.5), 1.5);
            shadedBall(p, box, base, 0.3);
            fill(p, roundedRect(QRectF(2.5, 8, 27, 6), 1.5), lighter(base, 0.15));
            fill(p, QPainterPath(roundedRect(QRectF(14, 8, 4, 22.5), 0.3)), gold);
            fill(p, QPainterPath(roundedRect(QRectF(2.5, 10, 27, 2.5), 0.3)), gold);
            QPainterPath bow =
                ellipse({11.5, 5.5}, 4.5, 2.8).united(ellipse({20.5, 5.5}, 4.5, 2.8));
            fill(p, bow, gold);
            stroke(p, bow, darker(gold, 0.4), 0.7);
            fill(p, ellipse({16, 7}, 2, 2), darker(gold, 0.2));
            break;
        }
        case 8: {  // candy cane
            QPainterPath cane;
            cane.moveTo(12, 30);
            cane.lineTo(12, 11);
            cane.cubicTo(12, 1, 26, 1, 26, 11);
            cane.lineTo(26, 14);
            // Three passes along one path: a 7.2 dark pen for the outline, a 5.6 white body, then
            // 5.6 base-coloured dashes with flat caps. Qt dash patterns count in pen widths, so
            // 0.45 and 0.5 give stripes 2.52 long with 2.8 gaps.
            p.save();
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(darker(base, 0.5), 7.2, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(cane);
            p.setPen(QPen(QColor(252, 250, 250), 5.6, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(cane);
            QPen stripes(base, 5.6, Qt::CustomDashLine, Qt::FlatCap);
            stripes.setDashPattern({0.45, 0.5});
            p.setPen(stripes);
            p.drawPath(cane);
            p.restore();
            specular(p, {11, 18}, 1.2, 5, 120);
            break;
        }
        case 9: {  // snowman
            // The body goes first and the head second, so the head overlaps it. The hat's crown
            // rectangle starts at y −3, so its top lies outside the picture.
            glossySphere(p, {16, 22.5}, 9, base, false);
            glossySphere(p, {16, 10}, 7, base, false);
            fill(p, QPainterPath(roundedRect(QRectF(10, 1, 12, 3), 0.5)), QColor(50, 50, 70));
            fill(p, QPainterPath(roundedRect(QRectF(12, -3, 8, 6), 0.5)), QColor(50, 50, 70));
            fill(p, ellipse({13.5, 9}, 1, 1), ink());
            fill(p, ellipse({18.5, 9}, 1, 1), ink());
            fill(p, polygon({{16, 11}, {16, 12.6}, {21.5, 12}}), QColor(250, 130, 20));
            fill(p, QPainterPath(roundedRect(QRectF(9, 15, 14, 2.8), 1)), QColor(220, 40, 40));
            fill(p, ellipse({16, 21}, 1.1, 1.1), ink());
            fill(p, ellipse({16, 25}, 1.1, 1.1), ink());
            break;
        }
        case 10: {  // gingerbread man
            // The head disc and body rectangle are joined with 6-wide round-capped strokes of the
            // four limbs. simplified merges them into one outline for a single shaded fill.
            QPainterPath g = ellipse({16, 7.5}, 6, 6);
            g.addRoundedRect(QRectF(10, 12, 12, 11), 3, 3);
            QPainterPathStroker st;
            st.setWidth(6);
            st.setCapStyle(Qt::RoundCap);
            QPainterPath limbs;
            limbs.moveTo(11, 15);
            limbs.lineTo(4, 19);
            limbs.moveTo(21, 15);
            limbs.lineTo(28, 19);
            limbs.moveTo(13, 21);
            limbs.lineTo(9, 28.5);
            limbs.moveTo(19, 21);
            limbs.lineTo(23, 28.5);
            g = g.united(st.createStroke(limbs)).simplified();
            shadedBall(p, g, base, 0.35);
            stroke(p, g.translated(0, 0), lighter(base, 0.1), 0.1);
            QPainterPath icing;
            // White icing: a smile arc on the head and one short dash on each arm near its end.
            icing.addPath(arc({16, 8}, 3, 2.2, 200, 140));
            icing.moveTo(5.5, 17.2);
            icing.lineTo(7, 20.5);
            icing.moveTo(26.5, 17.2);
            icing.lineTo(25, 20.5);
            stroke(p, icing, QColor(255, 255, 255), 1.0);
            fill(p, ellipse({14, 6}, 0.9, 0.9), ink());
            fill(p, ellipse({18, 6}, 0.9, 0.9), ink());
            for (double y : {14.5, 18.0}) fill(p, ellipse({16, y}, 1.3, 1.3), QColor(230, 40, 60));
            break;
        }
        default: {  // bell
            QPainterPath bell;
            bell.moveTo(5, 25);
            bell.cubicTo(9, 22, 8, 14, 10, 9);
            bell.cubicTo(12, 3, 20, 3, 22, 9);
            bell.cubicTo(24, 14, 23, 22, 27, 25);
            bell.closeSubpath();
            // The clapper goes first, so the bell drawn after covers its top and only the part
            // below y 25 shows.
            fill(p, ellipse({16, 27}, 3.2, 3), QColor(200, 170, 70));
            QLinearGradient g(QPointF(5, 0), QPointF(27, 0));
            g.setColorAt(0, darker(base, 0.3));
            g.setColorAt(0.3, lighter(base, 0.75));
            g.setColorAt(0.6, base);
            g.setColorAt(1, darker(base, 0.5));
            fill(p, bell, g);
            fill(p, QPainterPath(roundedRect(QRectF(4, 24, 24, 3), 1.5)), lighter(base, 0.3));
            fill(p, polygon({{12, 3}, {16, 6}, {20, 3}, {16, 1}}), QColor(210, 30, 40));
            stroke(p, arc({16, 4}, 2.4, 2.4, 0, 360), gold, 1.0);
            break;
        }
    }
}

// ---- 9: rainbow gems --------------------------------------------------------
QColor gemColour(int k) {
    // This skin's own twelve colours, used in place of kindColour. kind indexes the array without
    // a check, so it must lie in 0..11.
    static const std::array<QColor, 12> c = {
        QColor(0xE0, 0x1E, 0x3C), QColor(0xFF, 0x7A, 0x10), QColor(0xFF, 0xD4, 0x1E),
        QColor(0x9B, 0xE0, 0x22), QColor(0x10, 0x9A, 0x4A), QColor(0x20, 0xD0, 0xE8),
        QColor(0x1C, 0x4C, 0xE0), QColor(0x8A, 0x36, 0xE0), QColor(0xFF, 0x5C, 0xC8),
        QColor(0xE8, 0xF4, 0xFF), QColor(0xB8, 0x70, 0x28), QColor(0x78, 0x80, 0x98),
    };
    return c[static_cast<std::size_t>(k)];
}

// One outline per kind, with 11 and above taking a tall rectangle. Kind 3 is an almond made of two
// quadratics with control points at x 34 and −2; at mid-height they reach x 25 and 7, 18 wide.
QPainterPath gemOutline(int k) {
    const QPointF c(16, 16);
    switch (k) {
        case 0:
            return ellipse(c, 14, 14);
        case 1:
            return roundedRect(QRectF(3, 3, 26, 26), 7);
        case 2: {
            QPainterPath t = regularPolygon({16, 18.5}, 15.5, 3);
            return t;
        }
        case 3: {
            QPainterPath m;
            m.moveTo(16, 1);
            m.quadTo(34, 16, 16, 31);
            m.quadTo(-2, 16, 16, 1);
            return m;
        }
        case 4:
            return polygon(
                {{9, 2}, {23, 2}, {28, 7}, {28, 25}, {23, 30}, {9, 30}, {4, 25}, {4, 7}});
        case 5:
            return dropPath(QRectF(4.5, 1, 23, 30));
        case 6:
            return regularPolygon(c, 15, 4, -90);
        case 7:
            return regularPolygon(c, 14.8, 6, 0);
        case 8:
            return heartPath(QRectF(1.5, 3, 29, 27));
        case 9:
            return polygon({{8, 4}, {24, 4}, {30.5, 12}, {16, 30}, {1.5, 12}});
        case 10:
            return starPath(c, 15.5, 8, 6, -90);
        default:
            return polygon({{9, 1}, {23, 1}, {23, 31}, {9, 31}});
    }
}

void rainbow(QPainter& p, int k) {
    const QColor base = gemColour(k);
    const QPainterPath outline = gemOutline(k);
    // The facet centre starts at the bounding-box centre. It moves down 2 for kind 2, is fixed at
    // (16, 12) for kind 9 and moves down 4 for kind 5, so the table shifts within those outlines.
    QRectF b = outline.boundingRect();
    QPointF c = b.center();
    if (k == 2) c.setY(c.y() + 2);
    if (k == 9) c = QPointF(16, 12);
    if (k == 5) c.setY(c.y() + 4);
    // 24 rim points are taken at equal fractions of the outline's length, so every shape, curved
    // or straight, gets the same number of facets.
    const int n = 24;
    std::vector<QPointF> outer(n);
    for (int i = 0; i < n; ++i)
        outer[static_cast<std::size_t>(i)] = outline.pointAtPercent(double(i) / n);
    // Facets between the rim and the table, lit from the top left.
    for (int i = 0; i < n; ++i) {
        const QPointF a = outer[static_cast<std::size_t>(i)],
                      d = outer[static_cast<std::size_t>((i + 1) % n)];
        // Each facet is a quadrilateral between two neighbouring rim points and their copies 55%
        // of the way out from the centre. The same 0.55 builds the table below, so the facets meet
        // it exactly.
        const QPointF ai = c + (a - c) * 0.55, di = c + (d - c) * 0.55;
        const QPointF mid = (a + d) / 2 - c;
        const double len = std::hypot(mid.x(), mid.y()) + 1e-6;
        // lit is the cosine between the facet's outward direction and (−0.6, −0.8), a unit vector
        // to the upper left. A facet straight above the centre gives 0.8 and is lightened by 0.36;
        // one straight below gives −0.8 and is darkened by 0.4. The 1e-6 keeps the division finite
        // if a midpoint falls on the centre.
        const double lit = (-mid.x() * 0.6 - mid.y() * 0.8) / len;  // -1..1
        QColor f = lit > 0 ? lighter(base, 0.45 * lit) : darker(base, -0.5 * lit);
        QPainterPath q = polygon({a, d, di, ai});
        p.save();
        // A 0.3 pen in the facet's own colour covers the hairline gaps antialiasing would leave
        // between neighbouring facets.
        p.setPen(QPen(f, 0.3));
        p.setBrush(f);
        p.drawPath(q);
        p.restore();
    }
    QPainterPath table;
    for (int i = 0; i < n; ++i) {
        const QPointF pt = c + (outer[static_cast<std::size_t>(i)] - c) * 0.55;
        if (i == 0)
            table.moveTo(pt);
        else
            table.lineTo(pt);
    }
    table.closeSubpath();
    QLinearGradient tg(table.boundingRect().topLeft(), table.boundingRect().bottomRight());
    tg.setColorAt(0, lighter(base, 0.55));
    tg.setColorAt(1, base);
    fill(p, table, tg);
    stroke(p, outline, darker(base, 0.4), 0.8);
    // n·5/8 is integer 15, so the sparkle sits halfway between the centre and the 15th of the 24
    // rim samples.
    const QPointF sp = c + (outer[static_cast<std::size_t>(n * 5 / 8)] - c) * 0.5;
    fill(p, starPath(sp, 3.5, 0.8, 4, 0), QColor(255, 255, 255, 235));
}

// ---- 10: exotic fruit -------------------------------------------------------
void exotic(QPainter& p, int k) {
    const QColor leaf(60, 160, 50);
    switch (k) {
        case 0: {  // strawberry
            const QColor red(225, 25, 45);
            QPainterPath s;
            s.moveTo(16, 30);
            s.cubicTo(6, 24, 2, 14, 5, 9);
            s.cubicTo(9, 5, 23, 5, 27, 9);
            s.cubicTo(30, 14, 26, 24, 16, 30);
            shadedBall(p, s, red);
            for (int i = 0; i < 11; ++i) {
                // Candidate seeds lie in rows 5 apart, four per row, with every other row shifted
                // 2.2. Only seeds inside a trapezoid narrowing by 0.35 per unit of depth are
                // drawn. i 4 gives (11.2, 17), between 8.45 and 23.55, and is kept; i 8 gives (9,
                // 22), below the 10.2 limit, and is skipped.
                const double x = 9 + (i % 4) * 4.5 + ((i / 4) % 2) * 2.2, y = 12 + (i / 4) * 5;
                if (x < 26 - (y - 10) * 0.35 && x > 6 + (y - 10) * 0.35)
                    fill(p, ellipse({x, y}, 0.7, 1.0), QColor(255, 230, 120));
            }
            fill(p, starPath({16, 7}, 7.5, 2.5, 6), leaf);
            fill(p, QPainterPath(roundedRect(QRectF(15.2, 0.5, 1.6, 5), 0.6)), darker(leaf, 0.3));
            break;
        }
        case 1: {  // orange slice
            const QColor rind(255, 140, 0);
            fill(p, ellipse({16, 16}, 14.5, 14.5), rind);
            fill(p, ellipse({16, 16}, 12.5, 12.5), QColor(255, 245, 215));
            for (int i = 0; i < 8; ++i) {
                QPainterPath seg;
                seg.moveTo(16, 16);
                // Eight segments of 37 degrees, each starting 4 degrees past a multiple of 45,
                // leave an 8-degree strip of pith between neighbours.
                seg.arcTo(QRectF(4.8, 4.8, 22.4, 22.4), i * 45 + 4, 37);
                seg.closeSubpath();
                QRadialGradient g(QPointF(16, 16), 11.5);
                g.setColorAt(0, QColor(255, 200, 90));
                g.setColorAt(1, QColor(255, 150, 20));
                fill(p, seg, g);
            }
            specular(p, {11, 10}, 5, 3, 90);
            break;
        }
        case 2: {  // banana
            QPainterPath b;
            b.moveTo(4, 8);
            b.cubicTo(4, 22, 14, 30, 28, 24);
            b.lineTo(28.5, 21.5);
            b.cubicTo(17, 23, 10, 17, 8.5, 6);
            b.closeSubpath();
            QLinearGradient g(QPointF(4, 10), QPointF(18, 24));
            g.setColorAt(0, QColor(255, 240, 100));
            g.setColorAt(1, QColor(235, 185, 20));
            fill(p, b, g);
            stroke(p, b, QColor(170, 120, 20), 0.7);
            fill(p, QPainterPath(roundedRect(QRectF(4.3, 4, 3.6, 4.5), 0.8)), QColor(110, 80, 30));
            fill(p, ellipse({28.3, 22.8}, 1.4, 1.6), QColor(80, 60, 30));
            QPainterPath hi;
            hi.moveTo(7, 12);
            hi.cubicTo(8, 19, 13, 24, 19, 25);
            stroke(p, hi, QColor(255, 255, 200, 200), 1.0);
            break;
        }
        case 3: {  // kiwi
            fill(p, ellipse({16, 16}, 14.5, 13.5), QColor(120, 85, 45));
            QRadialGradient g(QPointF(16, 16), 12.5);
            g.setColorAt(0, QColor(220, 240, 160));
            g.setColorAt(0.35, QColor(150, 210, 40));
            g.setColorAt(1, QColor(100, 170, 20));
            fill(p, ellipse({16, 16}, 12.8, 11.8), g);
            fill(p, ellipse({16, 16}, 4, 3.2), QColor(245, 250, 220));
            for (int i = 0; i < 14; ++i) {
                // Fourteen seeds evenly spaced on an ellipse with radii 6.2 and 5.6, around the
                // pale core.
                const double a = i * 2 * M_PI / 14;
                fill(p, ellipse({16 + 6.2 * std::cos(a), 16 + 5.6 * std::sin(a)}, 0.8, 0.8),
                     QColor(30, 25, 20));
            }
            break;
        }
        case 4: {  // avocado
            QPainterPath a = dropPath(QRectF(4, 1, 24, 30.5));
            fill(p, a, QColor(40, 90, 30));
            // The flesh is the same drop shape inset about 2.3 sideways and 3 at the top, so a
            // dark skin edge remains. The stone is drawn last.
            QPainterPath in = dropPath(QRectF(6.3, 4, 19.4, 25.5));
            QRadialGradient g(QPointF(16, 20), 13);
            g.setColorAt(0, QColor(235, 240, 140));
            g.setColorAt(1, QColor(120, 190, 60));
            fill(p, in, g);
            glossySphere(p, {16, 20.5}, 5.8, QColor(140, 80, 35));
            break;
        }
        case 5: {  // blueberries
            const QColor blue(60, 80, 200);
            // Three berries, each with a darker five-point crown mark 1 unit above its centre.
            for (QPointF c : {QPointF(10.5, 20), QPointF(21.5, 20.5), QPointF(16, 10.5)}) {
                glossySphere(p, c, 8.5, blue);
                fill(p, starPath(c + QPointF(0, -1), 2.6, 1.0, 5), darker(blue, 0.5));
            }
            break;
        }
        case 6: {  // grapes
            const QColor grape(135, 50, 190);
            fill(p, starPath({19, 4}, 5, 2, 3, 20), leaf);
            QPainterPath stem;
            stem.moveTo(16, 6);
            stem.lineTo(15, 1);
            stroke(p, stem, QColor(110, 80, 30), 1.3);
            const std::array<QPointF, 10> pts = {{{9, 10},
                                                  {16, 9},
                                                  {23, 10},
                                                  {6, 16.5},
                                                  {12.5, 16},
                                                  {19.5, 16},
                                                  {26, 16.5},
                                                  {10, 22.5},
                                                  {17, 22.5},
                                                  {14, 28}}};
            // The berries are drawn in list order, top row first, so each lower berry overlaps
            // those above it.
            for (const QPointF& c : pts) glossySphere(p, c, 4.1, grape);
            break;
        }
        case 7: {  // dragon fruit
            const QColor pink(240, 50, 140);
            QPainterPath body = ellipse({16, 17}, 11.5, 13.5);
            for (int i = 0; i < 6; ++i) {
                // Six leaf triangles at angles from −π/2 − 1.875 to −π/2 + 1.875 in steps of 0.75,
                // fanning around the top. The body drawn after them covers their bases.
                const double a = -M_PI / 2 + (i - 2.5) * 0.75;
                QPointF base(16 + 10 * std::cos(a), 17 + 12 * std::sin(a));
                QPointF tip(16 + 15 * std::cos(a - 0.25), 17 + 16 * std::sin(a - 0.25));
                fill(p, polygon({base + QPointF(-2.5, 0), tip, base + QPointF(2.5, 1)}),
                     QColor(120, 200, 50));
            }
            shadedBall(p, body, pink, 0.4);
            for (int i = 0; i < 4; ++i) {
                QPainterPath sc;
                const double y = 11 + i * 5, x = 8 + (i % 2) * 5;
                sc.moveTo(x, y + 2);
                sc.quadTo(x + 3, y - 2, x + 6, y - 3);
                sc.moveTo(x + 10, y + 3);
                sc.quadTo(x + 12, y - 1, x + 14, y - 1);
                stroke(p, sc, QColor(130, 210, 60), 1.6);
            }
            break;
        }
        case 8: {  // coconut half
            fill(p, ellipse({16, 17}, 14.5, 13.5), QColor(110, 65, 35));
            p.save();
            p.setClipPath(ellipse({16, 17}, 14.5, 13.5));
            for (int i = 0; i < 12; ++i) {
                QPainterPath f;
                f.moveTo(2 + i * 2.6, 4);
                f.lineTo(0 + i * 2.6, 30);
                stroke(p, f, QColor(80, 45, 20), 0.6);
            }
            p.restore();
            QRadialGradient g(QPointF(16, 17), 11);
            g.setColorAt(0, QColor(230, 240, 245));
            g.setColorAt(1, QColor(255, 255, 255));
            fill(p, ellipse({16, 17}, 11.5, 10.5), QColor(255, 255, 250));
            fill(p, ellipse({16, 17.5}, 7.5, 6.5), QColor(215, 230, 240));
            specular(p, {12, 13}, 3, 2, 200);
            break;
        }
        case 9: {  // pineapple
            // Five leaves for i −2..2. Outer leaves reach further sideways and end lower by 1.5
            // per step, and odd ones are darker.
            for (int i = -2; i <= 2; ++i) {
                QPainterPath l;
                l.moveTo(16, 11);
                l.quadTo(16 + i * 3.5, 6, 16 + i * 4.5, 0.5 + std::abs(i) * 1.5);
                l.quadTo(16 + i * 1.5, 6, 16, 11);
                fill(p, l, i % 2 ? darker(leaf, 0.2) : leaf);
                stroke(p, l, darker(leaf, 0.35), 0.9);
            }
            QPainterPath body = ellipse({16, 20.5}, 10, 10.8);
            shadedBall(p, body, QColor(215, 150, 40), 0.35);
            p.save();
            p.setClipPath(body);
            QPainterPath x;
            // Two families of parallel lines crossing at opposite slopes make the diamond rind,
            // clipped to the body.
            for (int i = -4; i <= 4; ++i) {
                x.moveTo(16 + i * 4 - 12, 8);
                x.lineTo(16 + i * 4 + 12, 32);
                x.moveTo(16 + i * 4 + 12, 8);
                x.lineTo(16 + i * 4 - 12, 32);
            }
            stroke(p, x, QColor(140, 85, 20), 0.9);
            p.restore();
            break;
        }
        case 10: {  // watermelon wedge
            QPainterPath w;
            w.moveTo(1.5, 9);
            w.lineTo(30.5, 9);
            // The arc rectangle centres on (16, 9) with radius 14.5. Starting at 0 and sweeping
            // −180 goes clockwise through the bottom, giving a bowl with a flat top at y 9. The
            // white and red layers repeat this with radii 12 and 11.
            w.arcTo(QRectF(1.5, -5.5, 29, 29), 0, -180);
            w.closeSubpath();
            fill(p, w, QColor(40, 140, 50));
            QPainterPath fl;
            fl.moveTo(4, 9);
            fl.lineTo(28, 9);
            fl.arcTo(QRectF(4, -3, 24, 24), 0, -180);
            fl.closeSubpath();
            fill(p, fl, QColor(250, 240, 210));
            QPainterPath fr;
            fr.moveTo(5, 9);
            fr.lineTo(27, 9);
            fr.arcTo(QRectF(5, -2, 22, 22), 0, -180);
            fr.closeSubpath();
            fill(p, fr, QColor(245, 60, 70));
            for (QPointF c : {QPointF(11, 12), QPointF(16, 14.5), QPointF(21, 12),
                              QPointF(13.5, 18), QPointF(18.5, 18)})
                fill(p, ellipse(c, 0.8, 1.2), QColor(30, 20, 20));
            break;
        }
        default: {  // plum with leaf
            const QColor plum(95, 40, 110);
            fill(p, ellipse({20, 5}, 6, 2.6), leaf);
            QPainterPath body = ellipse({15.5, 18}, 13, 12.5);
            glossySphere(p, {15.5, 18}, 12.8, plum);
            stroke(p, arc({23, 18}, 9, 11, 110, 140), darker(plum, 0.4), 0.9);
            QPainterPath stem;
            stem.moveTo(15, 6);
            stem.lineTo(14, 1.5);
            stroke(p, stem, QColor(110, 80, 30), 1.3);
            (void)body;
            break;
        }
    }
}

// ---- 11: ornaments ----------------------------------------------------------
void ornaments(QPainter& p, int k) {
    const QColor base = kindColour(k);
    const QRectF r(1, 1, 30, 30);
    const bool light = luma(base) > 0.62;
    // Ornament colour: the base darkened on light tiles, a fixed pale gold on dark ones.
    const QColor gold = light ? darker(base, 0.7) : QColor(255, 226, 140);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, lighter(base, 0.15));
    g.setColorAt(1, darker(base, 0.35));
    fill(p, roundedRect(r, 2), g);
    stroke(p, roundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 1.2), gold, 0.9);
    const QPointF c(16, 16);
    QPainterPath m;
    // Each petal runs from the centre to −len and is rotated by rot + 360i/n around (16, 16).
    // pointed gives a narrow quadratic leaf; otherwise two cubics bulge to 1.3 × width near the
    // base for a rounded petal.
    auto petals = [&](int n, double len, double width, bool pointed, double rot) {
        QPainterPath out;
        for (int i = 0; i < n; ++i) {
            QPainterPath pe;
            pe.moveTo(0, 0);
            if (pointed) {
                pe.quadTo(width, -len * 0.5, 0, -len);
                pe.quadTo(-width, -len * 0.5, 0, 0);
            } else {
                pe.cubicTo(width * 1.3, -len * 0.4, width, -len, 0, -len);
                pe.cubicTo(-width, -len, -width * 1.3, -len * 0.4, 0, 0);
            }
            QTransform t;
            t.translate(c.x(), c.y());
            t.rotate(rot + 360.0 * i / n);
            out.addPath(t.map(pe));
        }
        return out;
    };
    switch (k) {
        case 0:
            m = petals(4, 12, 5, true, 0);
            m.addEllipse(c, 2.5, 2.5);
            break;
        case 1:
            m = petals(5, 11.5, 5, false, 0);
            break;
        case 2:
            m = petals(6, 12, 3.5, true, 0);
            m = m.subtracted(ellipse(c, 3, 3));
            break;
        case 3:
            // Eight long pointed petals offset 22.5 degrees, united with eight short round ones,
            // so the two rings interleave.
            m = petals(8, 12, 2.8, true, 22.5).united(petals(8, 7, 2.5, false, 0));
            break;
        case 4:
            // An eight-point star with a small square cut from the middle.
            m = starPath(c, 13, 6, 8, -90).subtracted(regularPolygon(c, 4, 4, -90));
            break;
        case 5:
            // Two triangles pointing opposite ways make a six-point star, and a hexagon is cut
            // from its centre.
            m = regularPolygon(c, 12.5, 3, -90)
                    .united(regularPolygon(c, 12.5, 3, 90))
                    .subtracted(regularPolygon(c, 4.5, 6, 0));
            break;
        case 6: {  // cross with flared arms
            // Four flared arms, each drawn pointing up and rotated in 90-degree steps about (16,
            // 16), then a centre disc. simplified merges them into one outline.
            for (int i = 0; i < 4; ++i) {
                QPainterPath a = polygon({{-2, -2}, {-5.5, -12}, {5.5, -12}, {2, -2}});
                QTransform t;
                t.translate(16, 16);
                t.rotate(90 * i);
                m.addPath(t.map(a));
            }
            m.addEllipse(c, 3, 3);
            m = m.simplified();
            break;
        }
        case 7: {  // rings of dots
            // One centre dot, a ring of 8 dots at radius 7 and a ring of 12 smaller dots at radius
            // 11.5, the outer ring offset 0.26 radians.
            m.addEllipse(c, 3, 3);
            for (int i = 0; i < 8; ++i) {
                const double a = i * M_PI / 4;
                m.addEllipse(QPointF(16 + 7 * std::cos(a), 16 + 7 * std::sin(a)), 1.8, 1.8);
            }
            for (int i = 0; i < 12; ++i) {
                const double a = i * M_PI / 6 + 0.26;
                m.addEllipse(QPointF(16 + 11.5 * std::cos(a), 16 + 11.5 * std::sin(a)), 1.2, 1.2);
            }
            break;
        }
        case 8: {  // three-armed spiral
            QPainterPath s;
            for (int j = 0; j < 3; ++j) {
                for (int i = 0; i <= 30; ++i) {
                    // Three arms 120 degrees apart, each a 31-point spiral with angle t up to 4.5
                    // and radius 1 + 2.5t, reaching 12.25.
                    const double t = i * 0.15, rr = 1 + t * 2.5, a = t + j * 2 * M_PI / 3;
                    const QPointF q(16 + rr * std::cos(a), 16 + rr * std::sin(a));
                    if (i == 0)
                        s.moveTo(q);
                    else
                        s.lineTo(q);
                }
            }
            QPainterPathStroker st;
            st.setWidth(2.6);
            st.setCapStyle(Qt::RoundCap);
            m = st.createStroke(s);
            break;
        }
        case 9: {  // key pattern square
            QPainterPath s;
            // The path winds inward in a squared spiral from the bottom-left to the centre. Mitre
            // joins keep its corners square once stroked.
            s.moveTo(6, 26);
            s.lineTo(6, 6);
            s.lineTo(26, 6);
            s.lineTo(26, 26);
            s.lineTo(11, 26);
            s.lineTo(11, 11);
            s.lineTo(21, 11);
            s.lineTo(21, 21);
            s.lineTo(16, 21);
            s.lineTo(16, 16);
            QPainterPathStroker st;
            st.setWidth(2.6);
            st.setJoinStyle(Qt::MiterJoin);
            m = st.createStroke(s);
            break;
        }
        case 10: {  // lattice diamonds
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    m.addPath(regularPolygon(QPointF(8 + i * 8, 8 + j * 8), (i + j) % 2 ? 2.6 : 4.2,
                                             4, -90));
            break;
        }
        default: {  // eight-petal rounded rosette in a ring
            m = petals(8, 9, 3, false, 0);
            QPainterPath ring = ellipse(c, 13, 13).subtracted(ellipse(c, 11.2, 11.2));
            m.addPath(ring);
            break;
        }
    }
    // A translucent black copy offset 0.6 gives every ornament the same shadow before the gold
    // goes on.
    fill(p, m.translated(0.6, 0.6), QColor(0, 0, 0, 100));
    fill(p, m, gold);
}

// ---- 12: garish patterns ----------------------------------------------------
void garish(QPainter& p, int k) {
    // Second colour per kind, painted over the kindColour base. kind indexes the array without a
    // check, so it must lie in 0..11.
    static const std::array<QColor, 12> second = {
        QColor(255, 235, 0), QColor(140, 0, 200),  QColor(255, 0, 140), QColor(255, 60, 0),
        QColor(255, 230, 0), QColor(255, 40, 120), QColor(255, 200, 0), QColor(0, 255, 160),
        QColor(0, 220, 255), QColor(255, 20, 60),  QColor(0, 230, 230), QColor(255, 255, 90),
    };
    const QColor base = kindColour(k);
    const QColor two = second[static_cast<std::size_t>(k)];
    const QPainterPath tile = roundedRect(QRectF(1, 1, 30, 30), 7);
    fill(p, tile, base);
    p.save();
    // Patterns are clipped to the rounded tile until the restore, so stripes and wedges may run
    // past it.
    p.setClipPath(tile);
    QPainterPath pp;
    switch (k) {
        case 0:
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    pp.addEllipse(QPointF(4 + i * 8 + (j % 2) * 4, 4 + j * 8), 2.6, 2.6);
            break;
        case 1:
            for (int i = 0; i < 4; ++i) pp.addRect(QRectF(0, 2 + i * 8, 32, 4));
            break;
        case 2:
            for (int i = 0; i < 4; ++i) pp.addRect(QRectF(2 + i * 8, 0, 4, 32));
            break;
        case 3:
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    if ((i + j) % 2) pp.addRect(QRectF(i * 8, j * 8, 8, 8));
            break;
        case 4: {
            QPainterPath z;
            for (int r = 0; r < 4; ++r) {
                z.moveTo(0, 4 + r * 8);
                // Each zigzag row starts at mid-height 4 + 8r, then alternates between 8r + 2 on
                // odd steps and 8r + 6 on even ones, 4 units apart in x.
                for (int i = 1; i <= 8; ++i) z.lineTo(i * 4, (i % 2 ? 0 : 4) + r * 8 + 2);
            }
            QPainterPathStroker st;
            st.setWidth(2.4);
            pp = st.createStroke(z);
            break;
        }
        case 5:
            // Five circles with radii 16 down to 3.2. With odd-even fill the bands alternate, so
            // the outer band, the third band and the centre disc are filled and the others show
            // the base.
            for (int i = 5; i >= 1; --i) pp.addEllipse(QPointF(16, 16), i * 3.2, i * 3.2);
            pp.setFillRule(Qt::OddEvenFill);
            break;
        case 6:
            for (int i = 0; i < 12; ++i) {
                // Twelve wedges, each π/12 wide on a π/6 spacing, cover half the turn as a
                // sunburst. Their radius of 30 runs past the tile and is clipped.
                const double a = i * M_PI / 6, b = a + M_PI / 12;
                pp.addPath(polygon({{16, 16},
                                    {16 + 30 * std::cos(a), 16 + 30 * std::sin(a)},
                                    {16 + 30 * std::cos(b), 16 + 30 * std::sin(b)}}));
            }
            break;
        case 7:
            // Twelve 4-wide bars rotated 45 degrees and placed 8 apart from x −32 to 56, enough to
            // cover the whole tile diagonally.
            for (int i = -4; i < 8; ++i) {
                QPainterPath b;
                b.addRect(QRectF(-2, -30, 4, 60));
                QTransform t;
                t.translate(i * 8, 16);
                t.rotate(45);
                pp.addPath(t.map(b));
            }
            break;
        case 8:
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    pp.addPath(polygon({{i * 8.0, j * 8.0 + 8},
                                        {i * 8.0 + 4, j * 8.0},
                                        {i * 8.0 + 8, j * 8.0 + 8}}));
            break;
        case 9:
            for (int i = 0; i < 3; ++i) {
                pp.addRect(QRectF(3 + i * 10, 0, 3, 32));
                pp.addRect(QRectF(0, 3 + i * 10, 32, 3));
            }
            // Odd-even fill leaves the crossings of the bars empty, where they overlap twice,
            // giving a woven look.
            pp.setFillRule(Qt::OddEvenFill);
            break;
        case 10: {
            QPainterPath w;
            for (int r = 0; r < 4; ++r) {
                w.moveTo(0, 4 + r * 8);
                for (int i = 0; i < 4; ++i)
                    w.cubicTo(i * 8 + 2, r * 8, i * 8 + 6, r * 8 + 8, i * 8 + 8, r * 8 + 4);
            }
            QPainterPathStroker st;
            st.setWidth(3);
            pp = st.createStroke(w);
            break;
        }
        default:
            pp = starPath({16, 16}, 15, 6, 5);
            pp.addEllipse(QPointF(16, 16.5), 3, 3);
            // Odd-even fill turns the disc inside the star into a hole.
            pp.setFillRule(Qt::OddEvenFill);
            break;
    }
    fill(p, pp, two);
    p.restore();
    // The border and gloss go on after the restore so they are not clipped and cover the pattern's
    // edges.
    stroke(p, tile, darker(base, 0.55), 1.6);
    gloss(p, tile, 0.35);
}

// ---- 13: abstract flat shapes on paper --------------------------------------
void abstract(QPainter& p, int k) {
    const QColor base = kindColour(k);
    const QColor paper(238, 232, 216);
    // The accent colour follows k modulo 3: black, red or blue in turn.
    const QColor accent =
        k % 3 == 0 ? QColor(30, 30, 40) : (k % 3 == 1 ? QColor(230, 40, 40) : QColor(30, 70, 200));
    const QPainterPath tile = roundedRect(QRectF(1, 1, 30, 30), 1.5);
    fill(p, tile, paper);
    p.save();
    p.setClipPath(tile);
    QPainterPath s;
    switch (k) {
        case 0:
            s.addEllipse(QPointF(16, 16), 11, 11);
            break;
        case 1:
            s = polygon({{3, 28}, {16, 4}, {29, 28}});
            break;
        case 2:
            s.addRect(QRectF(6, 6, 20, 20));
            break;
        case 3: {
            s.moveTo(3, 24);
            // The arc rectangle centres on (16, 24). Starting at 180 and sweeping −180 runs
            // clockwise over the top, giving a dome from y 8 down to a flat base at 24.
            s.arcTo(QRectF(3, 8, 26, 32), 180, -180);
            s.closeSubpath();
            break;
        }
        case 4: {
            s.moveTo(4, 28);
            // The arc rectangle centres on (4, 28) with radius 24. From 90 sweeping −90 goes from
            // (4, 4) clockwise to (28, 28), so the path is a quarter disc with its corner at (4,
            // 28).
            s.arcTo(QRectF(-20, 4, 48, 48), 90, -90);
            s.lineTo(4, 28);
            s.closeSubpath();
            s = polygon({{4, 28}, {4, 4}}).united(s);
            break;
        }
        case 5:
            s = ellipse({16, 16}, 12, 12).subtracted(ellipse({16, 16}, 6.5, 6.5));
            break;
        case 6:
            s = roundedRect(QRectF(12, 3, 8, 26), 0).united(roundedRect(QRectF(3, 12, 26, 8), 0));
            break;
        case 7:
            s = polygon({{16, 2}, {30, 16}, {16, 30}, {2, 16}});
            break;
        case 8:
            // Three bars 6 wide, 9 apart, with tops at 14, 9 and 4. Their heights of 14, 19 and 24
            // make all three end at y 28.
            for (int i = 0; i < 3; ++i)
                s.addRect(QRectF(4 + i * 9, 4 + (2 - i) * 5, 6, 24 - (2 - i) * 5));
            break;
        case 9:
            s = crescentPath(QRectF(4, 4, 22, 22));
            break;
        case 10: {
            QPainterPath w;
            w.moveTo(2, 16);
            w.cubicTo(9, 2, 13, 30, 20, 16);
            w.cubicTo(24, 8, 27, 10, 30, 14);
            QPainterPathStroker st;
            st.setWidth(7);
            st.setCapStyle(Qt::RoundCap);
            s = st.createStroke(w);
            break;
        }
        default:
            s = regularPolygon({16, 16.5}, 13, 5, -90);
            break;
    }
    // A faint shadow offset 1.2 down and right sits under every shape.
    fill(p, s.translated(1.2, 1.2), QColor(0, 0, 0, 60));
    fill(p, s, base);
    // A small counterpoint shape, always in the same corner.
    const QPainterPath dot = (k % 2) ? ellipse({25.5, 6.5}, 2.8, 2.8)
                                     : QPainterPath(roundedRect(QRectF(23, 23, 5, 5), 0.5));
    fill(p, dot, accent);
    p.restore();
    stroke(p, tile, QColor(120, 110, 95), 0.8);
}

// ---- 14: dice ---------------------------------------------------------------
void dice(QPainter& p, int k, bool large) {
    // Six light dice with dark pips, six dark dice with light pips.
    static const std::array<QColor, 12> body = {
        QColor(250, 248, 240), QColor(255, 225, 90),  QColor(255, 190, 205), QColor(160, 230, 250),
        QColor(190, 240, 150), QColor(255, 195, 120), QColor(205, 30, 40),   QColor(30, 70, 190),
        QColor(20, 120, 60),   QColor(110, 40, 160),  QColor(110, 70, 40),   QColor(50, 52, 62),
    };
    // The pink die deepens, away from the white one.
    const QColor b = large && k == 2 ? QColor(255, 170, 190) : body[static_cast<std::size_t>(k)];
    // Kinds 6..11 are the dark dice, which take light pips and a dark pip shadow.
    const bool dark = k >= 6;
    // Pips run 1..6 twice: k 7 gives a dark die with two pips.
    const int pips = k % 6 + 1;
    const QRectF r(1.5, 1.5, 29, 29);
    QRadialGradient g(QPointF(11, 9), 28);
    g.setColorAt(0, lighter(b, 0.35));
    g.setColorAt(0.6, b);
    g.setColorAt(1, darker(b, 0.3));
    fill(p, roundedRect(r, 6.5), g);
    stroke(p, roundedRect(r, 6.5), darker(b, 0.45), 0.8);
    const QColor pip = dark ? QColor(252, 250, 240) : QColor(30, 28, 36);
    // Pip columns and rows at 8.2, 16 and 23.8, which sit 7.8 either side of the centre so the
    // layouts stay symmetric.
    const double a = 8.2, m = 16, z = 23.8;
    std::vector<QPointF> at;
    switch (pips) {
        case 1:
            at = {{m, m}};
            break;
        case 2:
            at = {{a, a}, {z, z}};
            break;
        case 3:
            at = {{a, a}, {m, m}, {z, z}};
            break;
        case 4:
            at = {{a, a}, {z, a}, {a, z}, {z, z}};
            break;
        case 5:
            at = {{a, a}, {z, a}, {m, m}, {a, z}, {z, z}};
            break;
        default:
            at = {{a, a}, {z, a}, {a, m}, {z, m}, {a, z}, {z, z}};
            break;
    }
    // A single pip is drawn larger, radius 4.2 against 2.9 for the rest.
    const double pr = pips == 1 ? 4.2 : 2.9;
    for (const QPointF& c : at) {
        // Each pip gets a rim offset 0.4 right and 0.5 down first: darkened body colour on dark
        // dice, half-white on light ones. The pip over it then reads as sunken.
        fill(p, ellipse(c + QPointF(0.4, 0.5), pr, pr),
             dark ? darker(b, 0.5) : QColor(255, 255, 255, 160));
        // The pip gradient is centred up and to the left, with a radius 1.2 times the pip's, so
        // the lit side of each pip faces the same way as the die's own highlight.
        QRadialGradient pg(c + QPointF(-0.6, -0.6), pr * 1.2);
        pg.setColorAt(0, dark ? QColor(255, 255, 255) : lighter(pip, 0.25));
        pg.setColorAt(1, dark ? QColor(215, 215, 205) : pip);
        fill(p, ellipse(c, pr, pr), pg);
    }
    gloss(p, roundedRect(r, 6.5), 0.25);
}

// ---- 15: zodiac medallions --------------------------------------------------
void zodiac(QPainter& p, int k) {
    const QColor base = kindColour(k);
    const QPointF c(16, 16);
    // A gold rim with its focal point 5 left and 6 up, drawn at radius 15 before the coloured face
    // at 12.6 covers its middle.
    QRadialGradient rim(c, 15, c + QPointF(-5, -6));
    rim.setColorAt(0, QColor(255, 240, 180));
    rim.setColorAt(0.8, QColor(200, 150, 50));
    rim.setColorAt(1, QColor(120, 80, 20));
    fill(p, ellipse(c, 15, 15), rim);
    QRadialGradient face(c, 13, c + QPointF(-4, -5));
    face.setColorAt(0, lighter(base, 0.3));
    face.setColorAt(0.7, base);
    face.setColorAt(1, darker(base, 0.45));
    fill(p, ellipse(c, 12.6, 12.6), face);
    QFont f("DejaVu Sans");
    f.setPixelSize(64);
    // One character per kind at code points 0x2648 + k, twelve consecutive characters for k 0..11.
    const QString sign = QString(QChar(0x2648 + k));
    const QPainterPath glyph = textPath(sign, f, QRectF(8.2, 8.2, 15.6, 15.6));
    const bool light = luma(base) > 0.62;
    const QColor ink2 = light ? darker(base, 0.8) : QColor(255, 250, 230);
    QPainterPathStroker st;
    st.setWidth(0.9);
    st.setJoinStyle(Qt::RoundJoin);
    // Uniting the glyph with its own 0.9-wide stroke thickens every line by 0.45 on each side, so
    // thin strokes survive at small sizes.
    const QPainterPath bold = glyph.united(st.createStroke(glyph));
    fill(p, bold.translated(0.6, 0.7), QColor(0, 0, 0, 110));
    fill(p, bold, ink2);
    specular(p, {11, 9}, 4, 2.5, 110);
}

}  // namespace

// Display names, one per skin. skin indexes this kSkinCount-entry array without a check, so it
// must lie in range.
QString skinName(int skin) {
    static const std::array<const char16_t*, kSkinCount> names = {
        u"Классические", u"Буквы",       u"Счастливые",      u"Сумасшедшие",
        u"Числа",        u"Шарики",      u"Смешные",         u"Ужасные",
        u"Новогодние",   u"Радужные",    u"Экзотические",    u"Орнаменты",
        u"Аляпистые",    u"Абстрактные", u"Игральные кости", u"Знаки зодиака",
    };
    return QString::fromUtf16(names[static_cast<std::size_t>(skin)]);
}

// Skins 0..14 pick their painter by number; 15 and any other value fall to the zodiac painter. The
// painter is handed to supersampled with the black background, the factor 4 and scale.
QImage cubePicture(int skin, int kind, int scale) {
    return supersampled(
        kCube, kCube, QColor(0, 0, 0),
        [&](QPainter& p) {
            switch (skin) {
                case 0:
                    classical(p, kind);
                    break;
                case 1:
                    letters(p, kind);
                    break;
                case 2:
                    happy(p, kind);
                    break;
                case 3:
                    crazy(p, kind);
                    break;
                case 4:
                    numbers(p, kind);
                    break;
                case 5:
                    // Only balls and dice get scale > 1 as their large flag, which swaps one
                    // colour for pictures above 1x.
                    balls(p, kind, scale > 1);
                    break;
                case 6:
                    funny(p, kind);
                    break;
                case 7:
                    terrible(p, kind);
                    break;
                case 8:
                    newYear(p, kind);
                    break;
                case 9:
                    rainbow(p, kind);
                    break;
                case 10:
                    exotic(p, kind);
                    break;
                case 11:
                    ornaments(p, kind);
                    break;
                case 12:
                    garish(p, kind);
                    break;
                case 13:
                    abstract(p, kind);
                    break;
                case 14:
                    dice(p, kind, scale > 1);
                    break;
                default:
                    zodiac(p, kind);
                    break;
            }
        },
        4, scale);
}

QImage skinStrip(int skin, int scale) {
    // One row of kKinds pictures, each kCube·scale square, with the whole strip filled black first
    // so any unpainted pixels stay black.
    QImage strip(kCube * kKinds * scale, kCube * scale, QImage::Format_RGB32);
    strip.fill(Qt::black);
    QPainter p(&strip);
    // Picture k lands at x = k·kCube·scale, so the kinds sit in order from the left edge with no
    // gaps between them.
    for (int k = 0; k < kKinds; ++k) p.drawImage(k * kCube * scale, 0, cubePicture(skin, k, scale));
    return strip;
}

}  // namespace art
