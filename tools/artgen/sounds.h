// The game's sounds, synthesised into 16-bit mono PCM WAV files.
#pragma once

#include <QString>

#include <vector>

namespace art {

constexpr int kSampleRate = 44100;

// Samples in -1..1 of one named sound (WAV_CLICK, WAV_BLAST, ...).
std::vector<double> synthesise(const QString& name);
QStringList soundNames();
bool writeSounds(const QString& dir);

}  // namespace art
