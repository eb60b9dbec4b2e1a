// Off-screen pixel buffers: a bitmap in memory with direct row access and the
// handful of block operations the game draws with. Targets are QImages, so a
// buffer can be drawn onto another buffer or onto any image a widget shows.
//
// Scale: a buffer has a whole factor k (1..4). Its sizes and the coordinates
// of its operations are logical pixels, as the game's geometry gives them;
// its bitmap holds k x k device pixels for each of them, and every operation
// works on those device pixels. A QImage target's factor is its
// devicePixelRatio. The bitmap carries devicePixelRatio k, so Qt shows it at
// its logical size.
#pragma once

#include <QImage>
#include <QRgb>
#include <cstdint>

class QPainter;

namespace brikolo {

enum class TBrushStyle : std::uint8_t { Solid, Clear, Hatched };
enum class THatchStyle : std::uint8_t {
    Horizontal,
    Vertical,
    FDiagonal,
    BDiagonal,
    Cross,
    DiagCross
};
enum class TPenStyle : std::uint8_t { Solid, Clear };

// Where the three channels of a 16-bit pixel sit.
struct TChannelMasks {
    std::uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0;
    int RedShift = 0, GreenShift = 0, BlueShift = 0;
};

constexpr int MaxScale = 4;

// The whole factor of an image: its devicePixelRatio, rounded, 1..MaxScale.
int ImageScale(const QImage& image);
// An image of the logical size at the factor (k times as many device pixels).
QImage ScaledImage(int width, int height, QImage::Format format, int scale);
// Draws the image at a logical point. When the painter's device has the
// image's factor, its device pixels are copied as they are: Qt would scale
// them through a slow general path at factors that are not powers of two.
void DrawImageAt(QPainter& painter, QPoint at, const QImage& image);
// Covers the area with copies of the image side by side, stepping by its
// logical size, from the area's top-left.
void TileImage(QPainter& painter, const QRect& area, const QImage& image);

class TPixelBuffer {
  public:
    TPixelBuffer() = default;
    TPixelBuffer(int width, int height, int bpp = 0, int scale = 1) {
        SetScale(scale);
        SetSize(width, height, bpp);
    }

    // Colour depth of new buffers when 0 is asked for; fixed once at start.
    static int ScreenBpp();
    static void SetScreenBpp(int bpp);
    // 24 for a 24-bit screen, 32 for a 32-bit one, 16 otherwise.
    static int BppForScreenDepth(int depth);
    static QImage::Format FormatForBpp(int bpp);

    // Device pixels per logical pixel, 1..MaxScale. A buffer with pixels
    // keeps its logical size at the new factor and turns black.
    int Scale() const { return Scale_; }
    void SetScale(int scale);

    // Logical size; 16, 24 or 32 bits (0 = ScreenBpp). The same size and
    // depth again keeps the contents; anything else gives a black buffer.
    void SetSize(int width, int height, int bpp = 0);
    // Frees the pixels; the factor stays.
    void Free();
    bool IsEmpty() const { return Image_.isNull(); }

    int Width() const { return Image_.width() / Scale_; }
    int Height() const { return Image_.height() / Scale_; }
    int DeviceWidth() const { return Image_.width(); }
    int DeviceHeight() const { return Image_.height(); }
    int Bpp() const { return Bpp_; }
    std::uint8_t* Scanline(int y) { return Image_.scanLine(y); }
    const std::uint8_t* Scanline(int y) const { return Image_.constScanLine(y); }
    int BytesPerLine() const { return static_cast<int>(Image_.bytesPerLine()); }
    // Bytes after the last pixel of a row, up to the start of the next one.
    int RowGap() const;
    TChannelMasks ChannelMasks() const;  // all zero unless 16 bits

    // The buffer's own drawing surface.
    QImage& Image() { return Image_; }
    const QImage& Image() const { return Image_; }

    // Takes the bitmap's size, its factor (devicePixelRatio) and the
    // screen's depth; indexed bitmaps are converted through their colour table.
    void LoadFromImage(const QImage& bitmap);

    // The whole buffer block-copied to (x, y), clipped to the target.
    void Draw(QImage& target, int x, int y) const;
    // The whole buffer stretched into the rectangle; w or h <= 0 draws nothing.
    void Stretch(QImage& target, int x, int y, int w, int h) const;
    void DrawPart(QImage& target, int x, int y, int w, int h, int sx, int sy) const;
    void StretchPart(QImage& target, int x, int y, int w, int h, int sx, int sy, int sw,
                     int sh) const;
    // A w x h block of src at (sx, sy) copied to (x, y) here, clipped to both.
    void CopyFrom(const TPixelBuffer& src, int x, int y, int w, int h, int sx, int sy);

    void Draw(TPixelBuffer& target, int x, int y) const { Draw(target.Image_, x, y); }
    void Stretch(TPixelBuffer& target, int x, int y, int w, int h) const {
        Stretch(target.Image_, x, y, w, h);
    }
    void DrawPart(TPixelBuffer& target, int x, int y, int w, int h, int sx, int sy) const {
        DrawPart(target.Image_, x, y, w, h, sx, sy);
    }
    void StretchPart(TPixelBuffer& target, int x, int y, int w, int h, int sx, int sy, int sw,
                     int sh) const {
        StretchPart(target.Image_, x, y, w, h, sx, sy, sw, sh);
    }

    // Pen and brush of the buffer's own drawing: a fresh buffer has a solid
    // black pen and a solid white brush. The pen is one logical pixel wide.
    void SetBrush(TBrushStyle style, THatchStyle hatch, QRgb colour);
    void SetPen(TPenStyle style, QRgb colour);
    QRgb BrushColour() const { return BrushColour_; }
    QRgb PenColour() const { return PenColour_; }
    // Outline with the pen, inside with the brush; right and bottom excluded.
    void Rectangle(int left, int top, int right, int bottom);
    // The brush alone over the rectangle; right and bottom excluded.
    void FillRect(int left, int top, int right, int bottom);

    // Everything but the pixels of the given colour copied to (x, y).
    void TransparentDraw(QImage& target, int x, int y, QRgb colour) const;
    // Blended onto the target with constant opacity alpha / 255.
    void AlphaDraw(QImage& target, int x, int y, int alpha) const;
    // Buffers hold no palette of their own (every depth is true colour).
    void UpdatePalette() {}

  private:
    void FillBrush(int left, int top, int right, int bottom);
    void Reset();

    QImage Image_;
    int Bpp_ = 0;
    int Scale_ = 1;
    TBrushStyle BrushStyle_ = TBrushStyle::Solid;
    THatchStyle Hatch_ = THatchStyle::Horizontal;
    QRgb BrushColour_ = qRgb(255, 255, 255);
    TPenStyle PenStyle_ = TPenStyle::Solid;
    QRgb PenColour_ = qRgb(0, 0, 0);
};

// Low-level block operations on images in device pixels, whatever their
// factors; clipped to both images.
void BlitImage(const QImage& src, int sx, int sy, int w, int h, QImage& dst, int x, int y);
void FillSolid(QImage& image, QRect rect, QRgb colour);
// Nearest-pixel stretch of the source rectangle into the target rectangle.
void StretchImage(const QImage& src, int sx, int sy, int sw, int sh, QImage& dst, int x, int y,
                  int w, int h);

}  // namespace brikolo
