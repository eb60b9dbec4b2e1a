// Drawing shared by the hall-of-fame and player dialogs: portraits, the
// hall's background, fonts by cell height, cut texts and grouped digits.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace brikolo {

constexpr int FaceColumns = 7;
constexpr int FaceRows = 30;
constexpr int FacePixels = 32;
// The table is filled with this colour and it is left out of the portraits.
// Their own background, RGB(153, 255, 255), meets it at 16 bits per pixel.
inline const QColor TableColourKey(152, 255, 255);

// The largest whole factor the dialogs are drawn at.
constexpr int LargestPictureFactor = 4;
// The whole factor of a widget's screen: device pixels per logical one.
int PictureFactor(qreal devicePixelRatio);
// An image of the logical size at the factor: size * factor device pixels,
// with its device pixel ratio set, for QPainter to lay out logically.
QImage FactorImage(QSize logical, int factor, QImage::Format format);
// The factor an image was made at.
int FactorOf(const QImage& image);

// The portraits picture drawn for the factor (its device pixel ratio set),
// loaded once per factor and shared by both dialogs.
const QImage& FacesPicture(int factor = 1);
// One portrait, 32 x 32 logical, with the pixels of the colour key (compared
// at 16 bits per pixel) transparent. A face outside the picture gives the
// first one.
QImage FaceImage(int face, int factor = 1);
// The portraits at double size, 448 x 1920 logical: each device pixel of the
// factor's art becomes two by two.
QImage DoubleSizeFaces(int factor = 1);
// Their part within a logical rectangle of the double size, whose corners lie
// on even logical pixels.
QImage DoubleSizeFaces(int factor, QRect logical);

// The tiled background picture drawn for the factor.
const QImage& BackgroundPicture(int factor = 1);
// Tiles the target with the background of the target's own factor.
void TileBackground(QImage& target);

// Top-left, top-right, bottom-left, bottom-right corners; 16.16 fixed point.
QImage FourCornerGradient(int w, int h, QRgb tl, QRgb tr, QRgb bl, QRgb br);
// Draws src over dst at the given logical place with constant opacity 0..255.
void BlendConstant(QImage& dst, QPoint at, const QImage& src, int opacity);
// Tiled background, sunken frame and the gradient inside it; w x h logical,
// drawn on the device pixels of the factor.
QImage GloryBackground(int w, int h, int factor = 1);

// A font whose cell (ascent + descent) is at most the given height in pixels.
QFont FontOfHeight(int height, bool bold);
// The fonts of the hall's table, narrowed a little so the columns keep the
// widths they were laid out for. The score font narrows further when the
// widest score would not fit the room right of x = 420.
QFont TableFont(int height);
QFont TableScoreFont(int room);
// The positions' font, narrowed until "10." fits the room before the faces.
QFont TablePositionFont(int room);
// The text as it fits the width: whole, or cut and followed by "...".
QString CutToWidth(const QString& text, const QFontMetrics& metrics, int width);
// The longest start of the text that, followed by "...", is no wider than
// the width (the whole text when it fits).
QString CutWithin(const QString& text, const QFontMetrics& metrics, int width);
// Digits grouped by three from the right, "." between groups: 1.234.567.
QString GroupDigits(qint64 value);

}  // namespace brikolo
