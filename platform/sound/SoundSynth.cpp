// The synthesiser of the sound bank's recipes: effects made whole or a slice at a
// time at their own rate, music tracks as streams and their loudness, and the
// upsampler that plays a low-rate effect at the device rate.
#include "platform/sound/SoundSynth.h"

#include "platform/core/Object.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace td {

namespace {
constexpr double kTau = 2 * std::numbers::pi;
// Samples between two looks at the cancel flag: about 0.1 s of sound at 44.1 kHz.
constexpr size_t kCancelCheckEvery = 4096;
// Past these the caller asked for something no device plays.
constexpr int kMaxSampleRate = 192000, kMaxChannels = 8;
// Every sound's peak, as a share of full scale: several sounds and the music mix into one stream.
constexpr double kPeak = 0.6;

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// A linear congruential noise source, uniform in [-1, 1).
double NextNoise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
}

// Attack-decay envelope: linear rise over `attack`, exponential fall to ~-60 dB at `length`.
double Envelope(double t, double attack, double length) {
    if (t < 0 || t >= length) return 0;
    if (t < attack) return t / attack;
    return std::exp(-6.9 * (t - attack) / std::max(1e-3, length - attack));
}

double MidiRatio(int semitones) { return std::pow(2.0, semitones / 12.0); }

bool IsEffectKind(const std::string& k) {
    return k == "blip" || k == "sweep" || k == "noise" || k == "thump" || k == "bell" || k == "chord";
}

double GainFor(double peak) { return kPeak / std::max(1e-9, peak); }

// Bessel function I0, for the Kaiser window.
double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 30; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// Steps an effect to its end, looking at the cancel flag between slices; false when cancelled.
bool MakeWhole(EffectSynth& synth, const std::atomic<bool>* cancel) {
    while (!synth.done()) {
        if (Cancelled(cancel)) return false;
        synth.Step(kCancelCheckEvery);
    }
    return true;
}
}  // namespace

SoundKey KeyOf(const SoundRecipe& recipe) {
    SoundRecipe r = WithinBounds(recipe);
    SoundKey key;
    key.recipe = r.recipe;
    if (r.recipe == "music") {
        // The loop's length in whole bars is what the duration decides.
        MusicLoop loop = MusicLoopOf(r);
        key.duration = static_cast<float>(loop.bars);
        key.frequency = r.frequency;
        key.seed = r.seed;
        return key;
    }
    if (!IsEffectKind(r.recipe)) return key;
    key.duration = r.duration;
    key.frequency = r.frequency;
    key.loop = r.loop;
    if (r.recipe == "sweep" || r.recipe == "thump") key.frequencyEnd = r.frequencyEnd;
    if (r.recipe == "bell") key.repeat = r.repeat;
    if (r.recipe == "noise" || r.recipe == "thump") key.seed = r.seed;
    return key;
}

double HighestFrequency(const SoundRecipe& recipe) {
    SoundRecipe r = WithinBounds(recipe);
    const std::string& k = r.recipe;
    // A triangle's 23rd harmonic is its last above -60 dB (kept whole, so stored at a
    // lower rate its corners fold back no more than they did); a bell's top partial
    // is 8.93 times its pitch; a chord's top note is the octave.
    if (k == "sweep") return 23.0 * std::max(r.frequency, r.frequencyEnd);
    if (k == "bell") return 8.93 * r.frequency;
    if (k == "chord") return 2.0 * r.frequency;
    return std::numeric_limits<double>::infinity();
}

int RateDivisor(const SoundRecipe& recipe, int deviceRate) {
    if (recipe.loop || !IsEffectKind(recipe.recipe)) return 1;
    double highest = HighestFrequency(recipe);
    for (int k = Upsampler::kMaxFactor; k > 1; k /= 2)
        if (deviceRate % k == 0 && highest <= kStoredBandwidth * deviceRate / k) return k;
    return 1;
}

Upsampler::Upsampler(int factor) : factor_(factor) {
    // Windowed sinc with its zeros on the stored samples: h(0) = 1, h(j * factor) = 0.
    constexpr double kBeta = 8.0;
    const double span = static_cast<double>(kTaps * factor);
    for (int p = 1; p < factor; ++p) {
        double sum = 0;
        std::array<double, 2 * kTaps> h{};
        for (int t = 0; t < 2 * kTaps; ++t) {
            // Distance in output samples from output p to stored sample q - (kTaps - 1) + t.
            double d = p - static_cast<double>((t - (kTaps - 1)) * factor);
            double x = d / factor;
            double sinc = std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            double u = d / span;
            double window = BesselI0(kBeta * std::sqrt(std::max(0.0, 1 - u * u))) / BesselI0(kBeta);
            h[static_cast<size_t>(t)] = sinc * window;
            sum += h[static_cast<size_t>(t)];
        }
        // Each phase passes a constant through unchanged.
        for (int t = 0; t < 2 * kTaps; ++t) coef_[static_cast<size_t>(p)][static_cast<size_t>(t)] = static_cast<float>(h[static_cast<size_t>(t)] / sum);
    }
}

const Upsampler& Upsampler::For(int factor) {
    TD_ASSERT(factor == 2 || factor == 4, "an upsampler exists for factors 2 and 4 only");
    static const Upsampler two(2), four(4);
    return factor == 2 ? two : four;
}

EffectSamples SynthesizeEffect(const SoundRecipe& recipe, int deviceRate, const std::atomic<bool>* cancel) {
    EffectSynth synth(recipe, deviceRate);
    return MakeWhole(synth, cancel) ? synth.Take() : EffectSamples{};
}

EffectSynth::EffectSynth(const SoundRecipe& recipe, int deviceRate, Rate rate) : recipe_(WithinBounds(recipe)) {
    const std::string& k = recipe_.recipe;
    if (!IsEffectKind(k) || deviceRate <= 0 || deviceRate > kMaxSampleRate) return;
    kind_ = k == "blip" ? Kind::Blip : k == "sweep" ? Kind::Sweep : k == "noise" ? Kind::Noise
          : k == "thump" ? Kind::Thump : k == "bell" ? Kind::Bell : Kind::Chord;
    out_.divisor = rate == Rate::Lowest ? RateDivisor(recipe_, deviceRate) : 1;
    rate_ = deviceRate / out_.divisor;
    length_ = RecipeLength(recipe_);
    out_.frames = static_cast<size_t>(length_ * deviceRate);
    count_ = static_cast<size_t>(length_ * rate_);
    noise_ = static_cast<uint32_t>(recipe_.seed) * 2246822519u + 3266489917u;
    Begin(Stage::Make);
}

size_t EffectSynth::work() const {
    // Making every sample, hearing the peak between them when kept at a lower rate, converting.
    return count_ + (out_.divisor > 1 ? out_.frames : 0) + count_;
}

void EffectSynth::Begin(Stage stage) {
    constexpr size_t kPad = EffectSamples::kPad;
    stage_ = stage;
    next_ = 0;
    if (stage == Stage::Make) mono_.assign(kPad + count_ + kPad, 0.0);
    if (stage == Stage::Convert) {
        gain_ = GainFor(peak_);
        out_.padded.assign(kPad + count_ + kPad, 0);
    }
    if (stage == Stage::Done) mono_ = {};
}

double EffectSynth::Sample(size_t i) {
    const SoundRecipe& r = recipe_;
    const double length = length_, f0 = r.frequency, f1 = r.frequencyEnd;
    const int rate = rate_, divisor = out_.divisor;
    double t = static_cast<double>(i) / rate;
    double v = 0;
    switch (kind_) {
    case Kind::Blip: {
        double e = Envelope(t, 0.004, length);
        phase_ += f0 / rate;
        v = (std::sin(kTau * phase_) * 0.8 + (std::fmod(phase_, 1.0) < 0.5 ? 0.2 : -0.2)) * e;
        break;
    }
    case Kind::Sweep: {
        // Exponential glide, so equal times cover equal musical intervals.
        double f = f0 * std::pow(f1 / f0, t / length);
        phase_ += f / rate;
        // The phase summed in steps `divisor` times longer runs ahead of the one the
        // device rate sums, by (divisor - 1) half steps of the starting and the
        // present pitch: taken back, the glide lands where it would at the device rate.
        double at = phase_ - (divisor - 1) * (f0 + f) / (2.0 * rate * divisor);
        double tri = 2 * std::abs(2 * std::fmod(at, 1.0) - 1) - 1;
        v = (tri * 0.6 + std::sin(kTau * at) * 0.4) * Envelope(t, 0.005, length);
        break;
    }
    case Kind::Noise: {
        // One-pole low-pass: `frequency` sets how dark the burst is.
        double a = 1 - std::exp(-kTau * f0 / rate);
        low_ += a * (NextNoise(noise_) - low_);
        v = low_ * 1.6 * Envelope(t, 0.002, length);
        break;
    }
    case Kind::Thump: {
        double f = f1 + (f0 - f1) * std::exp(-t * 25);
        phase_ += f / rate;
        v = std::sin(kTau * phase_) * Envelope(t, 0.003, length) + NextNoise(noise_) * std::exp(-t * 120) * 0.35;
        break;
    }
    case Kind::Bell: {
        static const double kPartials[4][2] = {{1.0, 1.0}, {2.76, 0.45}, {5.40, 0.25}, {8.93, 0.12}};
        for (int s = 0; s < r.repeat; ++s) {
            double ts = t - s * kBellStrikeSpacing;
            if (ts < 0) continue;
            for (auto& p : kPartials)
                v += std::sin(kTau * f0 * p[0] * ts) * p[1] * Envelope(ts, 0.002, r.duration / (0.6 + p[0] * 0.15));
        }
        v *= 0.5;
        break;
    }
    case Kind::Chord: {
        static const double kRatios[4] = {1.0, 1.25, 1.5, 2.0};
        double e = Envelope(t, std::min(0.05, length * 0.2), length);
        for (double ratio : kRatios) v += std::sin(kTau * f0 * ratio * t) * 0.25;
        v *= e;
        break;
    }
    }
    return v;
}

size_t EffectSynth::Step(size_t samples) {
    constexpr size_t kPad = EffectSamples::kPad;
    size_t done = 0;
    while (done < samples && stage_ != Stage::Done) {
        size_t limit = stage_ == Stage::Peak ? out_.frames : count_;
        size_t end = std::min(limit, next_ + (samples - done));
        double* x = mono_.data() + kPad;
        if (stage_ == Stage::Make) {
            for (size_t i = next_; i < end; ++i) {
                x[i] = Sample(i);
                peak_ = std::max(peak_, std::abs(x[i]));
            }
        } else if (stage_ == Stage::Peak) {
            // The peak as the device hears it, between the stored samples too, so a
            // low-rate effect is exactly as loud as it would be at the device rate.
            const Upsampler& up = Upsampler::For(out_.divisor);
            for (size_t m = next_; m < end; ++m) peak_ = std::max(peak_, std::abs(up.At(x, m)));
        } else {
            for (size_t i = next_; i < end; ++i) out_.padded[kPad + i] = ToSample16(x[i], gain_);
        }
        done += end - next_;
        next_ = end;
        if (next_ == limit)
            Begin(stage_ == Stage::Make ? (out_.divisor > 1 ? Stage::Peak : Stage::Convert)
                  : stage_ == Stage::Peak ? Stage::Convert : Stage::Done);
    }
    return done;
}

EffectSamples EffectSynth::Take() {
    TD_ASSERT(done(), "an effect was taken before it was made");
    return std::move(out_);
}

MusicTrack MakeMusicTrack(const SoundRecipe& recipe, int rate) {
    MusicTrack track;
    const SoundRecipe r = WithinBounds(recipe);
    if (r.recipe != "music" || rate <= 0 || rate > kMaxSampleRate) return track;
    MusicLoop loop = MusicLoopOf(r);
    track.rate = rate;
    track.beat = 60.0 / loop.bpm;
    track.frames = static_cast<size_t>(std::lround(loop.bars * 4 * track.beat * rate));
    track.seed = static_cast<uint32_t>(r.seed) * 747796405u + 2891336453u;
    // Chord roots of a four-bar progression, in scale semitones.
    static const int kMinorProg[4][4] = {{0, 8, 3, 10}, {0, 5, 8, 7}, {0, 3, 5, 7}, {0, 10, 8, 7}};
    static const int kMajorProg[4][4] = {{0, 7, 9, 5}, {0, 5, 7, 5}, {0, 9, 5, 7}, {0, 4, 5, 7}};
    const int* prog = loop.minor ? kMinorProg[track.seed % 4] : kMajorProg[track.seed % 4];
    std::copy(prog, prog + 4, track.progression.begin());
    track.third = loop.minor ? 3 : 4;
    // Arpeggio pattern over chord tones (0 root, 1 third, 2 fifth, 3 octave).
    for (size_t i = 0; i < 8; ++i) track.arpeggio[i] = static_cast<int>((track.seed >> (i * 2)) & 3);
    track.halfTimeDrums = ((track.seed >> 20) & 1) != 0;
    // Interval ratios, worked out once rather than per sample.
    for (int k = 0; k <= 12; ++k) track.ratio[static_cast<size_t>(k)] = MidiRatio(k);
    for (size_t b = 0; b < 4; ++b) track.barRoot[b] = static_cast<double>(r.frequency) * MidiRatio(track.progression[b]);
    // A few milliseconds of fade at the seam keep the loop click-free.
    track.fade = std::min<size_t>(track.frames / 2, static_cast<size_t>(rate / 200));
    return track;
}

bool FindGain(MusicTrack& track, const std::atomic<bool>* cancel) {
    if (track.frames == 0) return false;
    MusicGainFinder finder(track);
    while (!finder.done()) {
        if (Cancelled(cancel)) return false;
        finder.Step(kCancelCheckEvery);
    }
    return true;
}

MusicGainFinder::MusicGainFinder(MusicTrack& track) : track_(&track) { stream_.Start(&track); }

size_t MusicGainFinder::Step(size_t samples) {
    size_t end = std::min(track_->frames, next_ + samples);
    size_t heard = end - next_;
    for (; next_ < end; ++next_) peak_ = std::max(peak_, std::abs(stream_.NextRaw()));
    if (heard > 0 && done()) track_->gain = GainFor(peak_);
    return heard;
}

void MusicStream::Start(const MusicTrack* track) {
    track_ = track;
    index_ = 0;
    noise_ = track ? (track->seed | 1u) : 0;
}

double MusicStream::NextRaw() {
    const MusicTrack& k = *track_;
    const size_t i = index_;
    const double beat = k.beat;
    double t = static_cast<double>(i) / k.rate;
    double beats = t / beat;
    int bar = static_cast<int>(beats / 4) % 4;
    double inBeat = beats - std::floor(beats);
    int beatIndex = static_cast<int>(beats) % 4;
    double chordRoot = k.barRoot[static_cast<size_t>(bar)];
    // Kick on every beat (or beats 1 and 3): a falling sine.
    double kick = 0;
    if (!k.halfTimeDrums || beatIndex % 2 == 0) {
        double kt = inBeat * beat;
        kick = std::sin(kTau * (50 * kt + 60 * (1 - std::exp(-kt * 30)) / 30)) * std::exp(-kt * 12) * 0.9;
    }
    // Hats on the off-beats, snare-ish noise on 2 and 4 (the noise is drawn in this order).
    double off = inBeat - 0.5;
    double hat = off >= 0 ? NextNoise(noise_) * std::exp(-off * beat * 60) * 0.18 : 0;
    double snare = (beatIndex % 2 == 1) ? NextNoise(noise_) * std::exp(-inBeat * beat * 18) * 0.3 : 0;
    // Bass: root in eighths with a short pluck.
    double eighth = beats * 2 - std::floor(beats * 2);
    double bassF = chordRoot * 0.5;
    double bass = std::sin(kTau * bassF * t) * 0.5 + ((std::fmod(bassF * t, 1.0) < 0.5) ? 0.12 : -0.12);
    bass *= std::exp(-eighth * 3) * 0.45;
    // Lead arpeggio in sixteenths.
    double sixteenthPos = beats * 4;
    int step = static_cast<int>(sixteenthPos) % 8;
    double sixteenth = sixteenthPos - std::floor(sixteenthPos);
    int tone = k.arpeggio[static_cast<size_t>(step)];
    int semis = tone == 0 ? 0 : tone == 1 ? k.third : tone == 2 ? 7 : 12;
    double leadF = chordRoot * 2 * k.ratio[static_cast<size_t>(semis)];
    double phase = std::fmod(leadF * t, 1.0);
    double lead = (2 * std::abs(2 * phase - 1) - 1) * std::exp(-sixteenth * 4) * 0.16;
    // A soft pad holding the chord.
    double pad = (std::sin(kTau * chordRoot * t) + std::sin(kTau * chordRoot * k.ratio[static_cast<size_t>(k.third)] * t) +
                  std::sin(kTau * chordRoot * k.ratio[7] * t)) * 0.05;
    double v = kick + hat + snare + bass + lead + pad;
    // The seam's fade, in and out.
    if (i < k.fade) v *= static_cast<double>(i) / static_cast<double>(k.fade);
    else if (i >= k.frames - k.fade) v *= static_cast<double>(k.frames - 1 - i) / static_cast<double>(k.fade);
    // Round the loop: every time the same samples, the noise from the same state.
    if (++index_ == k.frames) Start(track_);
    return v;
}

int16_t MusicStream::Next() { return ToSample16(NextRaw(), track_->gain); }

std::vector<int16_t> SynthesizeRecipe(const SoundRecipe& recipe, int rate, int channels, const std::atomic<bool>* cancel) {
    const SoundRecipe r = WithinBounds(recipe);
    if (RecipeLength(r) <= 0 || rate <= 0 || rate > kMaxSampleRate || channels <= 0 || channels > kMaxChannels) return {};
    const size_t ch = static_cast<size_t>(channels);
    std::vector<int16_t> out;
    if (r.recipe == "music") {
        MusicTrack track = MakeMusicTrack(r, rate);
        if (!FindGain(track, cancel)) return {};
        MusicStream stream;
        stream.Start(&track);
        out.resize(track.frames * ch);
        for (size_t i = 0; i < track.frames; ++i) std::fill_n(out.begin() + static_cast<long>(i * ch), ch, stream.Next());
        return out;
    }
    EffectSynth synth(r, rate, EffectSynth::Rate::Device);
    if (!MakeWhole(synth, cancel)) return {};
    EffectSamples mono = synth.Take();
    out.resize(mono.stored() * ch);
    for (size_t i = 0; i < mono.stored(); ++i) std::fill_n(out.begin() + static_cast<long>(i * ch), ch, mono.samples()[i]);
    return out;
}

}  // namespace td
