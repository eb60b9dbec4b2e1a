/*
 * Decodes PNG and uncompressed BMP bytes into a QImage using only zlib. For PNG, DecodePng walks
 * the chunks and checks each CRC, then hands the good ones to ReadChunk, which fills a TPngRead.
 * The header sizes every pass and starts a TInflater, and IDAT data streams into it. After IEND or
 * the end of the bytes, Assemble unfilters each pass and has TPngTarget write the pixels. BMP goes
 * through ReadBmpHeader, ReadBmpMasks and ReadBmpColours, then row by row through PutBmpRow. Both
 * paths share TBytes for bounded reads, SizeAllowed for the size limit and CoverIndexes for
 * palette pictures.
 */
#include "resources/picturefile.h"

#include <zlib.h>

#include <QRgba64>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace brikolo {

namespace {

// A 16384 × 16384 picture passes this side limit but has 2^28 pixels, so MaxPixels (2^26) is what
// refuses it; 8192 × 8192 is exactly allowed.
constexpr qint64 MaxSide = 16384;
constexpr qint64 MaxPixels = qint64{1} << 26;

// Takes qint64 so the product of two 32-bit sides cannot overflow before it is compared; zero or
// negative sides fail.
bool SizeAllowed(qint64 width, qint64 height) {
    return width >= 1 && height >= 1 && width <= MaxSide && height <= MaxSide &&
           width * height <= MaxPixels;
}

// Bounds-checked reading of a byte range; every read past the end fails.
class TBytes {
  public:
    explicit TBytes(QByteArrayView bytes)
        : Data_(reinterpret_cast<const uchar*>(bytes.data())), Size_(bytes.size()) {}
    qsizetype Size() const { return Size_; }
    // Written as count <= Size_ - at rather than at + count <= Size_, so a huge count taken from a
    // file cannot overflow the sum; a zero count at the very end passes.
    bool Has(qsizetype at, qsizetype count) const {
        return at >= 0 && count >= 0 && at <= Size_ && count <= Size_ - at;
    }
    // No check of its own: callers test the range with Has before reading through At, Be32, Le32
    // or Le16.
    const uchar* At(qsizetype at) const { return Data_ + at; }
    // Big-endian, as PNG stores lengths, sizes and CRCs: bytes 00 00 01 00 give 256.
    std::uint32_t Be32(qsizetype at) const {
        const uchar* p = Data_ + at;
        return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
               p[3];
    }
    // Little-endian, as BMP stores its fields: bytes 00 01 00 00 give 256.
    std::uint32_t Le32(qsizetype at) const {
        const uchar* p = Data_ + at;
        return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 |
               p[0];
    }
    std::uint16_t Le16(qsizetype at) const {
        return static_cast<std::uint16_t>(Data_[at] | Data_[at + 1] << 8);
    }

  private:
    const uchar* Data_;
    qsizetype Size_;
};

// A damaged file may use colour indexes past its table; the table is
// lengthened with black so that every pixel names a colour.
void CoverIndexes(QImage& image) {
    int highest = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        // Reads one byte per pixel, so it is only called on Indexed8 pictures.
        for (int x = 0; x < image.width(); ++x) highest = std::max<int>(highest, line[x]);
    }
    QList<QRgb> colours = image.colorTable();
    // A table that already reaches the highest index used is left alone; otherwise, for example, a
    // 4-entry table with index 9 in use grows to 10 entries, with entries 4 to 9 black.
    if (highest < colours.size()) return;
    colours.resize(highest + 1, qRgb(0, 0, 0));
    image.setColorTable(colours);
}

// ---------------------------------------------------------------- PNG

struct TPngHeader {
    // Depth is bits per sample and Colour the PNG colour type as stored; ChannelsOf and
    // DepthAllowed give them meaning.
    int Width = 0, Height = 0, Depth = 0, Colour = 0;
    bool Interlaced = false;
};

// Samples per pixel for each PNG colour type; 0 for a type PNG does not define, which DepthAllowed
// refuses before this is used for sizing.
int ChannelsOf(int colour) {
    switch (colour) {
        case 0:
            return 1;  // grey
        case 2:
            return 3;  // RGB
        case 3:
            return 1;  // palette index
        case 4:
            return 2;  // grey + alpha
        case 6:
            return 4;  // RGBA
        default:
            return 0;
    }
}

// The bit depths PNG allows per colour type. ReadHeader refuses any other pair, which keeps Sample
// to depths 1, 2, 4, 8 and 16.
bool DepthAllowed(int colour, int depth) {
    switch (colour) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

struct TPass {
    int X0, Y0, Dx, Dy;
};
// Adam7 passes as start column, start row, column step, row step. Pass 1 takes every 8th pixel of
// every 8th row from (0,0); pass 7 takes every pixel of the odd rows.
constexpr std::array<TPass, 7> Adam7 = {{{0, 0, 8, 8},
                                         {4, 0, 8, 8},
                                         {0, 4, 4, 8},
                                         {2, 0, 4, 4},
                                         {0, 2, 2, 4},
                                         {1, 0, 2, 2},
                                         {0, 1, 1, 2}}};
// A non-interlaced picture is read as one pass from (0,0) that covers every pixel.
constexpr TPass WholePicture = {0, 0, 1, 1};

// Pixels of one pass along a side. For size 10, start 4 and step 8 it is (10-4+7)/8 = 1; a start
// at or past the side gives 0, and that pass has no data.
int PassExtent(int size, int start, int step) {
    return size > start ? (size - start + step - 1) / step : 0;
}

// Bytes of one row's samples, rounded up to whole bytes. Five RGB pixels at 16 bits give
// (5·3·16+7)/8 = 30; three grey pixels at 1 bit give 1.
qsizetype RowBytes(int width, int channels, int depth) {
    return (static_cast<qsizetype>(width) * channels * depth + 7) / 8;
}

// Sample number index of a row. 16-bit samples are big-endian pairs. Smaller samples are packed
// from the high bit, so at depth 2, index 5 is bit 10: byte 1 shifted right by 8-2-2 = 4 and
// masked with 3.
unsigned Sample(const uchar* row, qsizetype index, int depth) {
    switch (depth) {
        case 8:
            return row[index];
        case 16:
            return static_cast<unsigned>(row[2 * index] << 8 | row[2 * index + 1]);
        default: {
            const qsizetype bit = index * depth;
            const int shift = 8 - depth - static_cast<int>(bit % 8);
            return static_cast<unsigned>(row[bit / 8] >> shift) & ((1u << depth) - 1);
        }
    }
}

// Of left, up and up-left, picks the one nearest to p = a + b - c, with ties going first to a and
// then to b. For a=10, b=20, c=15, p is 15, so pa=5, pb=5, pc=0 and c wins.
uchar Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uchar>(a);
    return static_cast<uchar>(pb <= pc ? b : c);
}

// Undoes the row filters of one pass in place; false on an unknown filter.
bool Unfilter(uchar* data, int rows, qsizetype rowBytes, int pixelBytes) {
    const uchar* previous = nullptr;
    for (int y = 0; y < rows; ++y) {
        // Each row in the inflated data is one filter-type byte followed by rowBytes of samples,
        // hence the stride rowBytes + 1.
        uchar* line = data + y * (rowBytes + 1);
        const int filter = line[0];
        uchar* row = line + 1;
        for (qsizetype i = 0; i < rowBytes; ++i) {
            // Left and up-left reach back one whole pixel (one byte for sub-byte depths); before
            // the first pixel, and on the first row, they count as 0.
            const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
            const int up = previous ? previous[i] : 0;
            const int upLeft = previous && i >= pixelBytes ? previous[i - pixelBytes] : 0;
            switch (filter) {
                case 0:
                    break;
                case 1:
                    row[i] = static_cast<uchar>(row[i] + left);
                    break;
                case 2:
                    row[i] = static_cast<uchar>(row[i] + up);
                    break;
                case 3:
                    // The sum is taken in int, so left + up does not wrap at 255 before halving.
                    row[i] = static_cast<uchar>(row[i] + (left + up) / 2);
                    break;
                case 4:
                    row[i] = static_cast<uchar>(row[i] + Paeth(left, up, upLeft));
                    break;
                default:
                    return false;
            }
        }
        // Points at the row just unfiltered, so the next row's up values are already decoded.
        previous = row;
    }
    return true;
}

// Where the decoded samples go: the QImage format and how one pixel is put.
class TPngTarget {
  public:
    // Picks the QImage format from colour type, depth and the tRNS key. Palettes, grey below 8
    // bits and keyed 8-bit grey become Indexed8; plain 8- and 16-bit grey become the Grayscale
    // formats. Everything else goes to 32- or 64-bit colour, with alpha only when the type carries
    // it or a key is set.
    TPngTarget(const TPngHeader& h, const std::vector<QRgb>& palette, bool hasKey,
               const std::array<unsigned, 3>& key)
        : H_(h), HasKey_(hasKey), Key_(key) {
        const bool grey = h.Colour == 0 || h.Colour == 4;
        if (h.Colour == 3) {
            Format_ = QImage::Format_Indexed8;
            Colours_ = palette;
        } else if (h.Colour == 0 && h.Depth == 16 && !hasKey) {
            Format_ = QImage::Format_Grayscale16;
        } else if (h.Colour == 0 && h.Depth == 8 && !hasKey) {
            Format_ = QImage::Format_Grayscale8;
        } else if (h.Colour == 0 && h.Depth <= 8) {
            Format_ = QImage::Format_Indexed8;
            const unsigned count = 1u << h.Depth;
            for (unsigned i = 0; i < count; ++i) {
                // Grey levels are spread evenly over 0..255: at depth 2 the count is 4 and the
                // entries are 0, 85, 170, 255.
                const int c = static_cast<int>(i * 255 / (count - 1));
                // The transparent grey becomes transparent black, as with Qt.
                Colours_.push_back(hasKey && key[0] == i ? 0 : qRgb(c, c, c));
            }
        } else if (h.Depth == 16) {
            Format_ = (h.Colour & 4) || hasKey ? QImage::Format_RGBA64 : QImage::Format_RGBX64;
        } else {
            Format_ = (h.Colour & 4) || hasKey ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        }
        Grey_ = grey;
    }

    QImage::Format Format() const { return Format_; }
    const std::vector<QRgb>& Colours() const { return Colours_; }

    // Puts the pixels of one unfiltered row at x0, x0 + dx, ... of line y.
    void PutRow(QImage& image, const uchar* row, int y, int x0, int dx, int count) const {
        uchar* line = image.scanLine(y);
        const int channels = ChannelsOf(H_.Colour);
        for (int i = 0; i < count; ++i) {
            const int x = x0 + i * dx;
            // s is the first sample of pixel i; in an RGBA row, pixel 2 starts at sample 8.
            const qsizetype s = static_cast<qsizetype>(i) * channels;
            unsigned v[4];
            for (int c = 0; c < channels; ++c) v[c] = Sample(row, s + c, H_.Depth);
            switch (Format_) {
                case QImage::Format_Indexed8:
                case QImage::Format_Grayscale8:
                    line[x] = static_cast<uchar>(v[0]);
                    break;
                case QImage::Format_Grayscale16:
                    // The 16-bit sample is kept as read, and x counts quint16 units of the line.
                    reinterpret_cast<quint16*>(line)[x] = static_cast<quint16>(v[0]);
                    break;
                case QImage::Format_RGBX64:
                case QImage::Format_RGBA64: {
                    // Grey types copy their one value into all three channels. Alpha is the last
                    // sample for types 4 and 6, and a matching key then forces it to 0.
                    unsigned r = v[0], g = v[0], b = v[0], a = 0xFFFF;
                    if (!Grey_) g = v[1], b = v[2];
                    if (H_.Colour & 4) a = v[channels - 1];
                    if (HasKey_ && Keyed(v)) a = 0;
                    reinterpret_cast<QRgba64*>(line)[x] =
                        QRgba64::fromRgba64(static_cast<quint16>(r), static_cast<quint16>(g),
                                            static_cast<quint16>(b), static_cast<quint16>(a));
                    break;
                }
                default: {
                    unsigned r = v[0], g = v[0], b = v[0], a = 255;
                    if (!Grey_) g = v[1], b = v[2];
                    if (H_.Colour & 4) a = v[channels - 1];
                    if (HasKey_ && Keyed(v)) a = 0;
                    reinterpret_cast<QRgb*>(line)[x] =
                        qRgba(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b),
                              static_cast<int>(a));
                }
            }
        }
    }

  private:
    // A grey key compares one sample and an RGB key all three, each at the file's own depth.
    bool Keyed(const unsigned* v) const {
        if (Grey_) return v[0] == Key_[0];
        return v[0] == Key_[0] && v[1] == Key_[1] && v[2] == Key_[2];
    }

    TPngHeader H_;
    bool HasKey_;
    std::array<unsigned, 3> Key_;
    bool Grey_ = false;
    QImage::Format Format_ = QImage::Format_Invalid;
    std::vector<QRgb> Colours_;
};

// Inflates the concatenated image data into exactly `expected` bytes. The
// buffer grows with the data that actually comes, so a small damaged file
// cannot make the reader take the memory its header claims.
class TInflater {
  public:
    TInflater(std::vector<uchar>& out, qsizetype expected)
        : Out_(out), Expected_(static_cast<std::size_t>(expected)) {
        Out_.clear();
        // If inflateInit fails, Ok_ stays false, so every later Feed and Complete reports failure
        // and the destructor skips inflateEnd.
        Ok_ = Initialised_ = inflateInit(&Z_) == Z_OK;
    }
    ~TInflater() {
        if (Initialised_) inflateEnd(&Z_);
    }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;

    bool Feed(const uchar* data, std::uint32_t size) {
        // Once the stream has ended or every expected byte is written, further IDAT data is
        // ignored and only the earlier result is returned.
        if (!Ok_ || Ended_ || Written_ == Expected_) return Ok_;  // data past the picture
        Z_.next_in = const_cast<uchar*>(data);
        Z_.avail_in = size;
        while (Z_.avail_in > 0 && Written_ < Expected_) {
            // Doubles the buffer, starting at 64 KiB and never past expected: for expected 200000
            // the sizes go 65536, 131072, 200000.
            const std::size_t room =
                std::min(Expected_, std::max<std::size_t>(Out_.size() * 2, 65536));
            Out_.resize(room);
            Z_.next_out = Out_.data() + Written_;
            Z_.avail_out = static_cast<uInt>(room - Written_);
            const int r = inflate(&Z_, Z_NO_FLUSH);
            // next_out started at the old Written_, so what is left of avail_out gives the new
            // total written.
            Written_ = room - Z_.avail_out;
            if (r == Z_STREAM_END) {
                Ended_ = true;
                break;
            }
            // Any return other than Z_OK or Z_STREAM_END, such as corrupt data, marks the stream
            // failed for good.
            if (r != Z_OK) return Ok_ = false;
        }
        return true;
    }
    // A stream that ends early leaves Written_ short, so the picture is refused.
    bool Complete() const { return Ok_ && Written_ == Expected_; }

  private:
    std::vector<uchar>& Out_;
    std::size_t Expected_;
    std::size_t Written_ = 0;
    z_stream Z_{};
    bool Initialised_ = false;
    bool Ok_ = false;
    bool Ended_ = false;
};

std::vector<TPass> PassesOf(bool interlaced) {
    if (interlaced) return {Adam7.begin(), Adam7.end()};
    return {WholePicture};
}

// What the chunks of one PNG file have told so far.
struct TPngRead {
    TPngHeader H;
    bool HaveHeader = false, HaveData = false, Ended = false;
    std::vector<QRgb> Palette;
    std::array<unsigned, 3> Key{};
    bool HasKey = false;
    std::vector<uchar> Raw;         // the inflated data of all passes
    std::vector<qsizetype> PassAt;  // where each pass starts in it
    // Created by ReadHeader once the pass sizes are known. IDAT handling relies on it existing,
    // which holds because no chunk is taken before IHDR.
    std::optional<TInflater> Inflater;
};

bool ReadHeader(const uchar* data, std::uint32_t length, TPngRead& r) {
    // IHDR is exactly 13 bytes: width, height, depth, colour type, compression, filter and
    // interlace. Only compression 0, filter 0 and interlace 0 or 1 are taken.
    if (length != 13) return false;
    const TBytes d(QByteArrayView(reinterpret_cast<const char*>(data), 13));
    const std::uint32_t width = d.Be32(0), height = d.Be32(4);
    // The unsigned sides widen to qint64 unchanged, so a side with the high bit set fails here
    // instead of turning negative.
    if (!SizeAllowed(width, height)) return false;
    TPngHeader& h = r.H;
    h.Width = static_cast<int>(width);
    h.Height = static_cast<int>(height);
    h.Depth = data[8];
    h.Colour = data[9];
    if (!DepthAllowed(h.Colour, h.Depth) || data[10] != 0 || data[11] != 0 || data[12] > 1)
        return false;
    h.Interlaced = data[12] == 1;
    // The inflated size of every pass: a filter byte and the samples per row.
    const int channels = ChannelsOf(h.Colour);
    qsizetype total = 0;
    for (const TPass& p : PassesOf(h.Interlaced)) {
        // For a 10×10 interlaced 8-bit RGB picture, pass 1 is 2×2 pixels and takes (6+1)·2 = 14
        // bytes. An empty pass adds nothing but still records its start, so PassAt keeps one entry
        // per pass.
        const int w = PassExtent(h.Width, p.X0, p.Dx), rows = PassExtent(h.Height, p.Y0, p.Dy);
        r.PassAt.push_back(total);
        if (w > 0) total += (RowBytes(w, channels, h.Depth) + 1) * rows;
    }
    r.Inflater.emplace(r.Raw, total);
    r.HaveHeader = true;
    return true;
}

void ReadTransparency(const uchar* data, std::uint32_t length, TPngRead& r) {
    // For palette pictures tRNS holds one alpha byte per entry, applied to as many entries as both
    // have, so it only acts after PLTE. For grey and RGB it holds one or three 16-bit values used
    // as a colour key; shorter data and other colour types are ignored.
    if (r.H.Colour == 3) {
        for (std::uint32_t i = 0; i < length && i < r.Palette.size(); ++i) {
            const QRgb c = r.Palette[i];
            r.Palette[i] = qRgba(qRed(c), qGreen(c), qBlue(c), data[i]);
        }
        return;
    }
    const std::uint32_t needed = r.H.Colour == 0 ? 2 : r.H.Colour == 2 ? 6 : 0;
    if (needed == 0 || length < needed) return;
    for (std::uint32_t c = 0; c < needed / 2; ++c)
        r.Key[c] = static_cast<unsigned>(data[2 * c] << 8 | data[2 * c + 1]);
    r.HasKey = true;
}

// Takes in one chunk whose checksum is right; false when the file is refused.
bool ReadChunk(const uchar* type, const uchar* data, std::uint32_t length, TPngRead& r) {
    const auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
    // Until IHDR is accepted, every other chunk refuses the file, so IHDR has to come first.
    if (!r.HaveHeader) return is("IHDR") && ReadHeader(data, length, r);
    if (is("PLTE")) {
        // Refused after image data has begun, when empty, when not whole three-byte entries, or
        // when over 256 entries; a second PLTE replaces the first.
        if (r.HaveData || length % 3 != 0 || length / 3 > 256 || length == 0) return false;
        r.Palette.clear();
        for (std::uint32_t i = 0; i < length; i += 3)
            r.Palette.push_back(qRgb(data[i], data[i + 1], data[i + 2]));
        return true;
    }
    if (is("tRNS")) {
        ReadTransparency(data, length, r);
        return true;
    }
    if (is("IDAT")) {
        // Palette pictures cannot start their data before a PLTE.
        if (r.H.Colour == 3 && r.Palette.empty()) return false;
        r.HaveData = true;
        // A Feed failure refuses the file at once instead of at the end.
        return r.Inflater->Feed(data, length);
    }
    if (is("IEND")) {
        r.Ended = true;
        return true;
    }
    // Bit 5 of the first type letter is set for ancillary chunks, which are passed over unread.
    return (type[0] & 0x20) != 0;  // a critical chunk this reader does not know
}

// The picture from the inflated passes; null on an unknown row filter.
QImage Assemble(TPngRead& r) {
    const TPngHeader& h = r.H;
    const TPngTarget target(h, r.Palette, r.HasKey, r.Key);
    // QImage is null when it cannot allocate, and that is passed on as a failed read.
    QImage image(h.Width, h.Height, target.Format());
    if (image.isNull()) return {};
    if (target.Format() == QImage::Format_Indexed8)
        image.setColorTable(QList<QRgb>(target.Colours().begin(), target.Colours().end()));
    const int channels = ChannelsOf(h.Colour);
    // Bytes per whole pixel for the filters, never below 1: 16-bit RGBA gives 8, and 2-bit grey
    // gives 0 and so becomes 1.
    const int pixelBytes = std::max(1, channels * h.Depth / 8);
    const std::vector<TPass> passes = PassesOf(h.Interlaced);
    for (std::size_t n = 0; n < passes.size(); ++n) {
        const TPass& p = passes[n];
        const int w = PassExtent(h.Width, p.X0, p.Dx), rows = PassExtent(h.Height, p.Y0, p.Dy);
        if (w == 0 || rows == 0) continue;
        const qsizetype rowBytes = RowBytes(w, channels, h.Depth);
        // PassAt comes from ReadHeader's sizing, and Complete has made sure Raw holds exactly that
        // many bytes.
        uchar* data = r.Raw.data() + r.PassAt[n];
        if (!Unfilter(data, rows, rowBytes, pixelBytes)) return {};
        for (int j = 0; j < rows; ++j)
            target.PutRow(image, data + j * (rowBytes + 1) + 1, p.Y0 + j * p.Dy, p.X0, p.Dx, w);
    }
    if (image.format() == QImage::Format_Indexed8) CoverIndexes(image);
    return image;
}

QImage DecodePng(const TBytes& in) {
    static constexpr uchar Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The fixed 8-byte PNG signature has to open the file.
    if (!in.Has(0, 8) || std::memcmp(in.At(0), Signature, 8) != 0) return {};
    TPngRead r;
    qsizetype at = 8;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence at least 12
    // bytes. Reading stops at IEND, and bytes after it are not looked at.
    while (!r.Ended && in.Has(at, 12)) {
        const std::uint32_t length = in.Be32(at);
        // Lengths over 2^31-1 are refused, and the data plus CRC must lie wholly inside the bytes.
        if (length > 0x7FFFFFFFu || !in.Has(at + 8, qsizetype{length} + 4)) return {};
        const uchar* type = in.At(at + 4);
        const uchar* data = in.At(at + 8);
        const bool critical = (type[0] & 0x20) == 0;
        // The CRC covers type and data, that is length + 4 bytes from the type.
        const bool checked =
            crc32(crc32(0, nullptr, 0), type, length + 4) == in.Be32(at + 8 + qsizetype{length});
        at += 12 + qsizetype{length};
        // A damaged ancillary chunk is only skipped.
        if (!checked && critical) return {};
        if (checked && !ReadChunk(type, data, length, r)) return {};
    }
    // No image data, or inflated data short of the computed size, refuses the file; a missing IEND
    // does not.
    if (!r.HaveData || !r.Inflater->Complete()) return {};
    return Assemble(r);
}

// ---------------------------------------------------------------- BMP

int LowestBit(std::uint32_t mask) {
    // Index of the lowest set bit, or 32 for a zero mask, which ReadBmpMasks turns back into 0.
    int shift = 0;
    while (shift < 32 && !(mask & (1u << shift))) ++shift;
    return shift;
}

struct TBmpHeader {
    qint64 Width = 0, Height = 0;
    int Bits = 0;
    bool TopDown = false;
    std::uint32_t Compression = 0, ColoursUsed = 0, DataAt = 0, Size = 0;
    // Colour-table entries are 4 bytes (blue, green, red, unused) after the larger headers and 3
    // after the core header.
    int EntryBytes = 4;
    // Start of the colour table: right after the info header, moved past three masks when a
    // 40-byte header uses bit fields.
    qsizetype TableAt = 0;
    // Channel masks (red, green, blue, alpha): given by the header, after
    // it, or the plain layout.
    std::uint32_t Masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};
    int Shifts[4] = {};
};

bool ReadBmpHeader(const TBytes& in, TBmpHeader& h) {
    // The file header is 'BM', then the pixel-data offset at 10, then at 14 the size of the info
    // header, which selects the layout read below.
    if (!in.Has(0, 18) || in.At(0)[0] != 'B' || in.At(0)[1] != 'M') return false;
    h.DataAt = in.Le32(10);
    h.Size = in.Le32(14);
    if (h.Size == 12) {  // the old core header
        if (!in.Has(14, 12)) return false;
        h.Width = in.Le16(18);
        h.Height = in.Le16(20);
        h.Bits = in.Le16(24);
        h.EntryBytes = 3;
    } else if (h.Size == 40 || h.Size == 52 || h.Size == 56 || h.Size == 108 || h.Size == 124) {
        if (!in.Has(14, h.Size)) return false;
        // Sides are signed here. A negative height marks top-down rows, and a negative width fails
        // SizeAllowed.
        h.Width = static_cast<std::int32_t>(in.Le32(18));
        h.Height = static_cast<std::int32_t>(in.Le32(22));
        h.Bits = in.Le16(28);
        h.Compression = in.Le32(30);
        h.ColoursUsed = in.Le32(46);
    } else {
        return false;
    }
    // Example: height -20 gives a 20-row picture whose first stored row is its top.
    h.TopDown = h.Height < 0;
    if (h.TopDown) h.Height = -h.Height;
    h.TableAt = 14 + qsizetype{h.Size};
    return SizeAllowed(h.Width, h.Height) &&
           (h.Bits == 1 || h.Bits == 4 || h.Bits == 8 || h.Bits == 24 || h.Bits == 32);
}

// Plain pixels (whatever masks a larger header holds), or 32-bit ones in
// byte-wide fields; false for anything else.
bool ReadBmpMasks(const TBytes& in, TBmpHeader& h) {
    const bool fields = h.Compression == 3;
    // Only uncompressed pictures (0) and 32-bit bit-field ones (3) pass.
    if (h.Compression != 0 && !(fields && h.Bits == 32)) return false;
    if (fields && h.Size == 40) {
        if (!in.Has(h.TableAt, 12)) return false;
        for (int i = 0; i < 3; ++i) h.Masks[i] = in.Le32(h.TableAt + 4 * i);
        h.TableAt += 12;
    } else if (fields) {
        // Headers of 52 bytes and more hold the masks at file offset 54, and from 56 bytes an
        // alpha mask at 66.
        for (int i = 0; i < 3; ++i) h.Masks[i] = in.Le32(54 + 4 * i);
        if (h.Size >= 56) h.Masks[3] = in.Le32(66);
    }
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t m = h.Masks[i];
        h.Shifts[i] = LowestBit(m) % 32;
        // Each non-zero mask must be eight contiguous bits. 0x00FF0000 shifts by 16 to 0xFF, while
        // 0x0000FFF0 leaves 0xFFF and is refused.
        if (m != 0 && (m >> h.Shifts[i]) != 0xFFu) return false;
    }
    return true;
}

bool ReadBmpColours(const TBytes& in, const TBmpHeader& h, QList<QRgb>& colours) {
    // A ColoursUsed of 0 means the full 2^Bits table: 256 at 8 bits, 2 at 1 bit.
    const std::uint32_t count = h.ColoursUsed == 0 ? 1u << h.Bits : h.ColoursUsed;
    if (count > 256 || !in.Has(h.TableAt, qsizetype{count} * h.EntryBytes)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const uchar* e = in.At(h.TableAt + qsizetype{i} * h.EntryBytes);
        // Entries are stored blue, green, red.
        colours.push_back(qRgb(e[2], e[1], e[0]));
    }
    return true;
}

void PutBmpRow(const uchar* src, uchar* line, const TBmpHeader& h) {
    auto* rgb = reinterpret_cast<QRgb*>(line);
    for (qint64 x = 0; x < h.Width; ++x) {
        switch (h.Bits) {
            case 1:
                // 1-bit pixels are packed from the high bit and 4-bit ones high nibble first; the
                // values are colour indexes.
                line[x] = static_cast<uchar>(src[x / 8] >> (7 - x % 8) & 1);
                break;
            case 4:
                line[x] = static_cast<uchar>(src[x / 2] >> (x % 2 ? 0 : 4) & 0xF);
                break;
            case 8:
                line[x] = src[x];
                break;
            case 24:
                // 24-bit pixels are stored as blue, green, red bytes.
                rgb[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            default: {
                // A 32-bit pixel is read little-endian, and each channel is taken by its mask and
                // shift; without an alpha mask it is opaque.
                const std::uint32_t p = TBytes(QByteArrayView(src + 4 * x, 4)).Le32(0);
                const auto part = [&](int i) {
                    return static_cast<int>((p & h.Masks[i]) >> h.Shifts[i]);
                };
                rgb[x] = qRgba(part(0), part(1), part(2), h.Masks[3] ? part(3) : 255);
            }
        }
    }
}

QImage DecodeBmp(const TBytes& in) {
    TBmpHeader h;
    if (!ReadBmpHeader(in, h) || !ReadBmpMasks(in, h)) return {};
    QList<QRgb> colours;
    if (h.Bits <= 8 && !ReadBmpColours(in, h, colours)) return {};
    const QImage::Format format = h.Bits <= 8  ? QImage::Format_Indexed8
                                  : h.Masks[3] ? QImage::Format_ARGB32
                                               : QImage::Format_RGB32;
    // Rows are padded to 4 bytes: 3 pixels at 24 bits take (72+31)/32·4 = 12 bytes.
    const qsizetype stride = (h.Width * h.Bits + 31) / 32 * 4;
    // Every row must lie inside the file before any is read.
    if (!in.Has(h.DataAt, stride * h.Height)) return {};
    QImage image(static_cast<int>(h.Width), static_cast<int>(h.Height), format);
    if (image.isNull()) return {};
    if (format == QImage::Format_Indexed8) image.setColorTable(colours);
    for (qint64 row = 0; row < h.Height; ++row) {
        const int y = static_cast<int>(h.TopDown ? row : h.Height - 1 - row);
        PutBmpRow(in.At(h.DataAt + row * stride), image.scanLine(y), h);
    }
    if (format == QImage::Format_Indexed8) CoverIndexes(image);
    return image;
}

}  // namespace

QImage ReadPng(QByteArrayView bytes) {
    return DecodePng(TBytes(bytes));
}

QImage ReadBmp(QByteArrayView bytes) {
    return DecodeBmp(TBytes(bytes));
}

QImage ReadPicture(QByteArrayView bytes) {
    // Anything not starting with 'BM' goes to the PNG reader, whose signature check refuses other
    // bytes.
    if (bytes.startsWith("BM")) return ReadBmp(bytes);
    return ReadPng(bytes);
}

}  // namespace brikolo
