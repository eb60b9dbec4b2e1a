// The sixteen cube sets: loading a set into the skin strip, shuffling the
// order of its pictures and adjusting its colour saturation.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "pictures.h"
#include "pixelbuffer.h"

namespace brikolo {

constexpr int SkinCount = 16;
constexpr int DefaultSkin = 6;

struct TSkinInfo {
    std::string_view MenuItem;  // component name of the menu item
    std::string_view Key;       // language key
    std::string_view Caption;   // built-in caption
};
extern const std::array<TSkinInfo, SkinCount> Skins;

// Picture name of a set: "BM_" and two digits.
QString SkinResourceName(int index);

using TPictureOrder = std::array<std::uint8_t, 12>;

// Exchanges the pictures of the strip by the order, one pair after another;
// a picture is 32 logical pixels square at the strip's factor.
void ApplyPictureOrder(QImage& strip, const TPictureOrder& order);
// Moves every channel toward the pixel's mean by amount / 256.
void AdjustSaturation(QImage& image, int amount);

class TSkins {
  public:
    int Index() const { return Index_; }
    const TPictureOrder& Order() const { return Order_; }

    bool RandomSequence = true;  // DefaultRandomSequenceCubes
    int Saturation = 200;        // SaturationSkin
    // Draws below 12 for the shuffle; the game passes its clock-seeded source.
    std::function<int(int)> Random;
    // The sets are read from here at the strip's factor. A set not drawn for
    // that factor loads as a grey strip, as a missing one does.
    TPictureSource Pictures = GamePictures();

    // Index above 15 (or negative) is ignored; then the current set reloads.
    void SetSkin(int index, TPixelBuffer& strip);
    void LoadSkin(TPixelBuffer& strip);
    // The same order again, another saturation. With the current saturation
    // it loads the set anew after the strip's factor changed.
    void ReapplySkin(int saturation, TPixelBuffer& strip);

  private:
    void LoadBitmap(TPixelBuffer& strip) const;

    int Index_ = DefaultSkin;
    TPictureOrder Order_{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
};

}  // namespace brikolo
