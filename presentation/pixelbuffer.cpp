/*
 * Implements the scaled pixel buffers and the image block operations beneath them. BlitImage,
 * FillSolid and StretchImage work in device pixels and clip first. When the target is true colour
 * they copy bytes, converting the source first if only the formats differ; other targets go
 * through QPainter with the factor set aside. TPixelBuffer's drawing methods multiply logical
 * coordinates by the buffer's or the target's factor and then call those operations. A file-level
 * screen depth decides the format of buffers created with depth 0 and of every loaded bitmap.
 */
#include "presentation/pixelbuffer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace brikolo {

namespace {

// Depth used by SetSize with bpp 0 and by LoadFromImage; SetScreenBpp keeps it to 16, 24 or 32.
int GScreenBpp = 32;

int BytesPerPixel(const QImage& image) {
    // Whole bytes per pixel: 4 for RGB32, 3 for RGB888, 2 for RGB16.
    return image.depth() / 8;
}

// Plain copies work byte for byte only between equal true-colour layouts.
bool SameLayout(const QImage& a, const QImage& b) {
    // Only a's depth and colour table are tested; equal formats make b's the same.
    return a.format() == b.format() && a.depth() >= 16 && a.colorCount() == 0;
}

bool DirectTarget(const QImage& image) {
    // Targets failing this test (indexed, or under 16 bits) are drawn through QPainter instead of
    // by byte copies.
    return image.depth() >= 16 && image.colorCount() == 0;
}

// Intersects [x, x + w) placed at tx in a target of size n; returns false when
// nothing is left and adjusts the three values in place.
bool ClipSpan(int& x, int& w, int& tx, int srcSize, int dstSize) {
    // A negative source start shrinks the span and moves the target start right by the same
    // amount: x -3, w 10, tx 5 becomes x 0, w 7, tx 8.
    if (x < 0) {
        w += x;
        tx -= x;
        x = 0;
    }
    // A target start left of zero likewise trims that many pixels from the span's left and starts
    // the source that much later.
    if (tx < 0) {
        w += tx;
        x -= tx;
        tx = 0;
    }
    // The span may not run past either edge: with srcSize 20 and x 15, at most 5 pixels remain.
    w = std::min({w, srcSize - x, dstSize - tx});
    return w > 0;
}

// Source coordinate of destination pixel i of n when n pixels show m: the
// centre of each target pixel is mapped into the source.
int MapCoordinate(int i, int n, int m) {
    // With n 4 and m 2, i = 0..3 gives 2/8, 6/8, 10/8, 14/8, that is 0, 0, 1, 1. The 64-bit
    // product keeps large sizes from overflowing int.
    return static_cast<int>((static_cast<long long>(2 * i + 1) * m) / (2LL * n));
}

// Qt paints an image with a factor in logical units; the few operations that
// go through QPainter work on device pixels, so the factor is set aside.
class TDevicePixels {
  public:
    // The image must outlive the guard, which puts the ratio back when it goes out of scope.
    explicit TDevicePixels(QImage& image) : Image_(image), Ratio_(image.devicePixelRatio()) {
        Image_.setDevicePixelRatio(1.0);
    }
    ~TDevicePixels() { Image_.setDevicePixelRatio(Ratio_); }
    TDevicePixels(const TDevicePixels&) = delete;
    TDevicePixels& operator=(const TDevicePixels&) = delete;

  private:
    QImage& Image_;
    qreal Ratio_;
};

QImage WithoutFactor(const QImage& image) {
    // The caller's image keeps its ratio; only this copy is drawn as 1x, so the source rectangle
    // counts in device pixels.
    QImage plain = image;
    plain.setDevicePixelRatio(1.0);
    return plain;
}

}  // namespace

int ImageScale(const QImage& image) {
    // Rounds to the nearest whole number: 1.5 gives 2, 0.4 is raised to 1, and 6 is lowered to
    // MaxScale.
    return std::clamp(static_cast<int>(std::lround(image.devicePixelRatio())), 1, MaxScale);
}

QImage ScaledImage(int width, int height, QImage::Format format, int scale) {
    scale = std::clamp(scale, 1, MaxScale);
    // Negative sizes give an empty image; 10x5 at scale 3 gives 30x15 with ratio 3.
    QImage image(std::max(width, 0) * scale, std::max(height, 0) * scale, format);
    image.setDevicePixelRatio(scale);
    return image;
}

void FillSolid(QImage& image, QRect rect, QRgb colour) {
    // The rectangle is in device pixels.
    rect = rect.intersected(image.rect());
    if (rect.isEmpty()) return;
    if (!DirectTarget(image)) {
        // Declared before the painter, so the painter is destroyed first and painting ends before
        // the ratio returns.
        const TDevicePixels device(image);
        QPainter p(&image);
        // Source mode replaces pixels instead of blending over them.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect, QColor(colour));
        return;
    }
    // One pixel in the image's own layout, repeated along the rows.
    const int bpp = BytesPerPixel(image);
    std::uint8_t pixel[8];
    if (image.format() == QImage::Format_RGB32) {
        // RGB32 keeps each pixel as one native 32-bit 0xffRRGGBB word, so the colour with a full
        // alpha byte is the pixel itself.
        const std::uint32_t value = colour | 0xFF000000u;
        std::memcpy(pixel, &value, sizeof value);
    } else {
        // For other formats Qt encodes the colour into a single pixel, and its bytes are taken as
        // the pattern; this covers RGB16 and RGB888 packing.
        QImage one(1, 1, image.format());
        one.setPixel(0, 0, colour);
        std::memcpy(pixel, one.constScanLine(0), static_cast<std::size_t>(bpp));
    }
    // Rows by address: scanLine() would check for sharing on every row.
    std::uint8_t* const base = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // Only the first row is filled pixel by pixel; the loop below copies it to every other row.
    std::uint8_t* first = base + rect.top() * stride + rect.left() * bpp;
    const auto count = static_cast<std::size_t>(rect.width());
    // 4- and 2-byte pixels are filled as whole words; 3-byte pixels fall through to the byte loop.
    if (bpp == 4) {
        std::uint32_t value;
        std::memcpy(&value, pixel, sizeof value);
        std::fill_n(reinterpret_cast<std::uint32_t*>(first), count, value);
    } else if (bpp == 2) {
        std::uint16_t value;
        std::memcpy(&value, pixel, sizeof value);
        std::fill_n(reinterpret_cast<std::uint16_t*>(first), count, value);
    } else {
        for (std::size_t c = 0; c < count; ++c)
            for (int b = 0; b < bpp; ++b)
                first[c * static_cast<std::size_t>(bpp) + static_cast<std::size_t>(b)] = pixel[b];
    }
    const std::size_t bytes = count * static_cast<std::size_t>(bpp);
    for (int r = rect.top() + 1; r <= rect.bottom(); ++r)
        std::memcpy(base + r * stride + rect.left() * bpp, first, bytes);
}

void DrawImageAt(QPainter& painter, QPoint at, const QImage& image) {
    const int k = ImageScale(image);
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatio() : 1.0;
    // The fast path needs a factor above 1 that equals the device's ratio, a true-colour image and
    // no painter transform. A ratio-3 image on a ratio-3 device at logical (10, 4) is then drawn
    // unscaled at device (30, 12).
    if (k == 1 || std::abs(ratio - k) > 1e-6 || image.colorCount() > 0 ||
        painter.worldTransform().type() != QTransform::TxNone) {
        painter.drawImage(at, image);
        return;
    }
    // The same pixels without a factor, drawn where the painter's own
    // scaling is undone.
    const QImage pixels(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                        image.format());
    painter.save();
    // A scale of 1/k cancels the device's factor k, so each image pixel lands on exactly one
    // device pixel.
    painter.setWorldTransform(QTransform::fromScale(1.0 / k, 1.0 / k));
    painter.drawImage(QPoint(at.x() * k, at.y() * k), pixels);
    painter.restore();
}

void TileImage(QPainter& painter, const QRect& area, const QImage& image) {
    // Steps in logical pixels: a 64x64 image with ratio 2 tiles every 32.
    const QSize tile = image.deviceIndependentSize().toSize();
    if (tile.isEmpty()) return;
    // A tile starts at every step up to the area's last pixel, so the last row and column of tiles
    // may reach beyond the area.
    for (int y = area.top(); y <= area.bottom(); y += tile.height())
        for (int x = area.left(); x <= area.right(); x += tile.width())
            DrawImageAt(painter, QPoint(x, y), image);
}

int TPixelBuffer::ScreenBpp() {
    return GScreenBpp;
}

void TPixelBuffer::SetScreenBpp(int bpp) {
    // Any other value, including 0, becomes 16.
    GScreenBpp = (bpp == 24 || bpp == 32) ? bpp : 16;
}

int TPixelBuffer::BppForScreenDepth(int depth) {
    if (depth == 24) return 24;
    if (depth == 32) return 32;
    return 16;
}

QImage::Format TPixelBuffer::FormatForBpp(int bpp) {
    switch (bpp) {
        case 16:
            return QImage::Format_RGB16;
        case 24:
            // RGB888 packs three bytes per pixel; 32 and any other value give RGB32.
            return QImage::Format_RGB888;
        default:
            return QImage::Format_RGB32;
    }
}

void TPixelBuffer::Reset() {
    // Restores the pen and brush that the field initialisers give a fresh buffer.
    BrushStyle_ = TBrushStyle::Solid;
    Hatch_ = THatchStyle::Horizontal;
    BrushColour_ = qRgb(255, 255, 255);
    PenStyle_ = TPenStyle::Solid;
    PenColour_ = qRgb(0, 0, 0);
}

void TPixelBuffer::SetScale(int scale) {
    scale = std::clamp(scale, 1, MaxScale);
    if (scale == Scale_) return;
    // The logical size is read before Scale_ changes, because Width and Height divide by it.
    const int width = Width(), height = Height();
    Scale_ = scale;
    // A buffer without pixels only records the factor, which the next SetSize uses.
    if (Image_.isNull()) return;
    Image_ = ScaledImage(width, height, Image_.format(), Scale_);
    // Pixels are not resampled; the old contents are dropped.
    Image_.fill(Qt::black);
}

void TPixelBuffer::SetSize(int width, int height, int bpp) {
    // 0 means the screen depth; unsupported values then become 32, whereas SetScreenBpp falls back
    // to 16.
    if (bpp == 0) bpp = GScreenBpp;
    if (bpp != 16 && bpp != 24 && bpp != 32) bpp = 32;
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The same size and depth keep both the pixels and the pen and brush.
    if (!Image_.isNull() && Width() == width && Height() == height && Bpp_ == bpp) return;
    // A zero side frees the pixels but keeps the requested depth, so Bpp still reports it.
    if (width == 0 || height == 0) {
        Free();
        Bpp_ = bpp;
        return;
    }
    Image_ = ScaledImage(width, height, FormatForBpp(bpp), Scale_);
    Image_.fill(Qt::black);
    Bpp_ = bpp;
}

void TPixelBuffer::Free() {
    Image_ = QImage();
    Bpp_ = 0;
    // Freeing also returns the pen and brush to their defaults.
    Reset();
}

int TPixelBuffer::RowGap() const {
    if (Image_.isNull()) return 0;
    // A 10-pixel RGB888 row uses 30 bytes; Qt pads rows to 32-bit boundaries, so bytesPerLine is
    // 32 and the gap is 2.
    return BytesPerLine() - DeviceWidth() * (Bpp_ / 8);
}

TChannelMasks TPixelBuffer::ChannelMasks() const {
    TChannelMasks m;
    // Only 16-bit buffers get masks; other depths keep the all-zero defaults.
    if (Bpp_ == 16) {
        m.RedMask = 0xF800;
        m.GreenMask = 0x07E0;
        m.BlueMask = 0x001F;
        m.RedShift = 11;
        m.GreenShift = 5;
        m.BlueShift = 0;
    }
    return m;
}

void TPixelBuffer::LoadFromImage(const QImage& bitmap) {
    if (bitmap.isNull()) {
        Free();
        return;
    }
    // The depth always comes from the screen setting, never from the bitmap.
    Bpp_ = GScreenBpp;
    Scale_ = ImageScale(bitmap);
    Image_ = bitmap.convertToFormat(FormatForBpp(Bpp_));
    // Set on the converted image so that its ratio matches Scale_; a bitmap ratio of 1.5, for
    // instance, becomes 2.
    Image_.setDevicePixelRatio(Scale_);
    // Loading also resets the pen and brush.
    Reset();
}

void BlitImage(const QImage& src, int sx, int sy, int w, int h, QImage& dst, int x, int y) {
    if (src.isNull() || dst.isNull()) return;
    // Clipping adjusts the starts and the size against both images: sx 0, w 50 at x -10 becomes sx
    // 10, w 40, x 0.
    if (!ClipSpan(sx, w, x, src.width(), dst.width())) return;
    if (!ClipSpan(sy, h, y, src.height(), dst.height())) return;
    // Targets that are not true colour get a QPainter copy in device pixels; Source mode replaces
    // pixels rather than blending.
    if (!DirectTarget(dst)) {
        const QImage from = WithoutFactor(src);
        const TDevicePixels device(dst);
        QPainter p(&dst);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(x, y), from, QRect(sx, sy, w, h));
        return;
    }
    // Otherwise only the clipped block is converted to the target's format, and the recursive call
    // then takes the byte path, because the formats now match.
    if (!SameLayout(src, dst)) {
        const QImage part = src.copy(sx, sy, w, h).convertToFormat(dst.format());
        BlitImage(part, 0, 0, w, h, dst, x, y);
        return;
    }
    const int bpp = BytesPerPixel(dst);
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(bpp);
    // The target first: making it its own may copy it, and a source that is
    // the same image then reads the copy.
    std::uint8_t* const to = dst.bits() + y * dst.bytesPerLine() + x * bpp;
    const std::uint8_t* const from = src.constBits() + sy * src.bytesPerLine() + sx * bpp;
    const qsizetype toStride = dst.bytesPerLine(), fromStride = src.bytesPerLine();
    // The same image may be both source and target; memmove and the row order
    // keep overlapping copies correct.
    if (&src == &dst && sy < y) {
        for (int r = h - 1; r >= 0; --r)
            std::memmove(to + r * toStride, from + r * fromStride, bytes);
    } else {
        for (int r = 0; r < h; ++r) std::memmove(to + r * toStride, from + r * fromStride, bytes);
    }
}

namespace {

// Copies the source pixels at `cols` of one row to consecutive target pixels.
void CopyMappedRow(int bpp, const std::uint8_t* in, std::uint8_t* out,
                   const std::vector<int>& cols) {
    // cols holds source pixel indices, not byte offsets; each case reads and writes whole pixels
    // of its size.
    switch (bpp) {
        case 4: {
            auto* o = reinterpret_cast<std::uint32_t*>(out);
            const auto* i = reinterpret_cast<const std::uint32_t*>(in);
            for (std::size_t k = 0; k < cols.size(); ++k) o[k] = i[cols[k]];
            break;
        }
        case 2: {
            auto* o = reinterpret_cast<std::uint16_t*>(out);
            const auto* i = reinterpret_cast<const std::uint16_t*>(in);
            for (std::size_t k = 0; k < cols.size(); ++k) o[k] = i[cols[k]];
            break;
        }
        // With no 24-bit integer type, three-byte pixels are copied byte by byte.
        case 3:
            for (std::size_t k = 0; k < cols.size(); ++k) {
                const std::uint8_t* p = in + cols[k] * 3;
                std::uint8_t* q = out + k * 3;
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
            }
            break;
        default:
            for (std::size_t k = 0; k < cols.size(); ++k) {
                const std::uint8_t* p = in + cols[k] * bpp;
                std::uint8_t* q = out + k * static_cast<std::size_t>(bpp);
                for (int b = 0; b < bpp; ++b) q[b] = p[b];
            }
    }
}

// The source column of each target column from `x0` on, up to the first that
// falls outside a source `width` pixels wide after one that fell inside;
// `firstCol` gets the target column of the first entry.
std::vector<int> SourceColumns(int x0, int x1, int x, int w, int sx, int sw, int width,
                               int& firstCol) {
    std::vector<int> cols;
    cols.reserve(static_cast<std::size_t>(x1 - x0));
    // firstCol stays x1 until a column hits; if none does, it keeps that value and the list is
    // empty.
    firstCol = x1;
    // The mapping never decreases as tx grows, so the hits form one run. Leading misses (say sx
    // -2) are skipped, and the scan stops at the first miss after the run.
    for (int tx = x0; tx < x1; ++tx) {
        const int s = sx + MapCoordinate(tx - x, w, sw);
        if (s >= 0 && s < width) {
            if (firstCol == x1) firstCol = tx;
            cols.push_back(s);
        } else if (firstCol != x1) {
            break;
        }
    }
    return cols;
}

// Stretches onto a target of another layout through an ARGB32 picture.
void StretchThroughArgb(const QImage& src, int sx, int sy, int sw, int sh, QImage& dst, QRect place,
                        QRect visible) {
    // The visible part is stretched into a transparent ARGB picture, which the painter then draws
    // over the target in its default blending mode. Target pixels whose source falls outside the
    // source stay transparent and keep their old colour.
    QImage scaled(visible.size(), QImage::Format_ARGB32);
    scaled.fill(Qt::transparent);
    // The placement is shifted so that the visible part's top-left becomes the picture's origin.
    StretchImage(src.convertToFormat(QImage::Format_ARGB32), sx, sy, sw, sh, scaled,
                 place.x() - visible.x(), place.y() - visible.y(), place.width(), place.height());
    const TDevicePixels device(dst);
    QPainter p(&dst);
    p.drawImage(visible.topLeft(), scaled);
}

}  // namespace

void StretchImage(const QImage& src, int sx, int sy, int sw, int sh, QImage& dst, int x, int y,
                  int w, int h) {
    // A null image or an empty rectangle on either side draws nothing.
    if (src.isNull() || dst.isNull() || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    // Target pixels that fall outside the target, or whose source pixel lies
    // outside the source, are left alone.
    const int x0 = std::max(x, 0), x1 = std::min(x + w, dst.width());
    const int y0 = std::max(y, 0), y1 = std::min(y + h, dst.height());
    if (x0 >= x1 || y0 >= y1) return;

    if (!DirectTarget(dst)) {
        StretchThroughArgb(src, sx, sy, sw, sh, dst, QRect(x, y, w, h),
                           QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)));
        return;
    }

    const QImage* from = &src;
    QImage converted;
    int ox = 0, oy = 0;  // origin of *from in source coordinates
    // Only the needed source rectangle, clipped to the source, is converted; ox and oy move source
    // coordinates into that copy.
    if (!SameLayout(src, dst)) {
        const QRect need = QRect(sx, sy, sw, sh).intersected(src.rect());
        if (need.isEmpty()) return;
        converted = src.copy(need).convertToFormat(dst.format());
        from = &converted;
        ox = need.x();
        oy = need.y();
    }
    const int bpp = BytesPerPixel(dst);
    int firstCol = x1;
    // Source x is made relative to the converted copy, whose width then bounds the columns.
    const std::vector<int> cols = SourceColumns(x0, x1, x, w, sx - ox, sw, from->width(), firstCol);
    if (cols.empty()) return;
    QImage copyOfSelf;
    // Stretching an image onto itself could overwrite rows that are still to be read, so a private
    // copy is read instead. A converted source is already separate from the target.
    if (&src == &dst && from == &src) {
        copyOfSelf = src.copy();
        from = &copyOfSelf;
    }
    std::uint8_t* const outBase = dst.bits();
    const std::uint8_t* const inBase = from->constBits();
    const qsizetype outStride = dst.bytesPerLine(), inStride = from->bytesPerLine();
    for (int ty = y0; ty < y1; ++ty) {
        // Rows map like columns; rows whose source lies outside are skipped, leaving their target
        // pixels alone.
        const int s = sy + MapCoordinate(ty - y, h, sh) - oy;
        if (s < 0 || s >= from->height()) continue;
        CopyMappedRow(bpp, inBase + s * inStride, outBase + ty * outStride + firstCol * bpp, cols);
    }
}

// Positions on a target count in the target's logical pixels, sizes and
// places in the buffer in its own: each side turns them into device pixels.
void TPixelBuffer::Draw(QImage& target, int x, int y) const {
    const int t = ImageScale(target);
    // At target factor 2, logical (3, 4) becomes device (6, 8). The buffer's device pixels are
    // copied one to one, so a buffer and a target with different factors are not rescaled.
    BlitImage(Image_, 0, 0, DeviceWidth(), DeviceHeight(), target, x * t, y * t);
}

void TPixelBuffer::Stretch(QImage& target, int x, int y, int w, int h) const {
    const int t = ImageScale(target);
    // Target size and position are logical and scaled by t; the source is the buffer's whole
    // device extent.
    StretchImage(Image_, 0, 0, DeviceWidth(), DeviceHeight(), target, x * t, y * t, w * t, h * t);
}

void TPixelBuffer::DrawPart(QImage& target, int x, int y, int w, int h, int sx, int sy) const {
    if (w <= 0 || h <= 0) return;
    const int t = ImageScale(target), k = Scale_;
    // The source block scales by the buffer's factor k, and the target position by the target's
    // factor t.
    BlitImage(Image_, sx * k, sy * k, w * k, h * k, target, x * t, y * t);
}

void TPixelBuffer::StretchPart(QImage& target, int x, int y, int w, int h, int sx, int sy, int sw,
                               int sh) const {
    const int t = ImageScale(target), k = Scale_;
    StretchImage(Image_, sx * k, sy * k, sw * k, sh * k, target, x * t, y * t, w * t, h * t);
}

void TPixelBuffer::CopyFrom(const TPixelBuffer& src, int x, int y, int w, int h, int sx, int sy) {
    if (w <= 0 || h <= 0) return;
    const int k = src.Scale_;
    // src's coordinates scale by src's factor, and this buffer's coordinates by its own.
    BlitImage(src.Image_, sx * k, sy * k, w * k, h * k, Image_, x * Scale_, y * Scale_);
}

void TPixelBuffer::SetBrush(TBrushStyle style, THatchStyle hatch, QRgb colour) {
    BrushStyle_ = style;
    Hatch_ = hatch;
    BrushColour_ = colour;
}

void TPixelBuffer::SetPen(TPenStyle style, QRgb colour) {
    PenStyle_ = style;
    PenColour_ = colour;
}

// Device pixels.
void TPixelBuffer::FillBrush(int left, int top, int right, int bottom) {
    // Clamped to the device bounds; right and bottom are exclusive.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, DeviceWidth());
    bottom = std::min(bottom, DeviceHeight());
    if (left >= right || top >= bottom) return;
    // A clear brush paints nothing.
    if (BrushStyle_ == TBrushStyle::Clear) return;
    if (BrushStyle_ == TBrushStyle::Solid) {
        FillSolid(Image_, QRect(left, top, right - left, bottom - top), BrushColour_);
        return;
    }
    // Indexed by THatchStyle in declaration order, Horizontal through DiagCross.
    static constexpr Qt::BrushStyle patterns[] = {Qt::HorPattern,   Qt::VerPattern,
                                                  Qt::FDiagPattern, Qt::BDiagPattern,
                                                  Qt::CrossPattern, Qt::DiagCrossPattern};
    const TDevicePixels device(Image_);
    QPainter p(&Image_);
    // The painter's default mode draws only the pattern's lines in the brush colour; the gaps keep
    // what was there.
    p.fillRect(QRect(left, top, right - left, bottom - top),
               QBrush(QColor(BrushColour_), patterns[static_cast<int>(Hatch_)]));
}

void TPixelBuffer::FillRect(int left, int top, int right, int bottom) {
    if (Image_.isNull()) return;
    const int k = Scale_;
    // At k 2, logical (1, 1, 3, 2) fills device (2, 2) to (6, 4).
    FillBrush(left * k, top * k, right * k, bottom * k);
}

void TPixelBuffer::Rectangle(int left, int top, int right, int bottom) {
    // An empty or inverted rectangle draws nothing, not even an outline.
    if (Image_.isNull() || right <= left || bottom <= top) return;
    const int k = Scale_;
    left *= k;
    top *= k;
    right *= k;
    bottom *= k;
    if (PenStyle_ == TPenStyle::Clear) {
        FillBrush(left, top, right, bottom);
        return;
    }
    // The outline is one logical pixel: k device pixels deep.
    FillBrush(left + k, top + k, right - k, bottom - k);
    auto line = [&](int l, int t, int r, int b) {
        FillSolid(Image_, QRect(l, t, r - l, b - t), PenColour_);
    };
    // Top and bottom edges span the full width; the left and right edges overlap them at the
    // corners, repainting those pixels in the same colour.
    line(left, top, right, top + k);
    line(left, bottom - k, right, bottom);
    line(left, top, left + k, bottom);
    line(right - k, top, right, bottom);
}

void TPixelBuffer::TransparentDraw(QImage& target, int x, int y, QRgb colour) const {
    if (Image_.isNull() || target.isNull()) return;
    // The key is compared at the buffer's own depth, as it was stored.
    QImage key(1, 1, Image_.format());
    key.setPixel(0, 0, colour);
    // Reading the pixel back gives the colour as the buffer's depth stores it (rounded in RGB16,
    // for example), so the comparison matches stored pixels.
    const QRgb k = key.pixel(0, 0);
    const int t = ImageScale(target);
    // Only the position scales by t; the buffer's device pixels are copied one to one.
    x *= t;
    y *= t;
    int sx = 0, sy = 0, w = DeviceWidth(), h = DeviceHeight();
    if (!ClipSpan(sx, w, x, DeviceWidth(), target.width())) return;
    if (!ClipSpan(sy, h, y, DeviceHeight(), target.height())) return;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const QRgb v = Image_.pixel(sx + c, sy + r);
            // pixel and setPixel convert through QRgb for each pixel, so any target format works.
            if (v != k) target.setPixel(x + c, y + r, v);
        }
}

void TPixelBuffer::AlphaDraw(QImage& target, int x, int y, int alpha) const {
    if (Image_.isNull() || target.isNull()) return;
    alpha = std::clamp(alpha, 0, 255);
    const int t = ImageScale(target);
    x *= t;
    y *= t;
    int sx = 0, sy = 0, w = DeviceWidth(), h = DeviceHeight();
    if (!ClipSpan(sx, w, x, DeviceWidth(), target.width())) return;
    if (!ClipSpan(sy, h, y, DeviceHeight(), target.height())) return;
    // Rounded per channel: alpha 128, s 255, d 0 gives (32640 + 127) / 255 = 128.
    auto mix = [alpha](int s, int d) { return (s * alpha + d * (255 - alpha) + 127) / 255; };
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const QRgb s = Image_.pixel(sx + c, sy + r);
            const QRgb d = target.pixel(x + c, y + r);
            // The target keeps its own alpha.
            target.setPixel(x + c, y + r,
                            qRgba(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)),
                                  mix(qBlue(s), qBlue(d)), qAlpha(d)));
        }
}

}  // namespace brikolo
