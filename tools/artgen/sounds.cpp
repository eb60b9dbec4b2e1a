/*
 * Synthesises each of the game's eight sounds from fixed formulas and writes them as 16-bit mono
 * PCM WAV files. Each sound function starts from a silent buffer of a set length, adds tones
 * through bell, decaying sines or filtered noise from noise, then calls normalise to scale the
 * peak and fade the ends. Every random source uses a fixed seed, so repeated runs give the same
 * samples. writeSounds walks soundNames, asks synthesise for each buffer and packs it behind a
 * 44-byte RIFF header built with put16 and put32.
 */
#include "tools/artgen/sounds.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

namespace art {
namespace {

// Held as double so sample-index arithmetic such as t0 * kRate stays in floating point.
constexpr double kRate = kSampleRate;

// The length truncates: 0.045 s gives 1984 zero samples, not 1985.
std::vector<double> silence(double seconds) {
    return std::vector<double>(static_cast<std::size_t>(seconds * kRate), 0.0);
}

// Adds a tone of frequency f (Hz) with a bell's inharmonic partials, struck at t0.
void bell(std::vector<double>& out, double t0, double f, double gain, double decay) {
    // Each row is frequency ratio, relative amplitude and decay speed; a partial's time constant
    // is decay divided by that speed, so the 5.40 partial dies 3.5 times faster than the
    // fundamental.
    static const double partial[][3] = {
        {1.0, 1.0, 1.0}, {2.76, 0.35, 2.2}, {5.40, 0.15, 3.5}, {2.0, 0.25, 1.5}};
    const std::size_t start = static_cast<std::size_t>(t0 * kRate);
    // The tone rings on to the end of the buffer; a start past the end adds nothing.
    for (std::size_t i = start; i < out.size(); ++i) {
        const double t = double(i - start) / kRate;
        // Linear rise over the first 2 ms, about 88 samples, to soften the strike.
        const double attack = std::min(1.0, t / 0.002);
        double s = 0;
        for (const auto& p : partial)
            s += p[1] * std::exp(-t * p[2] / decay) * std::sin(2 * M_PI * f * p[0] * t);
        out[i] += gain * attack * s;
    }
}

// A one-pole low-pass filter over white noise, in place over [t0, t0 + len).
void noise(std::vector<double>& out, double t0, double len, double gain, double cutoff,
           double (*envelope)(double), unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    // Coefficient from the cutoff: 5000 Hz gives a = exp(-0.712), about 0.49, so each output keeps
    // about half of the previous one.
    const double a = std::exp(-2 * M_PI * cutoff / kRate);
    double y = 0;
    const std::size_t start = static_cast<std::size_t>(t0 * kRate);
    const std::size_t n = static_cast<std::size_t>(len * kRate);
    // Stops early if the burst would run past the buffer end; the envelope still sees position as
    // a fraction of the full length n.
    for (std::size_t i = 0; i < n && start + i < out.size(); ++i) {
        y = (1 - a) * d(rng) + a * y;
        out[start + i] += gain * envelope(double(i) / double(n)) * y;
    }
}

void normalise(std::vector<double>& s, double peak) {
    // Scales so the largest magnitude equals peak; an all-zero buffer is left unscaled.
    double m = 0;
    for (double v : s) m = std::max(m, std::abs(v));
    if (m > 0)
        for (double& v : s) v *= peak / m;
    // Short fades so no sound starts or ends with a click.
    const std::size_t fade = std::min<std::size_t>(s.size() / 4, 64);
    // For the 1984-sample click the fade is 64, so sample 0 becomes 0 and sample 32 is halved at
    // both ends; buffers under four samples get no fade.
    for (std::size_t i = 0; i < fade; ++i) {
        s[i] *= double(i) / double(fade);
        s[s.size() - 1 - i] *= double(i) / double(fade);
    }
}

std::vector<double> click() {
    auto s = silence(0.045);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        // A 1850 Hz tone with a quieter octave, dying with a 6 ms time constant.
        s[i] = std::exp(-t / 0.006) *
               (std::sin(2 * M_PI * 1850 * t) + 0.4 * std::sin(2 * M_PI * 3700 * t));
    }
    // Adds a 10 ms noise tick that fades linearly, drawn from seed 1.
    noise(
        s, 0, 0.01, 0.35, 5000, [](double x) { return 1 - x; }, 1);
    normalise(s, 0.55);
    return s;
}

std::vector<double> yes() {
    auto s = silence(0.5);
    bell(s, 0.0, 1318.5, 0.8, 0.18);   // E6
    bell(s, 0.09, 1760.0, 0.9, 0.22);  // A6
    normalise(s, 0.6);
    return s;
}

std::vector<double> change() {
    // A soft swoosh: noise through a resonant band that sweeps upward.
    auto s = silence(0.22);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    double low = 0, band = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double x = double(i) / double(s.size());
        // The centre frequency climbs quadratically from 350 Hz to 2550 Hz.
        const double fc = 350 + 2200 * x * x;
        // State-variable filter: f is the tuning coefficient and q the damping; band, the
        // band-pass output, becomes the sample.
        const double f = 2 * std::sin(M_PI * fc / kRate);
        const double q = 0.35;
        const double in = d(rng);
        low += f * band;
        const double high = in - low - q * band;
        band += f * high;
        // A sin² envelope: silent at both ends, loudest halfway.
        s[i] = band * std::sin(M_PI * x) * std::sin(M_PI * x);
    }
    normalise(s, 0.5);
    return s;
}

std::vector<double> hide() {
    // A pop: a short drop in pitch with a soft body.
    auto s = silence(0.11);
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        // Pitch glides from 1120 Hz toward 220 Hz; the phase is accumulated rather than computed
        // as f times t, so the glide has no jumps.
        const double f = 220 + 900 * std::exp(-t / 0.018);
        phase += 2 * M_PI * f / kRate;
        s[i] = std::exp(-t / 0.03) * std::sin(phase);
    }
    noise(
        s, 0, 0.006, 0.25, 7000, [](double x) { return 1 - x; }, 4);
    normalise(s, 0.6);
    return s;
}

std::vector<double> mix() {
    // A rattle: wooden knocks at uneven intervals.
    auto s = silence(0.16);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> jitter(0.0, 1.0);
    double t0 = 0.0;
    // At most seven knocks, and none starts after 0.14 s; gaps are 12 to 30 ms.
    for (int k = 0; k < 7 && t0 < 0.14; ++k) {
        // Three draws per knock in this order (pitch, gain, gap), so reordering them changes the
        // sound.
        const double f = 900 + 700 * jitter(rng);
        const double g = 0.5 + 0.5 * jitter(rng);
        const std::size_t start = static_cast<std::size_t>(t0 * kRate);
        for (std::size_t i = start; i < s.size(); ++i) {
            const double t = double(i - start) / kRate;
            s[i] += g * std::exp(-t / 0.004) * std::sin(2 * M_PI * f * t);
        }
        t0 += 0.012 + 0.018 * jitter(rng);
    }
    normalise(s, 0.5);
    return s;
}

std::vector<double> addBomb() {
    // A knock, then a rising two-note chime.
    auto s = silence(0.45);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        // A low knock whose pitch slides down from 180 Hz, decaying with a 20 ms time constant.
        s[i] = 0.8 * std::exp(-t / 0.02) * std::sin(2 * M_PI * (180 - 60 * t) * t);
    }
    bell(s, 0.05, 880.0, 0.55, 0.15);
    bell(s, 0.13, 1318.5, 0.6, 0.2);
    normalise(s, 0.65);
    return s;
}

std::vector<double> blast() {
    // A thud and a rolling boom.
    auto s = silence(1.1);
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        // Pitch falls from 148 Hz toward 38 Hz while the body decays with a 0.18 s time constant.
        const double f = 38 + 110 * std::exp(-t / 0.06);
        phase += 2 * M_PI * f / kRate;
        s[i] = 1.0 * std::exp(-t / 0.18) * std::sin(phase);
    }
    // The boom: noise under 500 Hz whose envelope reaches full level by 1/60 of its 1.05 s length,
    // about 17 ms, then decays as exp(-4x).
    noise(
        s, 0, 1.05, 1.6, 500, [](double x) { return std::min(1.0, x * 60) * std::exp(-x * 4.0); },
        6);
    // An 80 ms bright crack on top of the thud.
    noise(
        s, 0, 0.08, 0.6, 3500, [](double x) { return 1 - x; }, 7);
    normalise(s, 0.85);
    return s;
}

std::vector<double> bonus() {
    // A bright rising arpeggio.
    auto s = silence(0.75);
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};  // C6 E6 G6 C7
    // Notes 70 ms apart, each a little louder: gains 0.6, 0.7, 0.8, 0.9.
    for (int i = 0; i < 4; ++i) bell(s, 0.07 * i, notes[i], 0.6 + 0.1 * i, 0.25);
    normalise(s, 0.6);
    return s;
}

// Low byte first, as WAV stores its integers.
void put16(QByteArray& b, std::uint16_t v) {
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}

void put32(QByteArray& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

QStringList soundNames() {
    // The order sets the order the files are written in; a name with no branch in synthesise would
    // give an empty sound.
    return {"WAV_CLICK", "WAV_YES",      "WAV_CHANGE", "WAV_HIDE",
            "WAV_MIX",   "WAV_ADD_BOMB", "WAV_BLAST",  "WAV_BONUS"};
}

std::vector<double> synthesise(const QString& name) {
    if (name == "WAV_CLICK") return click();
    if (name == "WAV_YES") return yes();
    if (name == "WAV_CHANGE") return change();
    if (name == "WAV_HIDE") return hide();
    if (name == "WAV_MIX") return mix();
    if (name == "WAV_ADD_BOMB") return addBomb();
    if (name == "WAV_BLAST") return blast();
    if (name == "WAV_BONUS") return bonus();
    // An unknown name yields an empty buffer, which writeSounds writes as a header with no data.
    return {};
}

bool writeSounds(const QString& dir) {
    bool ok = true;
    for (const QString& name : soundNames()) {
        const std::vector<double> s = synthesise(name);
        const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.size() * 2);
        QByteArray b;
        b.append("RIFF");
        // The RIFF size counts everything after these 8 bytes: WAVE (4), the fmt chunk (24) and
        // the data header (8) make 36; the 1984-sample click gives 36 + 3968 = 4004.
        put32(b, 36 + dataBytes);
        b.append("WAVEfmt ");
        put32(b, 16);
        put16(b, 1);  // PCM
        put16(b, 1);  // mono
        put32(b, kSampleRate);
        // Byte rate, then block align, both from 2 bytes per mono frame.
        put32(b, kSampleRate * 2);
        put16(b, 2);
        put16(b, 16);
        b.append("data");
        put32(b, dataBytes);
        // Clamps to -1..1, scales to ±32767, and keeps the two's-complement bits when stored
        // unsigned.
        for (double v : s)
            put16(b, static_cast<std::uint16_t>(
                         static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
        QFile f(dir + "/" + name + ".wav");
        // A failed file is reported and skipped; the rest are still written and false is returned
        // at the end.
        if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            ok = false;
        }
    }
    return ok;
}

}  // namespace art
