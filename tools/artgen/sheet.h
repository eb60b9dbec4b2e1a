// Contact sheets for looking at the cube sets as players will see them.
#pragma once

#include <QImage>
#include <QString>

namespace art {

// The game's saturation adjustment with amount 0..255.
QImage adjustSaturation(const QImage& image, int amount);
// How a viewer without green-sensitive cones sees the picture.
QImage simulateDeuteranopia(const QImage& image);

// Writes <prefix>-plain.png, -saturation.png, -deuteranopia.png and
// -field.png from the skin strips found in resourceDir.
bool writeContactSheets(const QString& resourceDir, const QString& prefix);

}  // namespace art
