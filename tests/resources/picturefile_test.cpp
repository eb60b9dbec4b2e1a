// The game's own picture reader against Qt's image reader, which serves as
// the yardstick here: every picture the game carries, and tables of PNG and
// BMP files written byte by byte in every layout the formats allow, must
// come out with the same pixels; damaged files must be refused, never read
// past their end.
#include "resources/picturefile.h"

#include <sys/resource.h>
#include <zlib.h>

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QResource>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "resources/gameresources.h"

namespace {

using brikolo::ReadBmp;
using brikolo::ReadPicture;
using brikolo::ReadPng;

QImage QtRead(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, format);
    return reader.read();
}

// Same size and the same colour in every pixel (16 bits a channel, so deep
// pictures are compared at their own precision).
::testing::AssertionResult SamePixels(const QImage& ours, const QImage& theirs) {
    if (ours.isNull() || theirs.isNull())
        return ::testing::AssertionFailure()
               << "null picture: ours " << ours.isNull() << ", Qt's " << theirs.isNull();
    if (ours.size() != theirs.size())
        return ::testing::AssertionFailure()
               << "sizes differ: " << ours.width() << "x" << ours.height() << " against "
               << theirs.width() << "x" << theirs.height();
    const QImage a = ours.convertToFormat(QImage::Format_RGBA64);
    const QImage b = theirs.convertToFormat(QImage::Format_RGBA64);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixelColor(x, y).rgba64() != b.pixelColor(x, y).rgba64())
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << ": ours " << std::hex
                       << a.pixelColor(x, y).rgba64() << ", Qt's " << b.pixelColor(x, y).rgba64();
    return ::testing::AssertionSuccess();
}

// The format Qt's reader gives, where this reader gives the same; Qt keeps
// one-bit pictures in its one-bit format, which this reader widens.
bool SameFormat(const QImage& ours, const QImage& theirs) {
    if (theirs.format() == QImage::Format_Mono) return ours.format() == QImage::Format_Indexed8;
    return ours.format() == theirs.format();
}

// Lists only the files at the top of ":/" (no subdirectory flag), after InitGameResources has
// registered them, and skips names starting with WAV_. For each file the format and colour table
// must match Qt's exactly, not just the pixels. The picture is then checked again through
// GamePicture, called by file name.
TEST(GamePictures, EveryPictureTheGameCarriesReadsAsQtReadsIt) {
    brikolo::InitGameResources();
    int pictures = 0;
    for (QDirIterator it(QStringLiteral(":/"), QDir::Files); it.hasNext();) {
        const QString path = it.next();
        if (it.fileName().startsWith(QLatin1String("WAV_"))) continue;
        SCOPED_TRACE(path.toStdString());
        // uncompressedData gives the file's own bytes even where the resource is stored
        // compressed.
        const QByteArray bytes = QResource(path).uncompressedData();
        const QImage ours = ReadPicture(bytes);
        const QImage theirs = QImage::fromData(bytes);
        // ASSERT ends the whole test at the first resource Qt cannot read, so a stray file shows
        // up at once.
        ASSERT_FALSE(theirs.isNull()) << "not a picture";
        EXPECT_TRUE(SamePixels(ours, theirs));
        EXPECT_EQ(ours.format(), theirs.format());
        EXPECT_EQ(ours.colorTable(), theirs.colorTable());
        // Through the one function the game reads its pictures with.
        const QImage shown = brikolo::GamePicture(it.fileName());
        EXPECT_TRUE(SamePixels(shown, theirs));
        ++pictures;
    }
    // A lower bound on the count keeps the test from passing with no checks if the iterator finds
    // nothing.
    EXPECT_GE(pictures, 28);  // the sixteen cube sets and the side-panel pictures at least
}

// ---- PNG written byte by byte ------------------------------------------------

void PutBe32(QByteArray& out, std::uint32_t v) {
    // Most significant byte first, as PNG stores numbers: 13 becomes 00 00 00 0D.
    for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>(v >> shift & 0xFF));
}

// The length counts the data only, and the CRC covers the type and data but not the length. An
// IHDR with 13 data bytes therefore takes 4+4+13+4 = 25 bytes, which the damage test below counts
// on.
QByteArray Chunk(const char* type, const QByteArray& data) {
    QByteArray body(type, 4);
    body += data;
    QByteArray out;
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    out += body;
    PutBe32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                  static_cast<uInt>(body.size()))));
    return out;
}

// Produces a zlib stream (header, deflate data, Adler checksum), which is what PNG image data
// holds. compressBound sizes the buffer for the worst case, so compress2 never runs short. Any
// failure returns an empty array.
QByteArray Deflate(const QByteArray& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  6) != Z_OK)
        return {};
    // Cut the buffer down to the bytes compress2 reported as written.
    out.resize(static_cast<qsizetype>(size));
    return out;
}

// colour is the PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA.
struct PngCase {
    const char* name;
    int colour, depth;
    bool interlaced;
    int width, height;
    int paletteSize;  // palette pictures
    int alphaCount;   // palette entries with alpha (tRNS)
    bool key;         // grey or RGB pictures with a transparent colour (tRNS)
};

// Samples per pixel for a colour type; palette indexes and grey each take one.
int Channels(int colour) {
    return colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
}

struct RawPicture {
    std::vector<unsigned> samples;  // row by row, pixel by pixel, channel by channel
    std::array<unsigned, 3> key{};
};

// The seed comes from the case's size, colour and depth, so a case gives the same samples on every
// run. Samples stay below the palette size for palette pictures, so every index names a colour,
// and below 2^depth otherwise: depth 4 gives 0..15.
RawPicture MakeSamples(const PngCase& c) {
    std::mt19937 engine(static_cast<unsigned>(c.width * 131 + c.height * 7 + c.colour + c.depth));
    const auto rng = [&] { return static_cast<unsigned>(engine()); };
    const unsigned top = c.colour == 3 ? static_cast<unsigned>(c.paletteSize) : 1u << c.depth;
    RawPicture p;
    const int channels = Channels(c.colour);
    for (int i = 0; i < c.width * c.height * channels; ++i) p.samples.push_back(rng() % top);
    // A key colour is drawn, then every third pixel (0, 3, 6, …) is set to it, so a reader must
    // make exactly those pixels transparent. Grey pictures use only the first key channel.
    if (c.key) {
        // Some pixels carry the transparent colour exactly.
        for (int ch = 0; ch < channels; ++ch) p.key[static_cast<std::size_t>(ch)] = rng() % top;
        for (int px = 0; px < c.width * c.height; px += 3)
            for (int ch = 0; ch < channels; ++ch)
                p.samples[static_cast<std::size_t>(px * channels + ch)] =
                    p.key[static_cast<std::size_t>(ch)];
    }
    return p;
}

// 16-bit samples go high byte first. Narrower samples fill each byte from its top bit down: at
// depth 2, samples 3, 1, 2 give 3<<6 | 1<<4 | 2<<2 = 0xD8.
QByteArray PackRow(const std::vector<unsigned>& samples, int depth) {
    QByteArray row;
    if (depth == 16) {
        for (unsigned s : samples) {
            row.append(static_cast<char>(s >> 8));
            row.append(static_cast<char>(s & 0xFF));
        }
    } else if (depth == 8) {
        for (unsigned s : samples) row.append(static_cast<char>(s));
    } else {
        int bit = 0;
        unsigned byte = 0;
        for (unsigned s : samples) {
            byte |= s << (8 - depth - bit);
            bit += depth;
            if (bit == 8) {
                row.append(static_cast<char>(byte));
                bit = 0;
                byte = 0;
            }
        }
        // A part-filled last byte is kept with zero low bits, since every row starts on a byte
        // boundary.
        if (bit) row.append(static_cast<char>(byte));
    }
    return row;
}

// The PNG Paeth predictor picks whichever of left a, above b or upper-left c lies closest to
// a+b-c, ties going to a, then b. For a=10, b=20, c=15: p=15, pa=5, pb=5, pc=0, so c.
int PaethOf(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Every row gets the next of the five filters, so each is undone somewhere.
QByteArray FilterRows(const std::vector<QByteArray>& rows, int pixelBytes) {
    // Row r uses filter r mod 5, so rows 0 to 4 cover None, Sub, Up, Average and Paeth. Each row's
    // filter byte comes before it.
    QByteArray out;
    // Empty for the first row of every call, and ImageData calls once per pass, so the top row of
    // each pass sees zero above, as PNG requires.
    QByteArray previous;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QByteArray& row = rows[r];
        const int filter = static_cast<int>(r % 5);
        out.append(static_cast<char>(filter));
        for (qsizetype i = 0; i < row.size(); ++i) {
            const int x = static_cast<unsigned char>(row[i]);
            // The byte one whole pixel back in the same row, which is the same channel of the left
            // pixel; zero inside the first pixel.
            const int a = i >= pixelBytes ? static_cast<unsigned char>(row[i - pixelBytes]) : 0;
            const int b = previous.isEmpty() ? 0 : static_cast<unsigned char>(previous[i]);
            const int c = previous.isEmpty() || i < pixelBytes
                              ? 0
                              : static_cast<unsigned char>(previous[i - pixelBytes]);
            // Predictions use the unfiltered bytes, and the result is taken mod 256. Average
            // rounds down, e.g. (5+8)/2 = 6.
            const int predictor = filter == 1   ? a
                                  : filter == 2 ? b
                                  : filter == 3 ? (a + b) / 2
                                  : filter == 4 ? PaethOf(a, b, c)
                                                : 0;
            out.append(static_cast<char>((x - predictor) & 0xFF));
        }
        previous = row;
    }
    return out;
}

QByteArray ImageData(const PngCase& c, const RawPicture& p) {
    struct Pass {
        int x0, y0, dx, dy;
    };
    // Interlaced pictures use the seven Adam7 passes, each a start x0, y0 with steps dx, dy. Plain
    // pictures use one pass over every pixel.
    const std::vector<Pass> passes =
        c.interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                     : std::vector<Pass>{{0, 0, 1, 1}};
    const int channels = Channels(c.colour);
    // At least one byte, since for depths under 8 the filters step back a whole byte. RGB 16 bits
    // gives 3*16/8 = 6; grey 2 bits gives 0, raised to 1.
    const int pixelBytes = std::max(1, channels * c.depth / 8);
    QByteArray raw;
    for (const Pass& pass : passes) {
        std::vector<QByteArray> rows;
        for (int y = pass.y0; y < c.height; y += pass.dy) {
            std::vector<unsigned> samples;
            for (int x = pass.x0; x < c.width; x += pass.dx)
                for (int ch = 0; ch < channels; ++ch)
                    samples.push_back(
                        p.samples[static_cast<std::size_t>((y * c.width + x) * channels + ch)]);
            // Where x0 is at or past the width, the pass gets no rows and adds nothing, as PNG
            // leaves empty passes out. A 1×1 picture has data in the first pass only.
            if (!samples.empty()) rows.push_back(PackRow(samples, c.depth));
        }
        raw += FilterRows(rows, pixelBytes);
    }
    return raw;
}

// Chunks go out in the order IHDR, PLTE, tRNS, tEXt, two IDAT, IEND.
QByteArray MakePng(const PngCase& c, const RawPicture& p) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    PutBe32(header, static_cast<std::uint32_t>(c.width));
    PutBe32(header, static_cast<std::uint32_t>(c.height));
    header.append(static_cast<char>(c.depth));
    header.append(static_cast<char>(c.colour));
    // Compression and filter method both 0; the next byte is the interlace method.
    header.append('\0');
    header.append('\0');
    header.append(c.interlaced ? '\1' : '\0');
    png += Chunk("IHDR", header);
    if (c.colour == 3) {
        QByteArray palette, alpha;
        for (int i = 0; i < c.paletteSize; ++i) {
            // Each entry's colour comes from its index, so entry 1 is 37, 244, 5, the colour the
            // out-of-palette test checks.
            palette.append(static_cast<char>(i * 37 % 256));
            palette.append(static_cast<char>(255 - i * 11 % 256));
            palette.append(static_cast<char>(i * 5 % 256));
            // Only the first alphaCount entries get an alpha value; per PNG, later entries stay
            // opaque.
            if (i < c.alphaCount) alpha.append(static_cast<char>(i * 29 % 256));
        }
        png += Chunk("PLTE", palette);
        if (c.alphaCount > 0) png += Chunk("tRNS", alpha);
    }
    if (c.key) {
        QByteArray key;
        // The key is written as 16-bit values: one for grey, three for RGB.
        for (int ch = 0; ch < (c.colour == 2 ? 3 : 1); ++ch) {
            key.append(static_cast<char>(p.key[static_cast<std::size_t>(ch)] >> 8));
            key.append(static_cast<char>(p.key[static_cast<std::size_t>(ch)] & 0xFF));
        }
        png += Chunk("tRNS", key);
    }
    // Keyword, a zero byte and the text make 24 bytes, a length the damage test uses to find the
    // data chunk.
    png += Chunk("tEXt", QByteArray("Comment\0made by the test", 24));  // skipped by readers
    // The data split over two chunks, as writers with small buffers do.
    const QByteArray z = Deflate(ImageData(c, p));
    // Halving the stream makes a reader join the data of all IDAT chunks before inflating.
    png += Chunk("IDAT", z.left(z.size() / 2));
    png += Chunk("IDAT", z.mid(z.size() / 2));
    png += Chunk("IEND", {});
    return png;
}

// Fields: name, colour type, depth, interlaced, width, height, palette size, alpha entries, key.
// Widths such as 13 at 1 bit and 7 at 2 bits leave a part-filled last byte in each row.
const PngCase kPngCases[] = {
    {"grey 1 bit", 0, 1, false, 13, 5, 0, 0, false},
    {"grey 2 bits", 0, 2, false, 7, 3, 0, 0, false},
    {"grey 4 bits", 0, 4, true, 11, 9, 0, 0, false},
    {"grey 8 bits", 0, 8, false, 9, 4, 0, 0, false},
    {"grey 8 bits, interlaced", 0, 8, true, 17, 13, 0, 0, false},
    {"grey 8 bits with a transparent grey", 0, 8, false, 6, 6, 0, 0, true},
    {"grey 4 bits with a transparent grey", 0, 4, false, 6, 6, 0, 0, true},
    {"grey 16 bits", 0, 16, true, 5, 10, 0, 0, false},
    {"RGB 8 bits", 2, 8, false, 10, 10, 0, 0, false},
    {"RGB 8 bits, interlaced", 2, 8, true, 33, 19, 0, 0, false},
    {"RGB 8 bits with a transparent colour", 2, 8, false, 8, 5, 0, 0, true},
    {"RGB 16 bits", 2, 16, false, 4, 4, 0, 0, false},
    {"palette 1 bit", 3, 1, false, 19, 3, 2, 0, false},
    {"palette 2 bits, interlaced", 3, 2, true, 9, 9, 4, 2, false},
    {"palette 4 bits", 3, 4, false, 15, 2, 12, 0, false},
    {"palette 8 bits with alpha", 3, 8, false, 20, 20, 200, 50, false},
    {"palette 8 bits, interlaced", 3, 8, true, 1, 1, 3, 3, false},
    {"grey + alpha 8 bits", 4, 8, false, 7, 7, 0, 0, false},
    {"grey + alpha 16 bits", 4, 16, true, 6, 3, 0, 0, false},
    {"RGBA 8 bits", 6, 8, false, 12, 8, 0, 0, false},
    {"RGBA 8 bits, interlaced", 6, 8, true, 3, 2, 0, 0, false},
    {"RGBA 16 bits", 6, 16, false, 5, 5, 0, 0, false},
};

TEST(PngReader, EveryLayoutReadsAsQtReadsIt) {
    for (const PngCase& c : kPngCases) {
        SCOPED_TRACE(c.name);
        const RawPicture p = MakeSamples(c);
        const QByteArray png = MakePng(c, p);
        const QImage ours = ReadPng(png);
        const QImage theirs = QtRead(png, "png");
        EXPECT_TRUE(SamePixels(ours, theirs));
        EXPECT_TRUE(SameFormat(ours, theirs)) << ours.format() << " " << theirs.format();
        // ReadPicture gets no format name, so it must recognise PNG from the bytes alone.
        EXPECT_TRUE(SamePixels(ReadPicture(png), theirs));
    }
}

// The chunk starting at `at` given its checksum again, so a reader has to
// find the damage inside the chunk.
QByteArray Rechecksum(QByteArray png, qsizetype at) {
    // The chunk's big-endian data length. The CRC is taken over type and data from at+4 and
    // written just after the data, at at+8+length.
    const qsizetype length = (static_cast<unsigned char>(png[at]) << 24) |
                             (static_cast<unsigned char>(png[at + 1]) << 16) |
                             (static_cast<unsigned char>(png[at + 2]) << 8) |
                             static_cast<unsigned char>(png[at + 3]);
    QByteArray crc;
    PutBe32(crc, static_cast<std::uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(png.constData() + at + 4),
                           static_cast<uInt>(length + 4))));
    png.replace(at + 8 + length, 4, crc);
    return png;
}

TEST(PngReader, DamagedFilesAreRefused) {
    // A 9×9 interlaced RGBA picture with no palette or tRNS, so the chunks after the 8-byte
    // signature are IHDR, tEXt, then IDAT.
    const PngCase c = {"", 6, 8, true, 9, 9, 0, 0, false};
    const QByteArray good = MakePng(c, MakeSamples(c));
    ASSERT_FALSE(ReadPng(good).isNull());
    const qsizetype header = 8;                     // the header chunk
    const qsizetype comment = header + 25;          // the comment chunk after it
    // tEXt takes 12 bytes of framing plus its 24 data bytes.
    const qsizetype firstData = comment + 12 + 24;  // the first image data chunk
    struct Damage {
        const char* name;
        qsizetype at;
        char value;
        qsizetype chunk;  // the chunk whose checksum is made right again, or -1
    };
    // header+8+n is byte n of the IHDR data: width at 0–3 (the +3 byte is the width's low byte, 9
    // set to 0), depth at 8, colour at 9, compression at 10, interlace at 12; +13 is the first CRC
    // byte. With -1 the stale CRC must catch the change. With a chunk given, the CRC is redone, so
    // the reader must reject the field or the zlib header itself.
    const Damage damages[] = {
        {"signature", 1, 'Q', -1},
        {"header checksum", header + 8 + 13, '\x55', -1},
        {"width zero", header + 8 + 3, '\0', header},
        {"colour type 5", header + 8 + 9, '\5', header},
        {"depth 3", header + 8 + 8, '\3', header},
        {"compression method 1", header + 8 + 10, '\1', header},
        {"interlace method 2", header + 8 + 12, '\2', header},
        {"data checksum", firstData + 8, '\x00', -1},
        {"zlib header", firstData + 8, '\x00', firstData},
        {"data chunk length past the end", firstData, '\x7F', -1},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        QByteArray bad = good;
        bad[d.at] = d.value;
        if (d.chunk >= 0) bad = Rechecksum(bad, d.chunk);
        // Guards against a damage byte that already held that value, which would test nothing.
        ASSERT_NE(bad, good);
        EXPECT_TRUE(ReadPng(bad).isNull());
    }
    // A damaged comment is only skipped.
    QByteArray badComment = good;
    // comment+8 is where the tEXt data starts, so this changes a text byte and leaves its CRC
    // wrong. The picture must still equal the undamaged one.
    badComment[comment + 10] = 'X';
    EXPECT_TRUE(SamePixels(ReadPng(badComment), ReadPng(good)));
    // Cut anywhere before the end of its pixels, nothing is read.
    const qsizetype end = good.size() - 12;
    for (qsizetype n = 0; n < end; ++n)
        EXPECT_TRUE(ReadPng(good.left(n)).isNull()) << "cut at " << n;
}

TEST(PngReader, HugeOrMalformedHeadersAreRefused) {
    struct Header {
        const char* name;
        std::uint32_t width, height;
        int colour, depth;
    };
    // Each header is otherwise well formed, followed by 64 deflated zero bytes, so only the listed
    // fields can cause the refusal.
    const Header headers[] = {
        {"wider than 16384", 16385, 1, 6, 8},
        {"too many pixels", 16384, 8192, 0, 1},
        {"width with the top bit", 0x80000001u, 1, 0, 8},
        {"palette without PLTE", 2, 2, 3, 8},
        {"RGB of 4 bits", 2, 2, 2, 4},
    };
    for (const Header& h : headers) {
        SCOPED_TRACE(h.name);
        QByteArray png("\x89PNG\r\n\x1a\n", 8), header;
        PutBe32(header, h.width);
        PutBe32(header, h.height);
        header.append(static_cast<char>(h.depth));
        header.append(static_cast<char>(h.colour));
        // Compression, filter and interlace method, all 0.
        header.append(QByteArray(3, '\0'));
        png += Chunk("IHDR", header);
        png += Chunk("IDAT", Deflate(QByteArray(64, '\0')));
        png += Chunk("IEND", {});
        EXPECT_TRUE(ReadPng(png).isNull());
    }
    // A small file claiming the largest picture allowed is refused without
    // taking the memory its header claims.
    {
        QByteArray png("\x89PNG\r\n\x1a\n", 8), header;
        PutBe32(header, 8192);
        PutBe32(header, 8192);
        header.append(QByteArray("\x10\x06\0\0\0", 5));  // RGBA of 16 bits: 512 MiB
        png += Chunk("IHDR", header) + Chunk("IDAT", Deflate(QByteArray(100000, '\0'))) +
               Chunk("IEND", {});
        // ru_maxrss is the peak resident size, in kilobytes on Linux. The difference shows how far
        // the peak grew during this one read; 64*1024 KiB is 64 MiB.
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        EXPECT_TRUE(ReadPng(png).isNull());
        getrusage(RUSAGE_SELF, &after);
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "KiB taken";
    }
    // An unknown filter type in a row.
    QByteArray raw("\0\1\2\5\3\4", 6);
    QByteArray png("\x89PNG\r\n\x1a\n", 8), header;
    PutBe32(header, 2);
    PutBe32(header, 2);
    // Depth 8, colour type 0, then compression, filter and interlace 0.
    header.append(QByteArray("\x08\0\0\0\0", 5));
    png += Chunk("IHDR", header) + Chunk("IDAT", Deflate(raw)) + Chunk("IEND", {});
    EXPECT_TRUE(ReadPng(png).isNull());
    raw[3] = '\4';  // a Paeth row: read
    png = QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", Deflate(raw)) +
          Chunk("IEND", {});
    EXPECT_TRUE(SamePixels(ReadPng(png), QtRead(png, "png")));
}

// A damaged file may name colours its palette does not have: those pixels
// show black, and every pixel of the picture names a colour.
TEST(PngReader, IndexesPastThePaletteShowBlack) {
    // A 4-bit palette picture of 16×1 with a 3-entry palette. Samples 0..15 make pixels 3 to 15
    // name missing entries.
    const PngCase c = {"", 3, 4, false, 16, 1, 3, 0, false};
    RawPicture p;
    for (unsigned i = 0; i < 16; ++i) p.samples.push_back(i);
    const QImage image = ReadPng(MakePng(c, p));
    ASSERT_FALSE(image.isNull());
    // At least 16 table entries, so every 4-bit index has a colour.
    EXPECT_GE(image.colorCount(), 16);
    for (int x = 3; x < 16; ++x) EXPECT_EQ(image.pixel(x, 0), qRgb(0, 0, 0)) << x;
    EXPECT_EQ(image.pixel(1, 0), qRgb(37, 255 - 11, 5));
}

// ---- BMP written byte by byte ------------------------------------------------

void PutLe(QByteArray& out, std::uint32_t v, int bytes) {
    // Least significant byte first, as BMP stores numbers: 2835 in 4 bytes is 13 0B 00 00.
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>(v >> (8 * i) & 0xFF));
}

// masks are written only when bitFields is set or the header is 108 bytes. A 12-byte header uses
// 16-bit sizes and 3-byte table entries.
struct BmpCase {
    const char* name;
    int bits;
    int headerSize;  // 12, 40 or 108
    bool bitFields;
    std::array<std::uint32_t, 4> masks;  // red, green, blue, alpha
    int coloursUsed;                     // 0: all 2^bits
    bool topDown;
    int width, height;
};

QByteArray MakeBmp(const BmpCase& c) {
    std::mt19937 engine(static_cast<unsigned>(c.bits * 1000 + c.width + c.height));
    const auto rng = [&] { return static_cast<unsigned>(engine()); };
    // Only pictures of 8 bits or fewer get a colour table, of coloursUsed entries or 2^bits when
    // that is 0.
    const int colours = c.bits <= 8 ? (c.coloursUsed ? c.coloursUsed : 1 << c.bits) : 0;
    const int entry = c.headerSize == 12 ? 3 : 4;
    // A 40-byte header with bit fields puts the red, green and blue masks after it, while the
    // 108-byte header holds all four inside.
    const bool masksAfter = c.bitFields && c.headerSize == 40;
    // Rows are padded to whole 32-bit words: 37 pixels at 1 bit give (37+31)/32*4 = 8 bytes.
    const int stride = (c.width * c.bits + 31) / 32 * 4;
    const std::uint32_t dataAt =
        static_cast<std::uint32_t>(14 + c.headerSize + (masksAfter ? 12 : 0) + colours * entry);
    QByteArray b("BM");
    PutLe(b, dataAt + static_cast<std::uint32_t>(stride * c.height), 4);
    PutLe(b, 0, 4);
    PutLe(b, dataAt, 4);
    PutLe(b, static_cast<std::uint32_t>(c.headerSize), 4);
    if (c.headerSize == 12) {
        PutLe(b, static_cast<std::uint32_t>(c.width), 2);
        PutLe(b, static_cast<std::uint32_t>(c.height), 2);
        PutLe(b, 1, 2);
        PutLe(b, static_cast<std::uint32_t>(c.bits), 2);
    } else {
        PutLe(b, static_cast<std::uint32_t>(c.width), 4);
        // A negative height marks rows stored top down; only headers of 40 bytes or more carry a
        // signed height here.
        PutLe(b, static_cast<std::uint32_t>(c.topDown ? -c.height : c.height), 4);
        PutLe(b, 1, 2);
        PutLe(b, static_cast<std::uint32_t>(c.bits), 2);
        PutLe(b, c.bitFields ? 3 : 0, 4);
        PutLe(b, static_cast<std::uint32_t>(stride * c.height), 4);
        PutLe(b, 2835, 4);
        PutLe(b, 2835, 4);
        PutLe(b, static_cast<std::uint32_t>(c.coloursUsed), 4);
        PutLe(b, 0, 4);
        if (c.headerSize == 108) {
            for (std::uint32_t m : c.masks) PutLe(b, m, 4);
            PutLe(b, 0x73524742, 4);  // sRGB
            // 40 + 16 mask bytes + 4 colour space bytes + 48 zero bytes make the 108-byte header.
            b.append(QByteArray(48, '\0'));
        }
    }
    if (masksAfter)
        for (int i = 0; i < 3; ++i) PutLe(b, c.masks[static_cast<std::size_t>(i)], 4);
    for (int i = 0; i < colours; ++i) {
        b.append(static_cast<char>(i * 7));
        b.append(static_cast<char>(255 - i));
        b.append(static_cast<char>(i * 13));
        if (entry == 4) b.append('\0');
    }
    for (int y = 0; y < c.height; ++y) {
        QByteArray row;
        // Pictures above 8 bits keep these random bytes as their pixels and padding.
        for (int i = 0; i < stride; ++i) row.append(static_cast<char>(rng() & 0xFF));
        if (c.bits <= 8) {
            // Indexes inside the table only.
            row.fill('\0');
            int bit = 0;
            for (int x = 0; x < c.width; ++x, bit += c.bits) {
                const unsigned v = rng() % static_cast<unsigned>(colours);
                row[bit / 8] = static_cast<char>(static_cast<unsigned char>(row[bit / 8]) |
                                                 v << (8 - c.bits - bit % 8));
            }
        }
        b += row;
    }
    return b;
}

const BmpCase kBmpCases[] = {
    {"1 bit", 1, 40, false, {}, 0, false, 37, 5},
    {"4 bits", 4, 40, false, {}, 0, false, 9, 7},
    {"4 bits, 5 colours used", 4, 40, false, {}, 5, false, 10, 3},
    {"8 bits", 8, 40, false, {}, 0, false, 21, 11},
    {"8 bits, 40 colours used, top down", 8, 40, false, {}, 40, true, 6, 6},
    {"8 bits, core header", 8, 12, false, {}, 0, false, 5, 5},
    {"24 bits", 24, 40, false, {}, 0, false, 13, 7},
    {"24 bits, top down", 24, 40, false, {}, 0, true, 3, 9},
    {"32 bits", 32, 40, false, {}, 0, false, 7, 7},
    {"32 bits in fields", 32, 40, true, {0xFF, 0xFF00, 0xFF0000, 0}, 0, false, 5, 4},
    {"32 bits with alpha, V4 header",
     32,
     108,
     true,
     {0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
     0,
     false,
     6,
     6},
};

TEST(BmpReader, EveryLayoutReadsAsQtReadsIt) {
    for (const BmpCase& c : kBmpCases) {
        SCOPED_TRACE(c.name);
        const QByteArray bmp = MakeBmp(c);
        const QImage ours = ReadBmp(bmp);
        const QImage theirs = QtRead(bmp, "bmp");
        EXPECT_TRUE(SamePixels(ours, theirs));
        EXPECT_TRUE(SameFormat(ours, theirs)) << ours.format() << " " << theirs.format();
        EXPECT_TRUE(SamePixels(ReadPicture(bmp), theirs));
    }
}

TEST(BmpReader, DamagedOrUnknownFilesAreRefused) {
    const BmpCase base = {"", 8, 40, false, {}, 0, false, 8, 8};
    const QByteArray good = MakeBmp(base);
    ASSERT_FALSE(ReadBmp(good).isNull());
    // A copy of the good file with value written little-endian over bytes at at.
    const auto with = [&](qsizetype at, std::uint32_t value, int bytes) {
        QByteArray b = good;
        QByteArray v;
        PutLe(v, value, bytes);
        b.replace(at, bytes, v);
        return b;
    };
    struct Damage {
        const char* name;
        QByteArray bytes;
    };
    // Offsets follow MakeBmp: data offset at 10, header size 14, width 18, height 22, bits 28,
    // compression 30, colours used 46, and the leading B at 0.
    const Damage damages[] = {
        {"data offset past the end", with(10, 0x7FFFFFF0u, 4)},
        {"header size 41", with(14, 41, 4)},
        {"width 0", with(18, 0, 4)},
        {"width 40000", with(18, 40000, 4)},
        {"height of the most negative number", with(22, 0x80000000u, 4)},
        {"16 bits", with(28, 16, 2)},
        {"run-length compressed", with(30, 1, 4)},
        {"300 colours used", with(46, 300, 4)},
        {"no BM", with(0, 'X', 1)},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        EXPECT_TRUE(ReadBmp(d.bytes).isNull());
    }
    // Every prefix, even one short only the last byte, must be refused.
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_TRUE(ReadBmp(good.left(n)).isNull()) << "cut at " << n;
    // Indexes past a table of 40 colours show black.
    const BmpCase few = {"", 8, 40, false, {}, 40, false, 1, 1};
    QByteArray past = MakeBmp(few);
    past[past.size() - 4] = static_cast<char>(200);
    const QImage image = ReadBmp(past);
    ASSERT_FALSE(image.isNull());
    // At least 201 entries, so index 200 has a table entry, which shows black.
    EXPECT_GE(image.colorCount(), 201);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    // Bytes that begin with neither the PNG signature nor BM give a null picture.
    EXPECT_TRUE(ReadPicture("GIF89a").isNull());
}

}  // namespace
