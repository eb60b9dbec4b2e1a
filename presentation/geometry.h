// Sizes of the field on screen, in logical pixels.
#pragma once

#include "engine/types.h"

namespace brikolo {

constexpr int CellPixels = 32;
constexpr int FieldPixelWidth = FieldWidth * CellPixels;
constexpr int FieldPixelHeight = FieldHeight * CellPixels;

}  // namespace brikolo
