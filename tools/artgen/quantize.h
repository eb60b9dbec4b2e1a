// Reduction of a picture to an 8-bit palette.
#pragma once

#include <QColor>
#include <QImage>

namespace art {

// Converts to Format_Indexed8 with at most 256 colours. Pixels of exactly
// `reserved` keep a palette entry of their own and no other pixel maps to it
// (the cube background must stay exact; a near-black pixel must not become it).
QImage toIndexed8(const QImage& source, QRgb reserved);
// The same with all 256 entries free for the picture's own colours.
QImage toIndexed8(const QImage& source);

}  // namespace art
