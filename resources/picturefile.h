// The game's own reader of the picture files it carries (PNG, and BMP
// without run-length compression). Qt's image reader would first load every
// image-format plugin of the system, whatever the format; this one needs
// nothing but zlib. The pictures come out in the formats Qt's reader gives:
// Indexed8 for palettes, Grayscale8, RGB32 or ARGB32 for 8-bit channels, and
// the 64-bit formats for 16-bit channels.
#pragma once

#include <QByteArrayView>
#include <QImage>

namespace brikolo {

// Null for bytes that are neither, for damaged files, and for pictures of
// more than 16384 pixels a side or 2^26 pixels in all.
QImage ReadPng(QByteArrayView bytes);
QImage ReadBmp(QByteArrayView bytes);

// Either of the above, told apart by the file's first bytes.
QImage ReadPicture(QByteArrayView bytes);

}  // namespace brikolo
