// The synthesiser of the sound bank's recipes.
#include "platform/sdl/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace td {

namespace {
constexpr double kTau = 2 * std::numbers::pi;
// Samples between two looks at the cancel flag: about 0.1 s of sound at 44.1 kHz.
constexpr size_t kCancelCheckEvery = 4096;
// Past these the caller asked for something no device plays.
constexpr int kMaxSampleRate = 192000, kMaxChannels = 8;

bool Cancelled(const std::atomic<bool>* cancel, size_t i) {
    return cancel && i % kCancelCheckEvery == 0 && cancel->load(std::memory_order_relaxed);
}

struct Noise {
    uint32_t state;
    double Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
};

// Attack-decay envelope: linear rise over `attack`, exponential fall to ~-60 dB at `length`.
double Envelope(double t, double attack, double length) {
    if (t < 0 || t >= length) return 0;
    if (t < attack) return t / attack;
    return std::exp(-6.9 * (t - attack) / std::max(1e-3, length - attack));
}

// The loop's tempo, bars and mode come from the recipe (SoundRecipe.h); the key here.
struct Tune {
    double bpm;
    int bars;
    bool minor;
    double root;
};

Tune TuneOf(const SoundRecipe& r) {
    MusicLoop loop = MusicLoopOf(r);
    return {loop.bpm, loop.bars, loop.minor, static_cast<double>(r.frequency)};
}

double MidiRatio(int semitones) { return std::pow(2.0, semitones / 12.0); }

// False when cancelled part way.
bool Music(const SoundRecipe& r, int rate, std::vector<double>& out, const std::atomic<bool>* cancel) {
    Tune tune = TuneOf(r);
    double beat = 60.0 / tune.bpm;
    size_t n = static_cast<size_t>(std::lround(tune.bars * 4 * beat * rate));
    out.assign(n, 0.0);
    uint32_t seed = static_cast<uint32_t>(r.seed) * 747796405u + 2891336453u;
    Noise noise{seed | 1u};
    // Chord roots of a four-bar progression, in scale semitones.
    static const int kMinorProg[4][4] = {{0, 8, 3, 10}, {0, 5, 8, 7}, {0, 3, 5, 7}, {0, 10, 8, 7}};
    static const int kMajorProg[4][4] = {{0, 7, 9, 5}, {0, 5, 7, 5}, {0, 9, 5, 7}, {0, 4, 5, 7}};
    const int* prog = tune.minor ? kMinorProg[seed % 4] : kMajorProg[seed % 4];
    int third = tune.minor ? 3 : 4;
    // Arpeggio pattern over chord tones (0 root, 1 third, 2 fifth, 3 octave).
    std::array<int, 8> arp{};
    for (int i = 0; i < 8; ++i) arp[static_cast<size_t>(i)] = static_cast<int>((seed >> (i * 2)) & 3);
    bool halfTimeDrums = ((seed >> 20) & 1) != 0;
    // Interval ratios, worked out once rather than per sample.
    double ratio[13];
    for (int k = 0; k <= 12; ++k) ratio[k] = MidiRatio(k);
    double barRoot[4];
    for (int b = 0; b < 4; ++b) barRoot[b] = tune.root * MidiRatio(prog[b]);
    for (size_t i = 0; i < n; ++i) {
        if (Cancelled(cancel, i)) return false;
        double t = static_cast<double>(i) / rate;
        double beats = t / beat;
        int bar = static_cast<int>(beats / 4) % 4;
        double inBeat = beats - std::floor(beats);
        int beatIndex = static_cast<int>(beats) % 4;
        double chordRoot = barRoot[bar];
        // Kick on every beat (or beats 1 and 3): a falling sine.
        double kick = 0;
        if (!halfTimeDrums || beatIndex % 2 == 0) {
            double kt = inBeat * beat;
            kick = std::sin(kTau * (50 * kt + 60 * (1 - std::exp(-kt * 30)) / 30)) * std::exp(-kt * 12) * 0.9;
        }
        // Hats on the off-beats, snare-ish noise on 2 and 4.
        double off = inBeat - 0.5;
        double hat = off >= 0 ? noise.Next() * std::exp(-off * beat * 60) * 0.18 : 0;
        double snare = (beatIndex % 2 == 1) ? noise.Next() * std::exp(-inBeat * beat * 18) * 0.3 : 0;
        // Bass: root in eighths with a short pluck.
        double eighth = beats * 2 - std::floor(beats * 2);
        double bassF = chordRoot * 0.5;
        double bass = std::sin(kTau * bassF * t) * 0.5 + ((std::fmod(bassF * t, 1.0) < 0.5) ? 0.12 : -0.12);
        bass *= std::exp(-eighth * 3) * 0.45;
        // Lead arpeggio in sixteenths.
        double sixteenthPos = beats * 4;
        int step = static_cast<int>(sixteenthPos) % 8;
        double sixteenth = sixteenthPos - std::floor(sixteenthPos);
        int tone = arp[static_cast<size_t>(step)];
        int semis = tone == 0 ? 0 : tone == 1 ? third : tone == 2 ? 7 : 12;
        double leadF = chordRoot * 2 * ratio[semis];
        double phase = std::fmod(leadF * t, 1.0);
        double lead = (2 * std::abs(2 * phase - 1) - 1) * std::exp(-sixteenth * 4) * 0.16;
        // A soft pad holding the chord.
        double pad = (std::sin(kTau * chordRoot * t) + std::sin(kTau * chordRoot * ratio[third] * t) +
                      std::sin(kTau * chordRoot * ratio[7] * t)) * 0.05;
        out[i] = kick + hat + snare + bass + lead + pad;
    }
    // A few milliseconds of fade at the seam keep the loop click-free.
    size_t fade = std::min<size_t>(n / 2, static_cast<size_t>(rate / 200));
    for (size_t i = 0; i < fade; ++i) {
        double g = static_cast<double>(i) / static_cast<double>(fade);
        out[i] *= g;
        out[n - 1 - i] *= g;
    }
    return true;
}
}  // namespace

std::vector<int16_t> SynthesizeRecipe(const SoundRecipe& recipe, int rate, int channels, const std::atomic<bool>* cancel) {
    const SoundRecipe r = WithinBounds(recipe);
    std::vector<double> mono;
    double length = RecipeLength(r);
    if (length <= 0 || rate <= 0 || rate > kMaxSampleRate || channels <= 0 || channels > kMaxChannels) return {};
    const std::string& k = r.recipe;
    double f0 = r.frequency, f1 = r.frequencyEnd;
    Noise noise{static_cast<uint32_t>(r.seed) * 2246822519u + 3266489917u};
    if (k == "music") {
        if (!Music(r, rate, mono, cancel)) return {};
    } else {
        size_t n = static_cast<size_t>(length * rate);
        mono.assign(n, 0.0);
        double phase = 0, low = 0;
        for (size_t i = 0; i < n; ++i) {
            if (Cancelled(cancel, i)) return {};
            double t = static_cast<double>(i) / rate;
            double v = 0;
            if (k == "blip") {
                double e = Envelope(t, 0.004, length);
                phase += f0 / rate;
                v = (std::sin(kTau * phase) * 0.8 + (std::fmod(phase, 1.0) < 0.5 ? 0.2 : -0.2)) * e;
            } else if (k == "sweep") {
                // Exponential glide, so equal times cover equal musical intervals.
                double f = f0 * std::pow(f1 / f0, t / length);
                phase += f / rate;
                double tri = 2 * std::abs(2 * std::fmod(phase, 1.0) - 1) - 1;
                v = (tri * 0.6 + std::sin(kTau * phase) * 0.4) * Envelope(t, 0.005, length);
            } else if (k == "noise") {
                // One-pole low-pass: `frequency` sets how dark the burst is.
                double a = 1 - std::exp(-kTau * f0 / rate);
                low += a * (noise.Next() - low);
                v = low * 1.6 * Envelope(t, 0.002, length);
            } else if (k == "thump") {
                double f = f1 + (f0 - f1) * std::exp(-t * 25);
                phase += f / rate;
                v = std::sin(kTau * phase) * Envelope(t, 0.003, length) + noise.Next() * std::exp(-t * 120) * 0.35;
            } else if (k == "bell") {
                static const double kPartials[4][2] = {{1.0, 1.0}, {2.76, 0.45}, {5.40, 0.25}, {8.93, 0.12}};
                for (int s = 0; s < r.repeat; ++s) {
                    double ts = t - s * kBellStrikeSpacing;
                    if (ts < 0) continue;
                    for (auto& p : kPartials)
                        v += std::sin(kTau * f0 * p[0] * ts) * p[1] * Envelope(ts, 0.002, r.duration / (0.6 + p[0] * 0.15));
                }
                v *= 0.5;
            } else if (k == "chord") {
                static const double kRatios[4] = {1.0, 1.25, 1.5, 2.0};
                double e = Envelope(t, std::min(0.05, length * 0.2), length);
                for (double ratio : kRatios) v += std::sin(kTau * f0 * ratio * t) * 0.25;
                v *= e;
            }
            mono[i] = v;
        }
    }
    // Normalise with headroom (several sounds and the music mix into one stream),
    // then write every channel; the recipe's volume is applied by the mixer.
    double peak = 1e-9;
    for (double v : mono) peak = std::max(peak, std::abs(v));
    double gain = 0.6 / peak;
    std::vector<int16_t> out(mono.size() * static_cast<size_t>(channels));
    for (size_t i = 0; i < mono.size(); ++i) {
        auto s = static_cast<int16_t>(std::clamp(mono[i] * gain, -1.0, 1.0) * 32767);
        for (int c = 0; c < channels; ++c) out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = s;
    }
    return out;
}

}  // namespace td
