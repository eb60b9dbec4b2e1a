// The sixteen cube sets.
#pragma once

#include <QImage>
#include <QString>

namespace art {

constexpr int kSkinCount = 16;
constexpr int kKinds = 12;
constexpr int kCube = 32;

QString skinName(int skin);
// One 32 x 32 cube picture on a pure black background, in full colour.
QImage cubePicture(int skin, int kind);
// The twelve pictures side by side, 384 x 32, in full colour.
QImage skinStrip(int skin);

}  // namespace art
