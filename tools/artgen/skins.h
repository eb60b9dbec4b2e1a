// The sixteen cube sets.
#pragma once

#include <QImage>
#include <QString>

namespace art {

constexpr int kSkinCount = 16;
constexpr int kKinds = 12;
constexpr int kCube = 32;

QString skinName(int skin);
// One 32 x 32 cube picture on a pure black background, in full colour,
// drawn at `scale` times that size.
QImage cubePicture(int skin, int kind, int scale = 1);
// The twelve pictures side by side, 384 x 32 times `scale`, in full colour.
QImage skinStrip(int skin, int scale = 1);

}  // namespace art
