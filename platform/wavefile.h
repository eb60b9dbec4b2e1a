// The game's WAV sounds read as plain PCM: RIFF files holding 8-bit or
// 16-bit integer samples, mono or stereo, as the game's recordings are.
// Nothing is decoded beyond finding the samples; anything else is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

enum class TSampleFormat : std::uint8_t {
    // The sound server's own numbers for them.
    U8 = 0,
    S16LE = 3,
};

struct TWave {
    TSampleFormat Format = TSampleFormat::S16LE;
    std::uint8_t Channels = 1;
    std::uint32_t Rate = 0;
    // Whole frames, inside the bytes that were read.
    std::span<const std::uint8_t> Pcm;

    std::uint32_t FrameBytes() const { return Channels * (Format == TSampleFormat::U8 ? 1u : 2u); }
    double Seconds() const {
        return Rate ? static_cast<double>(Pcm.size()) / FrameBytes() / Rate : 0.0;
    }
};

// The samples of a WAV file held in `bytes`; none when the file is damaged,
// holds no sample, or is of a kind the game does not use.
std::optional<TWave> ReadWave(std::span<const std::uint8_t> bytes);

}  // namespace platform
