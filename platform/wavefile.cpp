/*
 * Finds the samples of a RIFF WAVE file held in memory. ReadWave checks the header, walks the
 * chunks within the size the header gives, hands the single "fmt " chunk to ReadFormat, keeps the
 * single "data" chunk, and cuts the data down to whole frames. The returned Pcm points into the
 * caller's bytes, so those bytes must outlive it. A damaged header, a chunk that runs past the
 * end, a repeated fmt or data chunk, or a format other than 8/16-bit mono/stereo PCM gives no
 * wave.
 */
#include "platform/wavefile.h"

#include <cstring>

namespace platform {

namespace {

std::uint32_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
    // Little-endian: the bytes 0x34, 0x12 give 0x1234. The caller must make sure both bytes lie
    // inside the span.
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
}

std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
    return Le16(b, at) | Le16(b, at + 2) << 16;
}

// Compares exactly four bytes; the literal's terminating zero is not compared.
bool Is(std::span<const std::uint8_t> b, std::size_t at, const char (&id)[5]) {
    return std::memcmp(b.data() + at, id, 4) == 0;
}

constexpr std::uint32_t FormatPcm = 1;
constexpr std::uint32_t FormatExtensible = 0xFFFE;
// The sound server's own limit.
constexpr std::uint32_t HighestRate = 384000;

// The "fmt " chunk: plain integer PCM of 8 or 16 bits, one or two channels.
std::optional<TWave> ReadFormat(std::span<const std::uint8_t> chunk) {
    if (chunk.size() < 16) return std::nullopt;
    std::uint32_t tag = Le16(chunk, 0);
    // The extensible form names its real format in the first two bytes of
    // its sub-format.
    if (tag == FormatExtensible) {
        // The extensible form needs at least 40 bytes and an extension size (offset 16) of at
        // least 22, because the sub-format's first two bytes sit at offset 24.
        if (chunk.size() < 40 || Le16(chunk, 16) < 22) return std::nullopt;
        tag = Le16(chunk, 24);
    }
    const std::uint32_t channels = Le16(chunk, 2);
    const std::uint32_t rate = Le32(chunk, 4);
    const std::uint32_t align = Le16(chunk, 12);
    const std::uint32_t bits = Le16(chunk, 14);
    // The block alignment must be exactly one frame: stereo 16-bit needs 2 * 16 / 8 = 4.
    if (tag != FormatPcm || channels < 1 || channels > 2 || rate < 1 || rate > HighestRate ||
        (bits != 8 && bits != 16) || align != channels * bits / 8)
        return std::nullopt;
    TWave wave;
    wave.Format = bits == 8 ? TSampleFormat::U8 : TSampleFormat::S16LE;
    wave.Channels = static_cast<std::uint8_t>(channels);
    wave.Rate = rate;
    return wave;
}

}  // namespace

std::optional<TWave> ReadWave(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !Is(bytes, 0, "RIFF") || !Is(bytes, 8, "WAVE")) return std::nullopt;
    // The chunks lie within the size the header gives, which must be there.
    const std::uint64_t end = std::uint64_t{Le32(bytes, 4)} + 8;
    // The size field counts everything after its own 8 bytes, so a file whose size field is 36 is
    // 44 bytes long. The sum is 64-bit, so a size of 0xFFFFFFFF cannot wrap.
    if (end > bytes.size()) return std::nullopt;
    std::optional<TWave> wave;
    std::span<const std::uint8_t> data;
    bool dataFound = false;
    // Because end never exceeds bytes.size(), at + 8 <= end keeps each chunk's id and size
    // readable. Trailing bytes too short for a chunk header are ignored.
    for (std::uint64_t at = 12; at + 8 <= end;) {
        const std::uint64_t size = Le32(bytes, static_cast<std::size_t>(at + 4));
        if (at + 8 + size > end) return std::nullopt;
        const auto body =
            bytes.subspan(static_cast<std::size_t>(at + 8), static_cast<std::size_t>(size));
        // Chunks other than "fmt " and "data" are skipped.
        if (Is(bytes, static_cast<std::size_t>(at), "fmt ")) {
            if (wave) return std::nullopt;
            wave = ReadFormat(body);
            if (!wave) return std::nullopt;
        } else if (Is(bytes, static_cast<std::size_t>(at), "data")) {
            if (dataFound) return std::nullopt;
            dataFound = true;
            data = body;
        }
        // Chunks start on even offsets.
        at += 8 + size + (size & 1);
    }
    if (!wave || !dataFound) return std::nullopt;
    // For example, 1001 data bytes of 16-bit mono give 500 frames, and 1000 bytes are kept.
    const std::size_t frames = data.size() / wave->FrameBytes();
    if (frames == 0) return std::nullopt;
    wave->Pcm = data.first(frames * wave->FrameBytes());
    return wave;
}

}  // namespace platform
