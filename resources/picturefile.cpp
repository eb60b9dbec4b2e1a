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

constexpr qint64 MaxSide = 16384;
constexpr qint64 MaxPixels = qint64{1} << 26;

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
    bool Has(qsizetype at, qsizetype count) const {
        return at >= 0 && count >= 0 && at <= Size_ && count <= Size_ - at;
    }
    const uchar* At(qsizetype at) const { return Data_ + at; }
    std::uint32_t Be32(qsizetype at) const {
        const uchar* p = Data_ + at;
        return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
               p[3];
    }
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

// ---------------------------------------------------------------- PNG

struct TPngHeader {
    int Width = 0, Height = 0, Depth = 0, Colour = 0;
    bool Interlaced = false;
};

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
constexpr std::array<TPass, 7> Adam7 = {{{0, 0, 8, 8},
                                         {4, 0, 8, 8},
                                         {0, 4, 4, 8},
                                         {2, 0, 4, 4},
                                         {0, 2, 2, 4},
                                         {1, 0, 2, 2},
                                         {0, 1, 1, 2}}};
constexpr TPass WholePicture = {0, 0, 1, 1};

int PassExtent(int size, int start, int step) {
    return size > start ? (size - start + step - 1) / step : 0;
}

qsizetype RowBytes(int width, int channels, int depth) {
    return (static_cast<qsizetype>(width) * channels * depth + 7) / 8;
}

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
        uchar* line = data + y * (rowBytes + 1);
        const int filter = line[0];
        uchar* row = line + 1;
        for (qsizetype i = 0; i < rowBytes; ++i) {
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
                    row[i] = static_cast<uchar>(row[i] + (left + up) / 2);
                    break;
                case 4:
                    row[i] = static_cast<uchar>(row[i] + Paeth(left, up, upLeft));
                    break;
                default:
                    return false;
            }
        }
        previous = row;
    }
    return true;
}

// Where the decoded samples go: the QImage format and how one pixel is put.
class TPngTarget {
  public:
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
            const qsizetype s = static_cast<qsizetype>(i) * channels;
            unsigned v[4];
            for (int c = 0; c < channels; ++c) v[c] = Sample(row, s + c, H_.Depth);
            switch (Format_) {
                case QImage::Format_Indexed8:
                case QImage::Format_Grayscale8:
                    line[x] = static_cast<uchar>(v[0]);
                    break;
                case QImage::Format_Grayscale16:
                    reinterpret_cast<quint16*>(line)[x] = static_cast<quint16>(v[0]);
                    break;
                case QImage::Format_RGBX64:
                case QImage::Format_RGBA64: {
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

// Inflates the concatenated image data into exactly `out.size()` bytes.
class TInflater {
  public:
    explicit TInflater(std::vector<uchar>& out) : Out_(out) {
        Ok_ = Initialised_ = inflateInit(&Z_) == Z_OK;
        Z_.next_out = Out_.data();
        Z_.avail_out = static_cast<uInt>(Out_.size());
    }
    ~TInflater() {
        if (Initialised_) inflateEnd(&Z_);
    }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;

    bool Feed(const uchar* data, std::uint32_t size) {
        if (!Ok_ || Ended_ || Z_.avail_out == 0) return Ok_;  // data past the picture is ignored
        Z_.next_in = const_cast<uchar*>(data);
        Z_.avail_in = size;
        while (Z_.avail_in > 0 && Z_.avail_out > 0) {
            const int r = inflate(&Z_, Z_NO_FLUSH);
            if (r == Z_STREAM_END) {
                Ended_ = true;
                break;
            }
            if (r != Z_OK) return Ok_ = false;
        }
        return true;
    }
    bool Complete() const { return Ok_ && Z_.avail_out == 0; }

  private:
    std::vector<uchar>& Out_;
    z_stream Z_{};
    bool Initialised_ = false;
    bool Ok_ = false;
    bool Ended_ = false;
};

QImage DecodePng(const TBytes& in) {
    static constexpr uchar Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!in.Has(0, 8) || std::memcmp(in.At(0), Signature, 8) != 0) return {};
    TPngHeader h;
    bool haveHeader = false, haveData = false, ended = false;
    std::vector<QRgb> palette;
    std::array<unsigned, 3> key{};
    bool hasKey = false;
    std::vector<uchar> raw;
    std::optional<TInflater> inflater;
    std::vector<std::pair<qsizetype, qsizetype>> passes;  // offset and bytes of each pass

    qsizetype at = 8;
    while (!ended) {
        if (!in.Has(at, 12)) break;
        const std::uint32_t length = in.Be32(at);
        if (length > 0x7FFFFFFFu || !in.Has(at + 8, qsizetype{length} + 4)) return {};
        const uchar* type = in.At(at + 4);
        const uchar* data = in.At(at + 8);
        const bool critical = (type[0] & 0x20) == 0;
        const uLong crc = crc32(crc32(0, nullptr, 0), type, length + 4);
        const bool crcOk = crc == in.Be32(at + 8 + length);
        at += 12 + qsizetype{length};
        if (!crcOk) {
            if (critical) return {};
            continue;
        }
        const auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
        if (!haveHeader) {
            if (!is("IHDR") || length != 13) return {};
            const TBytes d(QByteArrayView(reinterpret_cast<const char*>(data), 13));
            const std::uint32_t w = d.Be32(0), hh = d.Be32(4);
            if (!SizeAllowed(w, hh)) return {};
            h.Width = static_cast<int>(w);
            h.Height = static_cast<int>(hh);
            h.Depth = data[8];
            h.Colour = data[9];
            if (!DepthAllowed(h.Colour, h.Depth) || data[10] != 0 || data[11] != 0 || data[12] > 1)
                return {};
            h.Interlaced = data[12] == 1;
            haveHeader = true;
            // The inflated size of every pass: a filter byte and the samples per row.
            const int channels = ChannelsOf(h.Colour);
            qsizetype total = 0;
            for (const TPass& p : h.Interlaced ? std::vector<TPass>(Adam7.begin(), Adam7.end())
                                               : std::vector<TPass>{WholePicture}) {
                const int w2 = PassExtent(h.Width, p.X0, p.Dx),
                          h2 = PassExtent(h.Height, p.Y0, p.Dy);
                const qsizetype bytes = w2 == 0 ? 0 : (RowBytes(w2, channels, h.Depth) + 1) * h2;
                passes.emplace_back(total, bytes);
                total += bytes;
            }
            raw.resize(static_cast<std::size_t>(total));
            inflater.emplace(raw);
        } else if (is("PLTE")) {
            if (haveData || length % 3 != 0 || length / 3 > 256 || length == 0) return {};
            palette.clear();
            for (std::uint32_t i = 0; i < length; i += 3)
                palette.push_back(qRgb(data[i], data[i + 1], data[i + 2]));
        } else if (is("tRNS")) {
            if (h.Colour == 3) {
                for (std::uint32_t i = 0; i < length && i < palette.size(); ++i)
                    palette[i] =
                        qRgba(qRed(palette[i]), qGreen(palette[i]), qBlue(palette[i]), data[i]);
            } else if (h.Colour == 0 && length >= 2) {
                key[0] = static_cast<unsigned>(data[0] << 8 | data[1]);
                hasKey = true;
            } else if (h.Colour == 2 && length >= 6) {
                for (int c = 0; c < 3; ++c)
                    key[static_cast<std::size_t>(c)] =
                        static_cast<unsigned>(data[2 * c] << 8 | data[2 * c + 1]);
                hasKey = true;
            }
        } else if (is("IDAT")) {
            if (h.Colour == 3 && palette.empty()) return {};
            haveData = true;
            if (!inflater->Feed(data, length)) return {};
        } else if (is("IEND")) {
            ended = true;
        } else if (critical) {
            return {};  // a critical chunk this reader does not know
        }
    }
    if (!haveData || !inflater->Complete()) return {};

    const TPngTarget target(h, palette, hasKey, key);
    QImage image(h.Width, h.Height, target.Format());
    if (image.isNull()) return {};
    if (target.Format() == QImage::Format_Indexed8) {
        QList<QRgb> table(target.Colours().begin(), target.Colours().end());
        image.setColorTable(table);
    }
    const int channels = ChannelsOf(h.Colour);
    const int pixelBytes = std::max(1, channels * h.Depth / 8);
    const std::vector<TPass> layout = h.Interlaced ? std::vector<TPass>(Adam7.begin(), Adam7.end())
                                                   : std::vector<TPass>{WholePicture};
    for (std::size_t n = 0; n < layout.size(); ++n) {
        const TPass& p = layout[n];
        const int w2 = PassExtent(h.Width, p.X0, p.Dx), h2 = PassExtent(h.Height, p.Y0, p.Dy);
        if (w2 == 0 || h2 == 0) continue;
        const qsizetype rowBytes = RowBytes(w2, channels, h.Depth);
        uchar* data = raw.data() + passes[n].first;
        if (!Unfilter(data, h2, rowBytes, pixelBytes)) return {};
        for (int j = 0; j < h2; ++j)
            target.PutRow(image, data + j * (rowBytes + 1) + 1, p.Y0 + j * p.Dy, p.X0, p.Dx, w2);
    }
    return image;
}

// ---------------------------------------------------------------- BMP

int LowestBit(std::uint32_t mask) {
    int shift = 0;
    while (shift < 32 && !(mask & (1u << shift))) ++shift;
    return shift;
}

QImage DecodeBmp(const TBytes& in) {
    if (!in.Has(0, 18) || in.At(0)[0] != 'B' || in.At(0)[1] != 'M') return {};
    const std::uint32_t dataAt = in.Le32(10);
    const std::uint32_t headerSize = in.Le32(14);
    qint64 width = 0, height = 0;
    int bits = 0;
    std::uint32_t compression = 0, coloursUsed = 0;
    int entryBytes = 4;
    if (headerSize == 12) {  // the old core header
        if (!in.Has(14, 12)) return {};
        width = in.Le16(18);
        height = in.Le16(20);
        bits = in.Le16(24);
        entryBytes = 3;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
               headerSize == 124) {
        if (!in.Has(14, headerSize)) return {};
        width = static_cast<std::int32_t>(in.Le32(18));
        height = static_cast<std::int32_t>(in.Le32(22));
        bits = in.Le16(28);
        compression = in.Le32(30);
        coloursUsed = in.Le32(46);
    } else {
        return {};
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (!SizeAllowed(width, height)) return {};

    // Channel masks: given by the header, after it, or the plain layout.
    std::uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};
    qsizetype tableAt = 14 + qsizetype{headerSize};
    if (compression == 3) {  // bit fields
        if (bits != 32) return {};
        if (headerSize == 40) {
            if (!in.Has(tableAt, 12)) return {};
            for (int i = 0; i < 3; ++i) masks[i] = in.Le32(tableAt + 4 * i);
            tableAt += 12;
        } else if (headerSize >= 52) {
            for (int i = 0; i < 3; ++i) masks[i] = in.Le32(54 + 4 * i);
            if (headerSize >= 56) masks[3] = in.Le32(66);
        }
        for (std::uint32_t m : masks) {
            // Only whole bytes; other layouts are left to other readers.
            if (m != 0 && (m >> LowestBit(m)) != 0xFFu) return {};
        }
    } else if (compression != 0) {
        return {};
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return {};

    QImage::Format format = QImage::Format_RGB32;
    QList<QRgb> colours;
    if (bits <= 8) {
        format = QImage::Format_Indexed8;
        const std::uint32_t count = coloursUsed == 0 ? 1u << bits : coloursUsed;
        if (count > 256 || !in.Has(tableAt, qsizetype{count} * entryBytes)) return {};
        for (std::uint32_t i = 0; i < count; ++i) {
            const uchar* e = in.At(tableAt + qsizetype{i} * entryBytes);
            colours.push_back(qRgb(e[2], e[1], e[0]));
        }
    } else if (masks[3] != 0) {
        format = QImage::Format_ARGB32;
    }

    const qsizetype stride = (width * bits + 31) / 32 * 4;
    if (!in.Has(dataAt, stride * height)) return {};
    QImage image(static_cast<int>(width), static_cast<int>(height), format);
    if (image.isNull()) return {};
    if (format == QImage::Format_Indexed8) image.setColorTable(colours);
    int shifts[4];
    for (int i = 0; i < 4; ++i) shifts[i] = LowestBit(masks[i]) % 32;
    for (qint64 row = 0; row < height; ++row) {
        const uchar* src = in.At(dataAt + row * stride);
        const int y = static_cast<int>(topDown ? row : height - 1 - row);
        uchar* line = image.scanLine(y);
        auto* rgb = reinterpret_cast<QRgb*>(line);
        for (qint64 x = 0; x < width; ++x) {
            switch (bits) {
                case 1:
                    line[x] = static_cast<uchar>(src[x / 8] >> (7 - x % 8) & 1);
                    break;
                case 4:
                    line[x] = static_cast<uchar>(src[x / 2] >> (x % 2 ? 0 : 4) & 0xF);
                    break;
                case 8:
                    line[x] = src[x];
                    break;
                case 24:
                    rgb[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                    break;
                default: {
                    const std::uint32_t p = TBytes(QByteArrayView(src + 4 * x, 4)).Le32(0);
                    const auto part = [&](int i) {
                        return static_cast<int>((p & masks[i]) >> shifts[i]);
                    };
                    rgb[x] = qRgba(part(0), part(1), part(2), masks[3] ? part(3) : 255);
                }
            }
        }
    }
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
    if (bytes.startsWith("BM")) return ReadBmp(bytes);
    return ReadPng(bytes);
}

}  // namespace brikolo
