/*
 * Reduces a picture to an 8-bit indexed image of at most 256 colours, optionally keeping one exact
 * colour in entry 0. quantize forces every pixel opaque and collects all pixels except the
 * reserved colour. If there are few enough distinct colours, they become the palette as they are.
 * Otherwise a median cut over Box objects, splitting by pixel count, seeds the palette, and six
 * rounds of k-means weighted by how often each colour occurs refine it. Each pixel then takes the
 * nearest entry under the green-weighted dist2, looked up once per distinct colour and cached.
 */
#include "quantize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace art {
namespace {

// A set of pixels with duplicates kept, so a common colour weighs more when choosing and splitting
// boxes.
struct Box {
    std::vector<QRgb> px;
    std::array<int, 3> ranges{};  // of red, green and blue, kept up to date by measure()
    // Recomputes each channel's spread; it must be called whenever px changes, because the split
    // choice reads only ranges.
    void measure() {
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255, hi = 0;
            for (QRgb c : px) {
                const int v = ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            ranges[static_cast<std::size_t>(ch)] = hi - lo;
        }
    }
    int range(int ch) const { return ranges[static_cast<std::size_t>(ch)]; }
};

int channel(QRgb c, int ch) {
    return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c);
}

long dist2(QRgb a, QRgb b) {
    // Weighted so errors in green (what the eye sees best) cost most.
    const long dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    // Weights 3, 4 and 2: a green error of 10 costs 400, while the same error in blue costs 200.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// The reserved colour, when there is one, takes entry 0 and the picture's
// other colours share the remaining entries.
QImage quantize(const QImage& source, std::optional<QRgb> reservedColour) {
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    // An alpha of 0 matches no opaque pixel: nothing is reserved then.
    const QRgb reserved = reservedColour ? *reservedColour | 0xFF000000u : 0u;
    // Entry 0 goes to the reserved colour, which leaves 255 entries for the rest.
    const std::size_t colours = reservedColour ? 255 : 256;
    std::vector<QRgb> pixels;
    // Counts each distinct colour; the ordered map also fixes the palette order, so the same
    // picture always yields the same table.
    std::map<QRgb, int> distinct;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y) | 0xFF000000u;
            if (c != reserved) {
                pixels.push_back(c);
                ++distinct[c];
            }
        }

    std::vector<QRgb> palette;
    // With few enough colours, each distinct colour becomes an entry of its own and no averaging
    // happens.
    if (distinct.size() <= colours) {
        for (const auto& [c, n] : distinct) palette.push_back(c);
    } else {
        // Median cut by pixel count, then a few rounds of k-means.
        std::vector<Box> boxes(1);
        boxes[0].px = pixels;
        boxes[0].measure();
        while (boxes.size() < colours) {
            std::size_t best = 0;
            long bestScore = -1;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                // Boxes of fewer than two pixels, or of a single value on every channel (r = 0),
                // cannot be split and are skipped; when none is left, the loop ends with fewer
                // entries.
                if (boxes[i].px.size() < 2) continue;
                const int r = std::max({boxes[i].range(0), boxes[i].range(1), boxes[i].range(2)});
                // The widest range times floor(sqrt(count) + 1) favours crowded boxes as well as
                // wide ones: range 40 with 100 pixels scores 40 × 11 = 440 and is split before
                // range 80 with 9 pixels, which scores 80 × 4 = 320.
                const long score = static_cast<long>(r) *
                                   static_cast<long>(std::sqrt(double(boxes[i].px.size())) + 1);
                if (r > 0 && score > bestScore) {
                    bestScore = score;
                    best = i;
                }
            }
            if (bestScore < 0) break;
            Box& b = boxes[best];
            int ch = 0;
            for (int c = 1; c < 3; ++c)
                if (b.range(c) > b.range(ch)) ch = c;
            // Sorting along the widest channel and halving by count splits at the median; the
            // upper half moves to a new box and the lower half stays.
            std::sort(b.px.begin(), b.px.end(),
                      [ch](QRgb a, QRgb c) { return channel(a, ch) < channel(c, ch); });
            Box other;
            const std::size_t half = b.px.size() / 2;
            other.px.assign(b.px.begin() + static_cast<long>(half), b.px.end());
            b.px.resize(half);
            b.measure();
            other.measure();
            // b refers into boxes, and push_back may reallocate, so b must not be used after this
            // line.
            boxes.push_back(std::move(other));
        }
        // Each non-empty box's mean colour seeds one palette entry.
        for (const Box& b : boxes) {
            if (b.px.empty()) continue;
            long r = 0, g = 0, bl = 0;
            for (QRgb c : b.px) {
                r += qRed(c);
                g += qGreen(c);
                bl += qBlue(c);
            }
            const long n = static_cast<long>(b.px.size());
            palette.push_back(qRgb(int(r / n), int(g / n), int(bl / n)));
        }
        for (int round = 0; round < 6; ++round) {
            std::vector<std::array<long, 4>> sums(palette.size(), {0, 0, 0, 0});
            // Each round assigns every distinct colour, weighted by its count, to its nearest
            // entry, then moves each entry to the mean of the colours it won; an entry that won
            // nothing keeps its colour.
            for (const auto& [c, n] : distinct) {
                std::size_t bi = 0;
                long bd = std::numeric_limits<long>::max();
                for (std::size_t i = 0; i < palette.size(); ++i) {
                    const long d = dist2(c, palette[i]);
                    if (d < bd) {
                        bd = d;
                        bi = i;
                    }
                }
                sums[bi][0] += qRed(c) * n;
                sums[bi][1] += qGreen(c) * n;
                sums[bi][2] += qBlue(c) * n;
                sums[bi][3] += n;
            }
            for (std::size_t i = 0; i < palette.size(); ++i)
                if (sums[i][3] > 0)
                    palette[i] = qRgb(int(sums[i][0] / sums[i][3]), int(sums[i][1] / sums[i][3]),
                                      int(sums[i][2] / sums[i][3]));
        }
    }
    // No entry but the reserved one may equal it.
    for (QRgb& c : palette)
        if ((c | 0xFF000000u) == reserved)
            c = qRgb(std::min(255, qRed(c) + 1), qGreen(c), qBlue(c));

    QList<QRgb> table;
    if (reservedColour) table.push_back(reserved);
    // first is 1 when an entry is reserved and 0 otherwise; the nearest-colour search starts
    // there, so no other pixel can map to entry 0.
    const int first = static_cast<int>(table.size());
    for (QRgb c : palette) table.push_back(c | 0xFF000000u);
    QImage out(img.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    // Remembers the nearest entry per distinct colour, so the palette search runs once per colour
    // rather than once per pixel.
    std::map<QRgb, int> cache;
    for (int y = 0; y < img.height(); ++y) {
        uchar* line = out.scanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y) | 0xFF000000u;
            if (c == reserved) {
                line[x] = 0;
                continue;
            }
            auto it = cache.find(c);
            if (it == cache.end()) {
                int bi = first;
                long bd = std::numeric_limits<long>::max();
                for (int i = first; i < table.size(); ++i) {
                    const long d = dist2(c, table[i]);
                    if (d < bd) {
                        bd = d;
                        bi = i;
                    }
                }
                it = cache.emplace(c, bi).first;
            }
            line[x] = static_cast<uchar>(it->second);
        }
    }
    return out;
}

}  // namespace

QImage toIndexed8(const QImage& source, QRgb reserved) {
    return quantize(source, reserved);
}

QImage toIndexed8(const QImage& source) {
    return quantize(source, std::nullopt);
}

}  // namespace art
