/*
 * Draws the small menu pictures, each a lambda of painter calls in a 16 by 16 logical square, and
 * lists them by resource name for the art generator. Each picture function passes its lambda to
 * clearPicture, which renders it into a large transparent canvas and box-filters it down to 16
 * times scale pixels. The shape helpers, such as glossyTile, gloss, starPath, textPath, outlined
 * and emboss, come from paint.cpp, and the local helpers outlinePen, disc and arrow keep the
 * family's outline and light consistent. menuPictures pairs every name with its draw function, and
 * a caller renders each one at whatever scale it needs.
 */
#include "tools/artgen/menupictures.h"

#include "tools/artgen/paint.h"

#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace art {
namespace {

// Logical side of every picture; all drawing coordinates below run from 0 to 16 whatever the
// output scale.
constexpr int Size = 16;
// Samples per output pixel along each axis, so each output pixel averages a 4 by 4 block.
constexpr int Oversample = 4;

// The outline every menu picture shares: dark enough to hold on the light
// menu and on the highlight, soft enough beside the black of the text.
QColor outlineInk() {
    return QColor(38, 46, 74);
}

// Round caps and joins keep stroke ends and corners soft once the picture is averaged down.
QPen outlinePen(double width = 1.0, const QColor& colour = outlineInk()) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Drawn at Oversample times the pixels and averaged down block by block in
// premultiplied colour, so clear stays exactly clear and edges on whole
// logical pixels stay sharp at every scale.
QImage clearPicture(int scale, const std::function<void(QPainter&)>& paint) {
    // For scale 2, n is 32 output pixels and big is 128 canvas pixels, so each logical unit covers
    // 8 canvas pixels.
    const int n = Size * scale, big = n * Oversample;
    QImage canvas(big, big, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The painter lives in this block so it finishes drawing on the canvas before the loop
        // below reads it.
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the logical 16 by 16 square onto the whole oversampled canvas, so paint never sees
        // the scale.
        p.scale(Oversample * scale, Oversample * scale);
        paint(p);
    }
    QImage out(n, n, QImage::Format_ARGB32_Premultiplied);
    // 16 samples per block; adding count / 2 before dividing rounds to nearest rather than down.
    const int count = Oversample * Oversample;
    for (int y = 0; y < n; ++y) {
        QRgb* target = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < n; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < Oversample; ++dy) {
                const QRgb* line =
                    reinterpret_cast<const QRgb*>(canvas.constScanLine(y * Oversample + dy));
                for (int dx = 0; dx < Oversample; ++dx) {
                    const QRgb c = line[x * Oversample + dx];
                    sum[0] += qRed(c);
                    sum[1] += qGreen(c);
                    sum[2] += qBlue(c);
                    sum[3] += qAlpha(c);
                }
            }
            // Every premultiplied sample has colour channels no larger than its alpha, and the
            // sums and the rounding keep that order, so the mean is still valid premultiplied
            // colour. A block half opaque red and half clear gives red and alpha sums of 2040
            // each, and (2040 + 8) / 16 is 128 for both.
            target[x] = qRgba((sum[0] + count / 2) / count, (sum[1] + count / 2) / count,
                              (sum[2] + count / 2) / count, (sum[3] + count / 2) / count);
        }
    }
    // Callers get straight, non-premultiplied ARGB.
    return out.convertToFormat(QImage::Format_ARGB32);
}

// Only y matters: the gradient runs from colour a at top to colour b at bottom and is constant
// across x.
QLinearGradient vertical(double top, double bottom, const QColor& a, const QColor& b) {
    QLinearGradient g(QPointF(0, top), QPointF(0, bottom));
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// A round button face: the family's disc for help, pause and the like.
void disc(QPainter& p, const QColor& light, const QColor& deep) {
    // The focal point sits up and left of the centre, so the light colour gathers there and the
    // deep colour fills the rim.
    QRadialGradient g(QPointF(8, 8), 7, QPointF(5.5, 4.5));
    g.setColorAt(0, light);
    g.setColorAt(1, deep);
    p.setPen(outlinePen(1.0));
    p.setBrush(g);
    // Radius 6.5 plus half the 1.0 pen puts the outer edge at 7, leaving one logical unit of clear
    // margin.
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    // The gloss is clipped to a circle of 5.8, inside the pen's inner edge at 6.0, so the
    // highlight never covers the outline.
    gloss(
        p,
        [] {
            QPainterPath c;
            c.addEllipse(QPointF(8, 8), 5.8, 5.8);
            return c;
        }(),
        0.4);
}

// The 64 pixel font only sets how finely the glyph outline is traced; textPath then scales that
// outline to fit where, and it is filled with no pen.
void letterOnDisc(QPainter& p, const QString& letter, const QRectF& where, const QColor& colour) {
    QFont f("DejaVu Sans");
    f.setBold(true);
    f.setPixelSize(64);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(textPath(letter, f, where));
}

// An arrow along a path, its head a filled triangle at the end.
void arrow(QPainter& p, const QPainterPath& shaft, const QColor& colour, double width = 1.6) {
    // angleAtPercent counts degrees anticlockwise from three o'clock with y up, so on this y-down
    // canvas the direction is (cos, -sin).
    const QPointF end = shaft.pointAtPercent(1.0);
    const double angle = shaft.angleAtPercent(1.0) * M_PI / 180.0;
    const QPointF along(std::cos(angle), -std::sin(angle)), across(-along.y(), along.x());
    QPainterPath head;
    // The head's tip lies 1.2 past the shaft's end and its base 2.6 behind it, 5.2 wide across the
    // shaft.
    head.moveTo(end + along * 1.2);
    head.lineTo(end - along * 2.6 + across * 2.6);
    head.lineTo(end - along * 2.6 - across * 2.6);
    head.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    // A flat cap stops the shaft at its end point, so it ends inside the head instead of poking
    // through the tip.
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // Shaft and head become one outline, so outlined draws a single border around both with no
    // seam between them.
    QPainterPath whole = stroker.createStroke(shaft).united(head).simplified();
    // outlined fills over the stroked outline, so only its outer half of 0.8 shows around the
    // arrow.
    outlined(p, whole, colour, outlineInk(), 1.6);
}

QImage newGame(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        // Three cubes of a fresh field, a spark where the fourth will be.
        glossyTile(p, QRectF(1, 1.5, 6.5, 6.5), 1.4, kindColour(0));
        glossyTile(p, QRectF(1, 8.5, 6.5, 6.5), 1.4, kindColour(6));
        glossyTile(p, QRectF(8.5, 8.5, 6.5, 6.5), 1.4, kindColour(4));
        p.setPen(outlinePen(0.7, QColor(150, 90, 0)));
        p.setBrush(QColor(255, 214, 40));
        // A rotation of -90 puts the first of four points straight up; eight vertices at 45 degree
        // steps alternate radius 4.2 and 1.3.
        p.drawPath(starPath(QPointF(11.8, 4.8), 4.2, 1.3, 4, -90));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 250, 210));
        p.drawEllipse(QPointF(11.8, 4.8), 0.9, 0.9);
    });
}

QImage saveGame(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        // A diskette.
        QPainterPath body;
        // The top right corner is cut at 45 degrees from (12.5, 1.5) to (14.5, 3.5); the other
        // three corners are rounded by quadratic curves with radius 1.5.
        body.moveTo(3, 1.5);
        body.lineTo(12.5, 1.5);
        body.lineTo(14.5, 3.5);
        body.lineTo(14.5, 13);
        body.quadTo(14.5, 14.5, 13, 14.5);
        body.lineTo(3, 14.5);
        body.quadTo(1.5, 14.5, 1.5, 13);
        body.lineTo(1.5, 3);
        body.quadTo(1.5, 1.5, 3, 1.5);
        p.setPen(outlinePen());
        p.setBrush(vertical(1.5, 14.5, QColor(92, 140, 226), QColor(30, 68, 160)));
        p.drawPath(body);
        // The metal shutter with its window.
        p.setPen(outlinePen(0.8));
        // Shutter and label are drawn after the body so they sit on top of it; the shutter's top
        // lies on the body's top edge.
        p.setBrush(vertical(1.5, 6.5, QColor(238, 240, 246), QColor(170, 178, 194)));
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(48, 56, 84));
        p.drawRect(QRectF(8.5, 2.5, 2, 3));
        // The label.
        p.setPen(outlinePen(0.8));
        p.setBrush(QColor(252, 250, 240));
        p.drawRect(QRectF(3.5, 8.5, 9, 6));
        p.setPen(QPen(QColor(200, 60, 50), 0.8));
        p.drawLine(QPointF(5, 10.5), QPointF(11, 10.5));
        p.setPen(QPen(QColor(150, 160, 180), 0.8));
        p.drawLine(QPointF(5, 12.5), QPointF(11, 12.5));
    });
}

QImage loadGame(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        // An open folder.
        const QColor edge(120, 76, 16);
        QPainterPath back;
        // The step from (5.5, 3.5) down to (7, 5) makes the folder's tab on the back panel.
        back.moveTo(1.5, 3.5);
        back.lineTo(5.5, 3.5);
        back.lineTo(7, 5);
        back.lineTo(12.5, 5);
        back.lineTo(12.5, 13.5);
        back.lineTo(1.5, 13.5);
        back.closeSubpath();
        p.setPen(outlinePen(1.0, edge));
        p.setBrush(vertical(3.5, 13.5, QColor(236, 178, 60), QColor(196, 128, 26)));
        p.drawPath(back);
        // A sheet peeking out.
        p.setPen(outlinePen(0.7, QColor(130, 136, 150)));
        p.setBrush(QColor(252, 252, 248));
        // The sheet is painted after the back and before the flap, so the flap covers its lower
        // part and only its top shows.
        p.drawRect(QRectF(3.5, 6.5, 8, 5));
        QPainterPath flap;
        // The flap's top is shifted right of its bottom, a slanted front panel that reaches out to
        // x 15.
        flap.moveTo(4, 8.5);
        flap.lineTo(15, 8.5);
        flap.lineTo(12.5, 13.5);
        flap.lineTo(1.5, 13.5);
        flap.closeSubpath();
        p.setPen(outlinePen(1.0, edge));
        p.setBrush(vertical(8.5, 13.5, QColor(255, 226, 120), QColor(244, 180, 52)));
        p.drawPath(flap);
    });
}

QImage cubes(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        // Three cube sets fanned out.
        const QColor kinds[] = {kindColour(6), kindColour(4), kindColour(0)};
        // Each set moves 3.5 right and down: rectangles at 1, 4.5 and 8, the last ending at 15.5,
        // and each one drawn covers the previous.
        for (int i = 0; i < 3; ++i) {
            const QRectF r(1 + 3.5 * i, 1 + 3.5 * i, 7.5, 7.5);
            p.setPen(outlinePen(0.8));
            p.setBrush(Qt::NoBrush);
            // glossyTile draws without a pen, so a ring 0.2 larger than the tile is stroked first
            // to give it the family outline.
            p.drawPath(roundedRect(r.adjusted(-0.2, -0.2, 0.2, 0.2), 1.8));
            glossyTile(p, r, 1.6, kinds[i]);
        }
        const QRectF front(8, 8, 7.5, 7.5);
        // front is the same rectangle as the last tile; inset by 2 it is 3.5 wide, so symbol 0
        // becomes a circle of radius 0.9 times 1.75.
        emboss(p, symbolPath(0, front.adjusted(2, 2, -2, -2)), lighter(kindColour(0), 0.75), 0.4);
    });
}

QImage glory(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        // A cup.
        const QColor edge(124, 80, 8);
        // A horizontal gradient in logical coordinates, so bowl, stem and base all share the same
        // band of light from left to right.
        QLinearGradient gold(QPointF(3, 0), QPointF(13, 0));
        gold.setColorAt(0, QColor(255, 240, 150));
        gold.setColorAt(0.45, QColor(246, 190, 40));
        gold.setColorAt(1, QColor(176, 112, 10));
        p.setPen(outlinePen(1.2, edge));
        p.setBrush(Qt::NoBrush);
        // The handles are unfilled ellipses drawn before the bowl, so the bowl hides their inner
        // halves and only the outer loops remain.
        p.drawEllipse(QPointF(3.6, 5), 2.2, 2.4);
        p.drawEllipse(QPointF(12.4, 5), 2.2, 2.4);
        QPainterPath bowl;
        bowl.moveTo(3.5, 1.5);
        bowl.lineTo(12.5, 1.5);
        bowl.cubicTo(12.5, 7.5, 10.5, 9.5, 8, 9.5);
        bowl.cubicTo(5.5, 9.5, 3.5, 7.5, 3.5, 1.5);
        p.setPen(outlinePen(0.9, edge));
        p.setBrush(gold);
        p.drawPath(bowl);
        // The stem runs from the bowl's bottom at 9.5 to the base's top at 12, so the three parts
        // join without gaps.
        p.drawRect(QRectF(7, 9.5, 2, 2.5));
        p.drawPath(roundedRect(QRectF(4.5, 12, 7, 2.5), 0.8));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 252, 220, 200));
        // The star is slightly translucent, alpha 200, so the gold shows faintly through it.
        p.drawPath(starPath(QPointF(8, 4.8), 2.3, 0.95, 5));
    });
}

QImage gameOver(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        // The chequered flag of the finish.
        p.setPen(QPen(QColor(70, 70, 80), 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2.5, 1.5), QPointF(2.5, 15));
        // Four columns and three rows of 3 by 3 squares fill the 12 by 9 flag exactly; even row
        // plus column is dark, so the top left square is dark.
        const QRectF flag(3, 2, 12, 9);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.fillRect(QRectF(flag.left() + col * 3, flag.top() + row * 3, 3, 3),
                           (row + col) % 2 == 0 ? QColor(30, 32, 44) : QColor(250, 250, 250));
        p.setPen(outlinePen(0.8));
        p.setBrush(Qt::NoBrush);
        p.drawRect(flag);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 200, 210));
        // The knob is drawn last so it caps the top of the pole.
        p.drawEllipse(QPointF(2.5, 1.6), 1.1, 1.1);
    });
}

QImage pause(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        disc(p, QColor(120, 176, 250), QColor(26, 72, 176));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Bars from x 5 to 7 and 9 to 11 and y 4.5 to 11.5 are symmetric about the disc's centre
        // at (8, 8).
        p.drawRect(QRectF(5, 4.5, 2, 7));
        p.drawRect(QRectF(9, 4.5, 2, 7));
    });
}

QImage quit(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        // A door standing open, the way out beside it.
        p.setPen(outlinePen(1.0));
        p.setBrush(QColor(58, 48, 44));
        // The dark rectangle is the doorway; the leaf drawn next covers its left part.
        p.drawRect(QRectF(1.5, 1.5, 8, 13));
        QPainterPath leaf;
        // The leaf is hinged on the frame's left edge, and its free side runs from 3 to 15.5, past
        // the frame's bottom, so the door seems to swing outward.
        leaf.moveTo(1.5, 1.5);
        leaf.lineTo(6, 3);
        leaf.lineTo(6, 15.5);
        leaf.lineTo(1.5, 14.5);
        leaf.closeSubpath();
        QLinearGradient wood(QPointF(1.5, 0), QPointF(6, 0));
        wood.setColorAt(0, QColor(214, 140, 76));
        wood.setColorAt(1, QColor(150, 84, 36));
        p.setBrush(wood);
        p.drawPath(leaf);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 220, 90));
        p.drawEllipse(QPointF(4.8, 9), 0.7, 0.7);
        QPainterPath way;
        // A straight run has end angle 0, so the head points right: tip at 14.4, base at 10.6,
        // spanning y 5.4 to 10.6.
        way.moveTo(7.5, 8);
        way.lineTo(13.2, 8);
        arrow(p, way, QColor(226, 58, 46), 2.2);
    });
}

QImage mixField(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        // Two crossing arrows: the cubes change places.
        QPainterPath down, up;
        // Each curve starts and ends with a short straight run, so each head points straight right
        // even though the curves cross in the middle.
        down.moveTo(1.5, 4);
        down.lineTo(3, 4);
        down.cubicTo(6.5, 4, 5.5, 12, 9, 12);
        down.lineTo(12, 12);
        up.moveTo(1.5, 12);
        up.lineTo(3, 12);
        up.cubicTo(6.5, 12, 5.5, 4, 9, 4);
        up.lineTo(12, 4);
        // down is drawn second, so it lies on top of up where they cross.
        arrow(p, up, kindColour(6), 1.8);
        arrow(p, down, kindColour(1), 1.8);
    });
}

QImage boss(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        // Collar and tie: someone in a suit is coming.
        p.setPen(outlinePen(0.8));
        p.setBrush(QColor(250, 250, 252));
        QPainterPath left, right;
        // The two collar points mirror each other about x 8: 2.5 with 13.5, 7 with 9 and 6.5 with
        // 9.5.
        left.moveTo(2.5, 1.5);
        left.lineTo(7, 2);
        left.lineTo(6.5, 5.5);
        left.closeSubpath();
        right.moveTo(13.5, 1.5);
        right.lineTo(9, 2);
        right.lineTo(9.5, 5.5);
        right.closeSubpath();
        p.drawPath(left);
        p.drawPath(right);
        QPainterPath tie;
        tie.moveTo(6.6, 4.2);
        tie.lineTo(9.4, 4.2);
        tie.lineTo(11, 12);
        tie.lineTo(8, 15);
        tie.lineTo(5, 12);
        tie.closeSubpath();
        QLinearGradient red(QPointF(5, 0), QPointF(11, 0));
        red.setColorAt(0, QColor(240, 90, 80));
        red.setColorAt(1, QColor(150, 20, 28));
        p.setBrush(red);
        p.drawPath(tie);
        // The clip is saved and restored, so the stripes stay inside the tie and the knot below is
        // not clipped.
        p.save();
        p.setClipPath(tie);
        p.setPen(QPen(QColor(255, 220, 120, 170), 0.8));
        // y takes 5, 8, 11 and 14, giving four stripes that rise by 4 across the tie from left to
        // right.
        for (double y = 5; y < 16; y += 3) p.drawLine(QPointF(4, y + 2), QPointF(12, y - 2));
        p.restore();
        p.setPen(outlinePen(0.8));
        p.setBrush(QColor(186, 30, 36));
        QPainterPath knot;
        knot.moveTo(6.2, 2);
        knot.lineTo(9.8, 2);
        knot.lineTo(9.2, 4.6);
        knot.lineTo(6.8, 4.6);
        knot.closeSubpath();
        // The knot is drawn after the tie and reaches down to 4.6, covering the tie's top edge at
        // 4.2.
        p.drawPath(knot);
    });
}

QImage mixColours(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        // A painter's palette, the cubes' colours on it.
        QPainterPath board;
        board.addEllipse(QRectF(1, 2.5, 14, 11));
        QPainterPath hole;
        // The thumb hole and the notch are subtracted from the board, so clear ground shows
        // through both; the notch's centre lies beyond the board's right edge at 15.
        hole.addEllipse(QPointF(10.8, 10.3), 1.3, 1.1);
        QPainterPath notch;
        notch.addEllipse(QPointF(14.6, 9.5), 2.2, 1.6);
        board = board.subtracted(hole).subtracted(notch);
        p.setPen(outlinePen(0.9, QColor(120, 80, 40)));
        p.setBrush(vertical(2.5, 13.5, QColor(246, 222, 176), QColor(214, 170, 112)));
        p.drawPath(board);
        // Each blob pairs a position on the board with a kind for kindColour; its outline is the
        // same colour moved 35 percent toward dark.
        const std::pair<QPointF, int> blobs[] = {
            {{4.2, 8.6}, 0}, {{4.8, 5.4}, 2}, {{8, 4.6}, 4}, {{11.4, 5.6}, 6}};
        for (const auto& [at, kind] : blobs) {
            p.setPen(QPen(darker(kindColour(kind), 0.35), 0.5));
            p.setBrush(kindColour(kind));
            p.drawEllipse(at, 1.45, 1.3);
        }
    });
}

QImage buyBomb(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        // The side panel's stick of dynamite, and the points it costs.
        p.save();
        // On this y-down canvas a rotation of -45 turns anticlockwise, so the stick's long axis
        // points up and right from its centre at (6, 8.5).
        p.translate(6, 8.5);
        p.rotate(-45);
        const QRectF stick(-5.6, -2.3, 11.2, 4.6);
        QLinearGradient g(stick.topLeft(), stick.bottomLeft());
        g.setColorAt(0, QColor(255, 120, 100));
        g.setColorAt(0.35, QColor(225, 30, 30));
        g.setColorAt(1, QColor(110, 10, 15));
        p.setPen(QPen(QColor(90, 10, 10), 0.6));
        p.setBrush(g);
        p.drawRoundedRect(stick, 1.1, 1.1);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 215, 80));
        // The band sits at the stick's middle and has the stick's full height.
        p.drawRect(QRectF(-1.1, -2.3, 2.2, 4.6));
        p.restore();
        QPainterPath fuse;
        // The stick's right end lands near (9.96, 4.54) once rotated, so the fuse starts just
        // inside it, in plain coordinates after the restore.
        fuse.moveTo(9.6, 4.8);
        fuse.quadTo(10.6, 3, 11.8, 2.7);
        p.setPen(QPen(QColor(60, 50, 40), 0.9, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(fuse);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 150, 20));
        // A seven-pointed star of outer radius 2.3 centred at y 2.4 reaches up to y 0.1, still
        // inside the square.
        p.drawPath(starPath({12.2, 2.4}, 2.3, 0.9, 7));
        p.setBrush(QColor(255, 245, 170));
        p.drawEllipse(QPointF(12.2, 2.4), 0.8, 0.8);
        // A gold coin.
        QRadialGradient coin(QPointF(12, 12), 3.4, QPointF(11, 11));
        coin.setColorAt(0, QColor(255, 244, 160));
        coin.setColorAt(1, QColor(220, 150, 20));
        p.setPen(outlinePen(0.9, QColor(130, 84, 8)));
        p.setBrush(coin);
        p.drawEllipse(QPointF(12, 12), 3.3, 3.3);
        p.setPen(QPen(QColor(150, 96, 10), 0.9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 10.3), QPointF(12, 13.7));
        p.drawLine(QPointF(10.3, 12), QPointF(13.7, 12));
    });
}

QPainterPath gearPath(QPointF c, double outer, double inner, int teeth) {
    QPainterPath gear;
    // Each tooth takes four vertices. In units of one tooth period they lie at -0.1 inner, 0.35
    // outer, 0.6 outer and 0.65 inner, so the index pattern 0, 1, 1, 0 sets the radius and the
    // signs of the two factors set the offsets.
    for (int i = 0; i < teeth * 4; ++i) {
        const double a =
            (i / 4.0 + (i % 4 >= 2 ? 0.1 : -0.1) * ((i % 2) ? -1 : 1)) * 2 * M_PI / teeth;
        const double r = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
        // Angles start at three o'clock and grow clockwise on this y-down canvas.
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    return gear;
}

QImage options(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        // A cog.
        QPainterPath gear = gearPath(QPointF(8, 8), 7.2, 5.4, 8);
        QPainterPath hole;
        hole.addEllipse(QPointF(8, 8), 2.2, 2.2);
        // The subtracted hole leaves a real opening, so clear ground shows at the centre.
        gear = gear.subtracted(hole);
        QLinearGradient steel(QPointF(2, 2), QPointF(14, 14));
        steel.setColorAt(0, QColor(214, 222, 236));
        steel.setColorAt(0.5, QColor(146, 158, 184));
        steel.setColorAt(1, QColor(84, 94, 124));
        p.setPen(outlinePen(0.9));
        p.setBrush(steel);
        p.drawPath(gear);
        p.setPen(QPen(QColor(255, 255, 255, 150), 0.7));
        p.setBrush(Qt::NoBrush);
        // A translucent white ring halfway between the hole and the roots.
        p.drawEllipse(QPointF(8, 8), 3.8, 3.8);
    });
}

QImage help(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        disc(p, QColor(120, 176, 250), QColor(26, 72, 176));
        // The letter is fitted into a 6 by 9 box whose centre, (8, 8), is the disc's centre.
        letterOnDisc(p, QStringLiteral("?"), QRectF(5, 3.5, 6, 9), Qt::white);
    });
}

QImage visitSite(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        // The globe.
        QRadialGradient sea(QPointF(8, 8), 7, QPointF(5.5, 5));
        sea.setColorAt(0, QColor(140, 220, 255));
        sea.setColorAt(1, QColor(20, 110, 196));
        p.setPen(outlinePen());
        p.setBrush(sea);
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        QPainterPath ball;
        // The clip circle of radius 6 matches the outline's inner edge at 6.5 minus half the pen,
        // so land and grid never cross the border.
        ball.addEllipse(QPointF(8, 8), 6, 6);
        p.save();
        p.setClipPath(ball);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(76, 170, 70));
        QPainterPath land;
        land.moveTo(3, 4);
        land.cubicTo(5, 2, 8, 3, 7.5, 5.5);
        land.cubicTo(7, 7.5, 5, 7, 5.5, 9.5);
        land.cubicTo(6, 12, 3.5, 12, 2.5, 9);
        land.closeSubpath();
        // A second moveTo starts another landmass inside the same path, so both are filled in one
        // draw.
        land.moveTo(10, 7);
        land.cubicTo(12.5, 6, 14.5, 8, 13.5, 11);
        land.cubicTo(12.5, 13.5, 10, 13, 10.5, 10.5);
        land.closeSubpath();
        p.drawPath(land);
        p.setPen(QPen(QColor(255, 255, 255, 150), 0.6));
        p.setBrush(Qt::NoBrush);
        // A narrow ellipse makes the curved meridian; the straight equator and centre line run
        // past the ball and are trimmed by the clip.
        p.drawEllipse(QPointF(8, 8), 2.8, 6.3);
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
        // restore drops the clip, so any later drawing would be unclipped.
        p.restore();
    });
}

QImage about(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        // A word about the game: the letter of information on a white disc.
        QRadialGradient g(QPointF(8, 8), 7, QPointF(5.5, 4.5));
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(1, QColor(206, 220, 242));
        p.setPen(outlinePen(1.0, QColor(30, 80, 180)));
        p.setBrush(g);
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        QFont f("DejaVu Serif");
        f.setBold(true);
        f.setPixelSize(64);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 80, 180));
        // A serif letter fitted into a 5 by 9.4 box centred on the disc.
        p.drawPath(textPath(QStringLiteral("i"), f, QRectF(5.5, 3.3, 5, 9.4)));
    });
}

QImage windowSize(int scale) {
    return clearPicture(scale, [](QPainter& p) {
        // A window with the arrow that makes it larger.
        p.setPen(outlinePen());
        p.setBrush(QColor(252, 252, 255));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setPen(Qt::NoPen);
        // The title bar is inset half a unit from the frame's lines, so the outline stays visible
        // around it.
        p.setBrush(vertical(3, 5.5, QColor(110, 160, 240), QColor(40, 90, 200)));
        p.drawRect(QRectF(2, 3, 12, 2.5));
        QPainterPath grow;
        // The arrow runs up and to the right, from the lower left toward the top right of the
        // window.
        grow.moveTo(4.5, 12);
        grow.lineTo(10.3, 7.5);
        arrow(p, grow, kindColour(4), 1.5);
    });
}

}  // namespace

const std::vector<MenuPicture>& menuPictures() {
    // A function-local static is built on the first call, and every later call returns a reference
    // to the same vector of 17 entries.
    static const std::vector<MenuPicture> all = {
        {"MENU_NEWGAME", newGame},       {"MENU_SAVE", saveGame},
        {"MENU_LOAD", loadGame},         {"MENU_CUBES", cubes},
        {"MENU_GLORY", glory},           {"MENU_GAMEOVER", gameOver},
        {"MENU_PAUSE", pause},           {"MENU_QUIT", quit},
        {"MENU_MIX", mixField},          {"MENU_BOSS", boss},
        {"MENU_MIXSKIN", mixColours},    {"MENU_BUYBOMB", buyBomb},
        {"MENU_OPTIONS", options},       {"MENU_HELP", help},
        {"MENU_SITE", visitSite},        {"MENU_ABOUT", about},
        {"MENU_WINDOWSIZE", windowSize},
    };
    return all;
}

}  // namespace art
