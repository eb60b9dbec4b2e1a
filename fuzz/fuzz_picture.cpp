// The game's own PNG and BMP reader: any bytes give a picture within the
// size limits or none, every pixel of it can be read, and the same bytes
// give the same picture again.
#include <QImage>

#include "fuzzsupport.h"
#include "resources/picturefile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QImage image = brikolo::ReadPicture(bytes);
    if (image.isNull()) return 0;
    FUZZ_CHECK(image.width() <= 16384 && image.height() <= 16384 &&
               static_cast<qint64>(image.width()) * image.height() <= (qint64{1} << 26));
    const QImage shown = image.convertToFormat(QImage::Format_ARGB32);
    FUZZ_CHECK(shown.size() == image.size());
    FUZZ_CHECK(brikolo::ReadPicture(bytes) == image);
    return 0;
}
