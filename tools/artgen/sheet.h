// Contact sheets for looking at the cube sets as players will see them.
#pragma once

#include <QImage>
#include <QString>

namespace art {

// The game's saturation adjustment with amount 0..255.
QImage adjustSaturation(const QImage& image, int amount);
// How a viewer without green-sensitive cones sees the picture.
QImage simulateDeuteranopia(const QImage& image);

// Writes <prefix>-plain.png, -saturation.png, -deuteranopia.png,
// -field.png and -panel.png from the 1x skin strips found in resourceDir;
// -cubes-<k>x.png, the sixteen strips drawn for each scale factor k at the
// default saturation; and -pictures.png, every other picture at 1x, 2x, 3x
// and 4x side by side, each at its own pixels.
bool writeContactSheets(const QString& resourceDir, const QString& prefix);

}  // namespace art
