// WAV files are read as the sound server takes them, and every damaged or
// foreign one is refused rather than played as noise.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wavefile.h"

namespace platform {
namespace {

using TBytes = std::vector<std::uint8_t>;

// Writes the low 16 bits low byte first; higher bits are dropped, so 0x12345 gives 0x45, 0x23.
void Put16(TBytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low half first, so 44100 (0xAC44) is written as 44 AC 00 00, which is RIFF's little-endian
// order.
void Put32(TBytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Writes a four-byte id, the body size, then the body, and a zero after an odd body so the next
// chunk starts on an even offset; the size field never counts that pad.
void Chunk(TBytes& b, const char* id, const TBytes& body, bool pad = true) {
    b.insert(b.end(), id, id + 4);
    Put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (pad && body.size() % 2) b.push_back(0);
}

// The defaults are plain PCM (tag 1), mono, 16 bits at 44100 Hz.
struct TFormat {
    std::uint32_t Tag = 1, Channels = 1, Rate = 44100, Bits = 16;
    std::uint32_t Align = 0;  // 0: as the other fields make it
};

TBytes FormatChunk(const TFormat& f) {
    TBytes b;
    Put16(b, f.Tag);
    Put16(b, f.Channels);
    Put32(b, f.Rate);
    // With Align at 0 the frame size is channels times bits over 8: stereo 16-bit gives 4, and the
    // byte rate is then 44100 × 4.
    const std::uint32_t align = f.Align ? f.Align : f.Channels * f.Bits / 8;
    Put32(b, f.Rate * align);
    Put16(b, align);
    Put16(b, f.Bits);
    return b;
}

// The RIFF size field counts "WAVE" plus the chunks, that is the file size less 8; sizeChange
// makes it wrong on purpose for the bad cases.
TBytes Riff(const TBytes& chunks, std::int64_t sizeChange = 0) {
    TBytes b = {'R', 'I', 'F', 'F'};
    Put32(b, static_cast<std::uint32_t>(static_cast<std::int64_t>(chunks.size()) + 4 + sizeChange));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

// Each byte is i × 7 + 1 cut to 8 bits, so the bytes vary and a sample slice taken from the wrong
// place fails the comparison.
TBytes Samples(std::size_t count) {
    TBytes b;
    for (std::size_t i = 0; i < count; ++i) b.push_back(static_cast<std::uint8_t>(i * 7 + 1));
    return b;
}

// A 12-byte header, the fmt chunk of 8 + 16 bytes and the data chunk's 8-byte header put the
// samples at offset 44.
TBytes Plain(const TFormat& f, const TBytes& data) {
    TBytes chunks;
    Chunk(chunks, "fmt ", FormatChunk(f));
    Chunk(chunks, "data", data);
    return Riff(chunks);
}

// The returned Pcm points into b, so b must outlive the result.
std::optional<TWave> Read(const TBytes& b) {
    return ReadWave({b.data(), b.size()});
}

TEST(WaveFile, AGameRecordingIsItsSamplesInPlace) {
    const TBytes data = Samples(1000);
    const TBytes file = Plain({}, data);
    const auto wave = Read(file);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->Format, TSampleFormat::S16LE);
    EXPECT_EQ(wave->Channels, 1);
    EXPECT_EQ(wave->Rate, 44100u);
    // Not copied: the samples are read where they lie.
    EXPECT_EQ(wave->Pcm.data(), file.data() + 44);
    EXPECT_EQ(TBytes(wave->Pcm.begin(), wave->Pcm.end()), data);
    // 1000 bytes at 2 bytes per mono frame make 500 frames, and 500 / 44100 gives the seconds.
    EXPECT_DOUBLE_EQ(wave->Seconds(), 500.0 / 44100);
}

// PcmAt is the offset of the first sample byte in File, and PcmBytes is the sample length the
// reader keeps.
struct TGoodCase {
    const char* Name;
    TBytes File;
    TSampleFormat Format;
    int Channels;
    std::uint32_t Rate;
    std::size_t PcmBytes;
    std::size_t PcmAt;
};

std::vector<TGoodCase> GoodCases() {
    std::vector<TGoodCase> cases;
    // A stereo 8-bit frame is 2 bytes, so all 64 bytes make 32 whole frames.
    cases.push_back({"stereo 8-bit", Plain({1, 2, 22050, 8}, Samples(64)), TSampleFormat::U8, 2,
                     22050, 64, 44});
    // A half frame at the end is left out.
    cases.push_back({"stereo 16-bit, half a frame over", Plain({1, 2, 48000, 16}, Samples(66)),
                     TSampleFormat::S16LE, 2, 48000, 64, 44});
    {
        // Other chunks before the samples, one of odd length and padded.
        TBytes chunks;
        // The 5-byte LIST body is padded to 6, so the samples start at 12 + 14 + 24 + 12 + 8 = 70.
        Chunk(chunks, "LIST", Samples(5));
        Chunk(chunks, "fmt ", FormatChunk({}));
        Chunk(chunks, "fact", Samples(4));
        Chunk(chunks, "data", Samples(20));
        cases.push_back({"chunks of other kinds around", Riff(chunks), TSampleFormat::S16LE, 1,
                         44100, 20, 12 + 14 + 24 + 12 + 8});
    }
    {
        // The extensible form naming plain PCM.
        TBytes fmt = FormatChunk({0xFFFE, 1, 44100, 16});
        // The extension is 22 bytes: valid bits, a channel mask and a 16-byte subformat whose
        // first two bytes carry the format code 1. With it the fmt body is 40 bytes, so the
        // samples start at 12 + 48 + 8 = 68.
        Put16(fmt, 22);
        Put16(fmt, 16);
        Put32(fmt, 4);
        Put16(fmt, 1);
        fmt.insert(fmt.end(), 14, 0);
        TBytes chunks;
        Chunk(chunks, "fmt ", fmt);
        Chunk(chunks, "data", Samples(8));
        cases.push_back({"extensible", Riff(chunks), TSampleFormat::S16LE, 1, 44100, 8, 68});
    }
    {
        // The samples chunk before its format.
        TBytes chunks;
        // Nothing comes before the data chunk, so its samples start at 12 + 8 = 20, and 6 bytes
        // make 3 mono frames.
        Chunk(chunks, "data", Samples(6));
        Chunk(chunks, "fmt ", FormatChunk({}));
        cases.push_back(
            {"format after the samples", Riff(chunks), TSampleFormat::S16LE, 1, 44100, 6, 20});
    }
    return cases;
}

TEST(WaveFile, TheKindsOfPcmFileTheServerTakes) {
    for (const TGoodCase& c : GoodCases()) {
        SCOPED_TRACE(c.Name);
        const auto wave = Read(c.File);
        ASSERT_TRUE(wave);
        EXPECT_EQ(wave->Format, c.Format);
        EXPECT_EQ(wave->Channels, c.Channels);
        EXPECT_EQ(wave->Rate, c.Rate);
        EXPECT_EQ(wave->Pcm.size(), c.PcmBytes);
        // Checking the offset as a pointer difference proves the samples were not copied.
        EXPECT_EQ(wave->Pcm.data() - c.File.data(), static_cast<std::ptrdiff_t>(c.PcmAt));
    }
}

struct TBadCase {
    const char* Name;
    TBytes File;
};

std::vector<TBadCase> BadCases() {
    // Most bad cases are this good file with one part broken.
    const TBytes good = Plain({}, Samples(100));
    std::vector<TBadCase> cases;
    cases.push_back({"empty", {}});
    // Eleven bytes fall short of the 12-byte RIFF header.
    cases.push_back({"eleven bytes", TBytes(good.begin(), good.begin() + 11)});
    cases.push_back({"not RIFF", [&] {
                         TBytes b = good;
                         b[0] = 'X';
                         return b;
                     }()});
    cases.push_back({"not WAVE", [&] {
                         TBytes b = good;
                         // Byte 8 is where "WAVE" starts.
                         b[8] = 'A';
                         return b;
                     }()});
    // Cutting off the last 10 bytes leaves the data chunk claiming bytes past the end.
    cases.push_back({"cut short", TBytes(good.begin(), good.end() - 10)});
    cases.push_back({"the header's size past the end", [&] {
                         TBytes chunks;
                         Chunk(chunks, "fmt ", FormatChunk({}));
                         Chunk(chunks, "data", Samples(100));
                         // The header claims 2 bytes more than the file holds.
                         return Riff(chunks, 2);
                     }()});
    cases.push_back({"a chunk past the header's size", [&] {
                         TBytes chunks;
                         Chunk(chunks, "fmt ", FormatChunk({}));
                         Chunk(chunks, "data", Samples(100));
                         // The header claims 10 bytes less, so the data chunk runs past the size
                         // the header gives.
                         return Riff(chunks, -10);
                     }()});
    cases.push_back({"a chunk size near 4 GiB", [&] {
                         TBytes chunks;
                         Chunk(chunks, "fmt ", FormatChunk({}));
                         // The data size F0 FF FF FF is close to the 32-bit limit and far beyond
                         // the 8 bytes that follow, so adding it to an offset in 32 bits would
                         // wrap around.
                         chunks.insert(chunks.end(), {'d', 'a', 't', 'a', 0xF0, 0xFF, 0xFF, 0xFF});
                         chunks.resize(chunks.size() + 8);
                         return Riff(chunks);
                     }()});
    cases.push_back({"no samples chunk", [&] {
                         TBytes chunks;
                         Chunk(chunks, "fmt ", FormatChunk({}));
                         return Riff(chunks);
                     }()});
    cases.push_back({"no format chunk", [&] {
                         TBytes chunks;
                         Chunk(chunks, "data", Samples(10));
                         return Riff(chunks);
                     }()});
    // A stereo 16-bit frame is 4 bytes, so 3 bytes hold no frame.
    cases.push_back({"no whole frame", Plain({1, 2, 44100, 16}, Samples(3))});
    cases.push_back({"two format chunks", [&] {
                         TBytes chunks;
                         Chunk(chunks, "fmt ", FormatChunk({}));
                         // The second format differs from the first in its channel count, and a
                         // file with two format chunks is refused outright.
                         Chunk(chunks, "fmt ", FormatChunk({1, 2}));
                         Chunk(chunks, "data", Samples(8));
                         return Riff(chunks);
                     }()});
    cases.push_back({"two samples chunks", [&] {
                         TBytes chunks;
                         Chunk(chunks, "fmt ", FormatChunk({}));
                         Chunk(chunks, "data", Samples(8));
                         Chunk(chunks, "data", Samples(8));
                         return Riff(chunks);
                     }()});
    cases.push_back({"a short format chunk", [&] {
                         TBytes fmt = FormatChunk({});
                         // A 14-byte body drops the bits-per-sample field.
                         fmt.resize(14);
                         TBytes chunks;
                         Chunk(chunks, "fmt ", fmt);
                         Chunk(chunks, "data", Samples(8));
                         return Riff(chunks);
                     }()});
    // Among the good cases only 8 and 16 bits with one or two channels are taken; float, ADPCM,
    // 24-bit, 0 or 3 channels and rates 0 or 400000 are all refused.
    cases.push_back({"floating point", Plain({3, 1, 44100, 32}, Samples(8))});
    cases.push_back({"compressed (ADPCM)", Plain({2, 1, 44100, 4}, Samples(8))});
    cases.push_back({"24-bit", Plain({1, 1, 44100, 24}, Samples(9))});
    cases.push_back({"no channel", Plain({1, 0, 44100, 16}, Samples(8))});
    cases.push_back({"three channels", Plain({1, 3, 44100, 16}, Samples(12))});
    cases.push_back({"rate 0", Plain({1, 1, 0, 16}, Samples(8))});
    cases.push_back({"rate beyond the server's", Plain({1, 1, 400000, 16}, Samples(8))});
    // A frame size of 4 is given while mono 16-bit makes 2.
    cases.push_back({"frame size not as the format says", Plain({1, 1, 44100, 16, 4}, Samples(8))});
    cases.push_back({"extensible naming floats", [&] {
                         TBytes fmt = FormatChunk({0xFFFE, 1, 44100, 16});
                         Put16(fmt, 22);
                         Put16(fmt, 16);
                         Put32(fmt, 4);
                         // Subformat code 3 names floating-point samples, which are refused like
                         // tag 3.
                         Put16(fmt, 3);
                         fmt.insert(fmt.end(), 14, 0);
                         TBytes chunks;
                         Chunk(chunks, "fmt ", fmt);
                         Chunk(chunks, "data", Samples(8));
                         return Riff(chunks);
                     }()});
    cases.push_back({"extensible cut short", [&] {
                         TBytes chunks;
                         // Tag 0xFFFE with only the 16-byte body lacks the extension that names
                         // the subformat.
                         Chunk(chunks, "fmt ", FormatChunk({0xFFFE, 1, 44100, 16}));
                         Chunk(chunks, "data", Samples(8));
                         return Riff(chunks);
                     }()});
    return cases;
}

TEST(WaveFile, DamagedAndForeignFilesAreRefused) {
    for (const TBadCase& c : BadCases()) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(Read(c.File).has_value());
    }
}

// A file cut anywhere short of its end is refused, never read past its end.
TEST(WaveFile, EveryCutOfAFileIsRefused) {
    // The good file is 44 + 64 = 108 bytes, so every length from 0 to 107 is tried.
    const TBytes good = Plain({1, 2, 22050, 16}, Samples(64));
    for (std::size_t size = 0; size < good.size(); ++size) {
        const TBytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        const auto wave = Read(cut);
        EXPECT_FALSE(wave.has_value()) << size;
    }
}

}  // namespace
}  // namespace platform
