// The game's compiled-in pictures and sounds, found by their names
// (":/BM_00", ":/DIGITAL", ":/WAV_BLAST", ...).
#pragma once

namespace brikolo {

// Registers the resources of this static library with Qt. Call once at start,
// before the first picture or sound is loaded; calling again does no harm.
void InitGameResources();

}  // namespace brikolo
