// Drawing shared by the hall-of-fame and player dialogs: portraits, the
// hall's background, fonts by cell height, cut texts and grouped digits.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QString>

namespace brikolo {

constexpr int FaceColumns = 7;
constexpr int FaceRows = 30;
constexpr int FacePixels = 32;
// The table is filled with this colour and it is left out of the portraits.
// Their own background, RGB(153, 255, 255), meets it at 16 bits per pixel.
inline const QColor TableColourKey(152, 255, 255);

// The portraits picture, loaded once and shared by both dialogs.
const QImage& FacesPicture();
// One portrait, 32 x 32, with the pixels of the colour key (compared at 16 bits
// per pixel) transparent. A face outside the picture gives the first one.
QImage FaceImage(int face);
// The portraits at double size, 448 x 1920.
QImage DoubleSizeFaces();

// The tiled background picture.
const QImage& BackgroundPicture();
void TileBackground(QImage& target);

// Top-left, top-right, bottom-left, bottom-right corners; 16.16 fixed point.
QImage FourCornerGradient(int w, int h, QRgb tl, QRgb tr, QRgb bl, QRgb br);
// Draws src over dst at the given place with constant opacity 0..255.
void BlendConstant(QImage& dst, QPoint at, const QImage& src, int opacity);
// Tiled background, sunken frame and the gradient inside it.
QImage GloryBackground(int w, int h);

// A font whose cell (ascent + descent) is at most the given height in pixels.
QFont FontOfHeight(int height, bool bold);
// The fonts of the hall's table, narrowed a little so the columns keep the
// widths they were laid out for. The score font narrows further when the
// widest score would not fit the room right of x = 420.
QFont TableFont(int height);
QFont TableScoreFont(int room);
// The text as it fits the width: whole, or cut and followed by "...".
QString CutToWidth(const QString& text, const QFontMetrics& metrics, int width);
// The longest start of the text that, followed by "...", is no wider than
// the width (the whole text when it fits).
QString CutWithin(const QString& text, const QFontMetrics& metrics, int width);
// Digits grouped by three from the right, "." between groups: 1.234.567.
QString GroupDigits(qint64 value);

}  // namespace brikolo
