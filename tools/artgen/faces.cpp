// The 210 portraits players pick from: people drawn from a few features,
// every combination used at most once.
#include "pictures.h"

#include "paint.h"

#include <QLinearGradient>

#include <array>
#include <random>
#include <set>
#include <tuple>

namespace art {
namespace {

// One portrait's features, each an index into a colour table or a drawing case. Ordering uses key,
// which leaves out shirt, so two faces that differ only in shirt colour count as the same.
struct Face {
    int skin, hairColour, hair, eyes, mouth, extra, shirt;
    auto key() const { return std::tie(skin, hairColour, hair, eyes, mouth, extra); }
    bool operator<(const Face& o) const { return key() < o.key(); }
};

// Indexed by Face::skin, running from light to dark.
const std::array<QColor, 6> kSkin = {QColor(255, 226, 200), QColor(243, 198, 160),
                                     QColor(226, 174, 128), QColor(196, 134, 92),
                                     QColor(146, 92, 60),   QColor(100, 64, 44)};
// Indexed by Face::hairColour.
const std::array<QColor, 7> kHair = {
    QColor(44, 34, 30),  QColor(104, 64, 34),   QColor(160, 86, 40), QColor(238, 204, 112),
    QColor(205, 84, 34), QColor(178, 178, 184), QColor(96, 110, 230)};
// Indexed by Face::shirt; extra 6 also paints its cap in this colour.
const std::array<QColor, 8> kShirt = {
    QColor(220, 50, 50),  QColor(40, 110, 220), QColor(40, 160, 80),   QColor(250, 180, 30),
    QColor(140, 70, 200), QColor(30, 170, 180), QColor(240, 110, 160), QColor(90, 90, 100)};

// Fills with no outline; the pen and brush stay set on the painter for whatever draws next.
void fillPath(QPainter& p, const QPainterPath& path, const QBrush& b) {
    p.setPen(Qt::NoPen);
    p.setBrush(b);
    p.drawPath(path);
}

void strokePath(QPainter& p, const QPainterPath& path, const QColor& c, double w) {
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

QPainterPath oval(QPointF c, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(c, rx, ry);
    return path;
}

// Paints one portrait in a 32 by 32 unit cell, back to front: hair behind, shoulders and neck,
// head and ears, hair on top, eyes, brows, nose, mouth, then the extra. An extra such as glasses
// or a beard therefore covers what lies under it. An index out of range falls to each switch's
// default case.
void drawFace(QPainter& p, const Face& f) {
    const QColor skin = kSkin[static_cast<std::size_t>(f.skin)];
    const QColor hair = kHair[static_cast<std::size_t>(f.hairColour)];
    const QColor shirt = kShirt[static_cast<std::size_t>(f.shirt)];
    const QColor dark(40, 30, 30);
    // Long hair falls behind the shoulders.
    if (f.hair == 2) fillPath(p, roundedRect(QRectF(7, 8, 18, 20), 6), hair);
    // Hair 5 also gets a wide oval behind the head; its curls are added on top further down.
    if (f.hair == 5) fillPath(p, oval({16, 12.5}, 12, 10.5), hair);
    // Shoulders.
    QPainterPath body;
    body.moveTo(3, 32);
    body.cubicTo(4, 24, 10, 23, 16, 23);
    body.cubicTo(22, 23, 28, 24, 29, 32);
    body.closeSubpath();
    fillPath(p, body, shirt);
    // The neck, in a slightly darker skin.
    fillPath(p, roundedRect(QRectF(13.5, 20, 5, 4.5), 1.5), darker(skin, 0.1));
    // Head.
    QLinearGradient g(QPointF(8, 6), QPointF(24, 24));
    g.setColorAt(0, lighter(skin, 0.2));
    g.setColorAt(1, darker(skin, 0.15));
    fillPath(p, oval({16, 14.5}, 7.8, 8.8), g);
    // Ears, one on each side of the head oval.
    fillPath(p, oval({8.4, 15}, 1.4, 2.0), darker(skin, 0.1));
    fillPath(p, oval({23.6, 15}, 1.4, 2.0), darker(skin, 0.1));
    // Hair on top.
    switch (f.hair) {
        // Hair 0 draws nothing on top.
        case 0:
            break;
        case 1: {
            QPainterPath h;
            h.moveTo(8.2, 13);
            h.cubicTo(7.5, 4, 24.5, 4, 23.8, 13);
            h.cubicTo(20, 9, 12, 9, 8.2, 13);
            fillPath(p, h, hair);
            break;
        }
        case 2: {
            QPainterPath h;
            h.moveTo(7.5, 16);
            h.cubicTo(6.5, 3, 25.5, 3, 24.5, 16);
            h.cubicTo(22, 9, 17, 8.5, 15, 9.5);
            h.cubicTo(12, 10, 9, 11, 7.5, 16);
            fillPath(p, h, hair);
            break;
        }
        case 3: {
            QPainterPath h;
            h.moveTo(8, 12);
            // Seven points, with x stepping 2.67 from 8 to about 24 and y at 8 for even i and 3
            // for odd i, give four low points and three high ones.
            for (int i = 0; i <= 6; ++i) h.lineTo(8 + i * 2.67, (i % 2) ? 3 : 8);
            h.lineTo(24, 12);
            h.cubicTo(20, 9, 12, 9, 8, 12);
            fillPath(p, h, hair);
            break;
        }
        case 4: {
            // A 3.6 by 3.2 oval above the crown, then a crown shape like case 1's.
            fillPath(p, oval({16, 4.2}, 3.6, 3.2), hair);
            QPainterPath h;
            h.moveTo(8.2, 13);
            h.cubicTo(7.5, 5, 24.5, 5, 23.8, 13);
            h.cubicTo(20, 8.5, 12, 8.5, 8.2, 13);
            fillPath(p, h, hair);
            break;
        }
        case 5: {
            QPainterPath top;
            // Seven circles of radius 3, 2.3 apart, alternately half a unit down and one unit up.
            for (int i = 0; i < 7; ++i)
                top.addEllipse(QPointF(9 + i * 2.3, 7 + ((i % 2) ? -1 : 0.5)), 3, 3);
            fillPath(p, top, hair);
            break;
        }
        case 6: {
            QPainterPath h;
            h.moveTo(8, 14);
            h.cubicTo(7, 4, 25, 3.5, 24.2, 13);
            h.lineTo(22, 9.5);
            h.cubicTo(17, 10.5, 12, 9, 11, 8.5);
            h.cubicTo(9.5, 10, 8.8, 12, 8, 14);
            fillPath(p, h, hair);
            break;
        }
        // Hair 7: a rounded 5 by 8 block on the crown.
        default: {
            fillPath(p, roundedRect(QRectF(13.5, 2.5, 5, 8), 2), hair);
            break;
        }
    }
    // Eyes.
    const double ey = 14.2;
    switch (f.eyes) {
        case 0:
            fillPath(p, oval({12.8, ey}, 1.1, 1.3), dark);
            fillPath(p, oval({19.2, ey}, 1.1, 1.3), dark);
            break;
        case 1:
            for (double x : {12.8, 19.2}) {
                fillPath(p, oval({x, ey}, 2.0, 1.5), QColor(255, 255, 255));
                fillPath(p, oval({x, ey}, 1.0, 1.1), QColor(60, 110, 180));
                fillPath(p, oval({x, ey}, 0.5, 0.5), dark);
            }
            break;
        // Upward arcs in place of open eyes.
        case 2: {
            QPainterPath a;
            a.moveTo(11.2, ey + 0.5);
            a.quadTo(12.8, ey - 1.4, 14.4, ey + 0.5);
            a.moveTo(17.6, ey + 0.5);
            a.quadTo(19.2, ey - 1.4, 20.8, ey + 0.5);
            strokePath(p, a, dark, 0.9);
            break;
        }
        case 3: {
            QPainterPath a;
            a.moveTo(11.2, ey);
            a.lineTo(14.4, ey);
            a.moveTo(17.6, ey);
            a.lineTo(20.8, ey);
            strokePath(p, a, dark, 0.9);
            fillPath(p, oval({12.8, ey + 0.6}, 1.0, 0.6), dark);
            fillPath(p, oval({19.2, ey + 0.6}, 1.0, 0.6), dark);
            break;
        }
        // Eyes 4: a dot on the left and an arc on the right.
        default: {
            fillPath(p, oval({12.8, ey}, 1.1, 1.3), dark);
            QPainterPath a;
            a.moveTo(17.6, ey + 0.3);
            a.quadTo(19.2, ey - 1.2, 20.8, ey + 0.3);
            strokePath(p, a, dark, 0.9);
            break;
        }
    }
    // Brows follow the hair colour.
    QPainterPath brows;
    brows.moveTo(11, ey - 2.6);
    brows.lineTo(14.4, ey - 2.9);
    brows.moveTo(17.6, ey - 2.9);
    brows.lineTo(21, ey - 2.6);
    // Hair 0 has no hair colour to show, so the brows take a darker skin.
    strokePath(p, brows, f.hair == 0 ? darker(skin, 0.4) : darker(hair, 0.2), 0.8);
    // Nose and mouth.
    QPainterPath nose;
    nose.moveTo(16, 15.5);
    nose.quadTo(15, 17.8, 16.4, 18);
    strokePath(p, nose, darker(skin, 0.3), 0.6);
    const QColor lips(180, 60, 60);
    switch (f.mouth) {
        case 0: {
            QPainterPath m;
            m.moveTo(13.2, 19.6);
            m.quadTo(16, 22, 18.8, 19.6);
            strokePath(p, m, lips, 0.9);
            break;
        }
        case 1: {
            QPainterPath m;
            m.moveTo(12.8, 19.3);
            m.quadTo(16, 23.5, 19.2, 19.3);
            m.closeSubpath();
            fillPath(p, m, QColor(120, 30, 40));
            fillPath(p, roundedRect(QRectF(13.5, 19.4, 5, 1.1), 0.3), QColor(255, 255, 255));
            break;
        }
        case 2: {
            QPainterPath m;
            m.moveTo(14, 20.4);
            m.lineTo(18, 20.4);
            strokePath(p, m, lips, 0.9);
            break;
        }
        case 3:
            fillPath(p, oval({16, 20.5}, 1.2, 1.4), QColor(120, 30, 40));
            break;
        default: {
            QPainterPath m;
            m.moveTo(13.8, 20.5);
            m.quadTo(17, 21.2, 19, 19.2);
            strokePath(p, m, lips, 0.9);
            break;
        }
    }
    // Extras.
    switch (f.extra) {
        case 1: {
            QPainterPath gl;
            gl.addEllipse(QPointF(12.8, ey), 2.6, 2.3);
            gl.addEllipse(QPointF(19.2, ey), 2.6, 2.3);
            gl.moveTo(15.4, ey);
            gl.lineTo(16.6, ey);
            strokePath(p, gl, QColor(50, 50, 60), 0.7);
            break;
        }
        case 2:
            fillPath(p, roundedRect(QRectF(10, ey - 1.8, 5.6, 3.4), 1.4), QColor(30, 30, 40));
            fillPath(p, roundedRect(QRectF(16.4, ey - 1.8, 5.6, 3.4), 1.4), QColor(30, 30, 40));
            strokePath(p, QPainterPath(QPointF(15.6, ey - 1)), QColor(30, 30, 40), 0.5);
            break;
        case 3: {
            QPainterPath b;
            b.moveTo(8.5, 15);
            b.cubicTo(9, 25, 23, 25, 23.5, 15);
            b.cubicTo(21, 19, 19.5, 18.5, 16, 18.8);
            b.cubicTo(12.5, 18.5, 11, 19, 8.5, 15);
            // Without hair the beard takes a fixed brown; the mouth oval is drawn over the beard.
            fillPath(p, b, f.hair == 0 ? QColor(90, 70, 60) : hair);
            fillPath(p, oval({16, 20.6}, 1.8, 0.9), QColor(140, 50, 50));
            break;
        }
        case 4: {
            QPainterPath m;
            m.moveTo(12.6, 19.4);
            m.quadTo(16, 17.2, 19.4, 19.4);
            m.quadTo(16, 18.6, 12.6, 19.4);
            strokePath(p, m, f.hair == 0 ? QColor(90, 70, 60) : darker(hair, 0.1), 1.2);
            break;
        }
        case 5: {
            QPainterPath hat;
            hat.addRoundedRect(QRectF(6, 7.5, 20, 2.2), 1, 1);
            hat.addRoundedRect(QRectF(10, 1, 12, 7.5), 1.5, 1.5);
            // simplified merges the brim and the crown into one outline before filling.
            fillPath(p, hat.simplified(), QColor(60, 60, 80));
            fillPath(p, QPainterPath(roundedRect(QRectF(10, 6, 12, 1.4), 0.2)),
                     QColor(200, 40, 40));
            break;
        }
        case 6: {
            QPainterPath cap;
            cap.moveTo(8, 10.5);
            cap.cubicTo(8, 3, 24, 3, 24, 10.5);
            cap.closeSubpath();
            fillPath(p, cap, shirt);
            fillPath(p, roundedRect(QRectF(16, 9, 11, 2.2), 1), darker(shirt, 0.25));
            break;
        }
        case 7:
            fillPath(p, oval({8.2, 18}, 0.9, 0.9), QColor(250, 210, 60));
            fillPath(p, oval({23.8, 18}, 0.9, 0.9), QColor(250, 210, 60));
            break;
        case 8:
            for (QPointF c : {QPointF(11.5, 17), QPointF(12.8, 17.7), QPointF(10.6, 17.9),
                              QPointF(20.5, 17), QPointF(19.2, 17.7), QPointF(21.4, 17.9)})
                fillPath(p, oval(c, 0.35, 0.35), QColor(170, 90, 50));
            break;
        case 9: {
            QPainterPath bow;
            bow.moveTo(21, 6);
            bow.lineTo(25.5, 3.5);
            bow.lineTo(25.5, 8.5);
            bow.closeSubpath();
            bow.moveTo(21, 6);
            bow.lineTo(16.5, 3.5);
            bow.lineTo(16.5, 8.5);
            bow.closeSubpath();
            fillPath(p, bow, QColor(235, 60, 120));
            fillPath(p, oval({21, 6}, 1.1, 1.1), QColor(200, 30, 90));
            break;
        }
        // Extra 0, and any value not listed, draws nothing.
        default:
            break;
    }
}

}  // namespace

QImage faces(int scale) {
    const QColor bg(153, 255, 255);
    // A fixed seed; std::mt19937's output is set by the standard, so every run draws the same
    // sheet.
    std::mt19937 rng(2024);
    std::set<Face> used;
    // 7 columns by 30 rows of 32-pixel cells hold exactly 210 faces.
    QImage sheet(224 * scale, 960 * scale, QImage::Format_RGB32);
    sheet.fill(bg);
    QPainter out(&sheet);
    for (int i = 0; i < 210; ++i) {
        Face f{};
        do {
            f.skin = static_cast<int>(rng() % kSkin.size());
            f.hairColour = static_cast<int>(rng() % kHair.size());
            // Each feature is rng() % n, with n matching the number of cases drawFace handles for
            // it.
            f.hair = static_cast<int>(rng() % 8);
            f.eyes = static_cast<int>(rng() % 5);
            f.mouth = static_cast<int>(rng() % 5);
            f.extra = static_cast<int>(rng() % 10);
            f.shirt = static_cast<int>(rng() % kShirt.size());
            // Beards and moustaches go with hair that is not tied up or bowed.
            if ((f.extra == 3 || f.extra == 4) && (f.hair == 4)) f.extra = 0;
            if (f.extra == 9 && f.hair == 7) f.extra = 7;
        } while (!used.insert(f).second);
        // Cell i sits at column i % 7 and row i / 7: i = 10 lands at (96, 32) times scale.
        out.drawImage(QPoint((i % 7) * 32 * scale, (i / 7) * 32 * scale),
                      supersampled(
                          32, 32, bg, [&](QPainter& p) { drawFace(p, f); }, 4, scale));
    }
    return sheet;
}

}  // namespace art
