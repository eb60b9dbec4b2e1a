// Drawing helpers shared by every picture the generator makes.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <functional>

namespace art {

// Twelve base colours, one per cube kind, picked to differ in hue and in
// lightness so neighbouring kinds stay apart for colour-blind players too.
QColor kindColour(int kind);

QColor mix(const QColor& a, const QColor& b, double t);
QColor lighter(const QColor& c, double t);  // toward white by t
QColor darker(const QColor& c, double t);   // toward near-black by t

// Pure black marks the background of a cube picture (it turns into the
// side panel's transparent colour); artwork uses this instead for dark ink.
QColor ink();

QPainterPath starPath(QPointF c, double outer, double inner, int points, double rotationDeg = -90);
QPainterPath regularPolygon(QPointF c, double r, int sides, double rotationDeg = -90);
QPainterPath heartPath(const QRectF& r);
QPainterPath dropPath(const QRectF& r);
QPainterPath crescentPath(const QRectF& r);
QPainterPath roundedRect(const QRectF& r, double radius);

// One of twelve simple symbols, fitted into r.
QPainterPath symbolPath(int symbol, const QRectF& r);

// Text as an outline path scaled to fit r, centred. A glyph too wide for r
// may be drawn up to `stretch` times taller than its own proportions.
QPainterPath textPath(const QString& text, const QFont& font, const QRectF& r,
                      double stretch = 1.0);

// A bevelled, glossy square piece.
void glossyTile(QPainter& p, const QRectF& r, double radius, const QColor& base);
// A glossy ball.
void glossySphere(QPainter& p, QPointF c, double r, const QColor& base, bool specular = true);
// A raised symbol: a dark cut below-right, a light edge above-left, the fill.
void emboss(QPainter& p, const QPainterPath& path, const QColor& fill, double depth = 0.8);
// Fill with an outline drawn under the fill so the fill keeps its width.
void outlined(QPainter& p, const QPainterPath& path, const QColor& fill, const QColor& outline,
              double width);
// A soft white gloss over the upper part of a path.
void gloss(QPainter& p, const QPainterPath& clip, double strength = 0.45);

// Paints at four times the size and scales down: clean, even edges.
// The painter sees a 32 x 32 (or w x h) coordinate space; the picture is
// `scale` times that many pixels wide and high, drawn afresh at that size.
QImage supersampled(int w, int h, const QColor& background,
                    const std::function<void(QPainter&)>& paint, int factor = 4, int scale = 1);

}  // namespace art
