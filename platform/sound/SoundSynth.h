// Synthesis of the sound bank's recipes into PCM, so the game ships no audio files.
// Effects are made once (on a worker thread at start-up, or a slice per frame where
// there is one thread), mono, at the lowest rate their content allows; music is made
// as it plays, a block at a time, from the state of a stream. Recipes:
//   blip    a short tone (sine with a touch of square), quick decay
//   sweep   a tone gliding from `frequency` to `frequencyEnd` (lasers, whooshes)
//   noise   a filtered noise burst (hits, shield ricochets)
//   thump   a low body hit: falling sine under a noise click
//   bell    inharmonic partials with long decay, struck `repeat` times
//   chord   a major triad with octave, soft attack (stingers, rewards)
//   music   a looping procedural track; `seed` picks tempo, mode and patterns,
//           `frequency` the key, `duration` the loop length (rounded to whole bars)
//   stop    nothing: posting it stops the event named in `stops`
// Every sound is normalised to the same peak (0.6 of full scale, headroom for the
// mix) as heard at the device rate; the recipe's volume is applied by the mixer.
#pragma once

#include "platform/sound/SoundBank.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

namespace td {

// Interleaved signed 16-bit samples at `sampleRate` with `channels` channels, of
// RecipeLength(recipe) seconds (SoundRecipe.h), every channel the same. Values
// outside their bounds are brought into them first, so no recipe makes more than
// about 17 s of sound. Synthesis checks `cancel` as it goes and returns nothing
// once it is set, so a worker can be stopped in the middle of a long sound.
std::vector<int16_t> SynthesizeRecipe(const SoundRecipe& recipe, int sampleRate, int channels,
                                      const std::atomic<bool>* cancel = nullptr);

// What makes two recipes sound the same: events with equal keys share one sound.
// Name, bus and volume are the mixer's business, not the synthesiser's.
struct SoundKey {
    std::string recipe;
    float duration = 0, frequency = 0, frequencyEnd = 0;
    int repeat = 0, seed = 0;
    bool loop = false;
    // Spelt out rather than defaulted: the browser build's standard library has no
    // three-way comparison of strings.
    bool operator<(const SoundKey& o) const {
        return std::tie(recipe, duration, frequency, frequencyEnd, repeat, seed, loop) <
               std::tie(o.recipe, o.duration, o.frequency, o.frequencyEnd, o.repeat, o.seed, o.loop);
    }
    bool operator==(const SoundKey&) const = default;
};
SoundKey KeyOf(const SoundRecipe& recipe);

// Highest frequency in Hz that a recipe's sound carries above about -60 dB of its
// main tone; infinite for broadband content (noise, the square in a blip).
double HighestFrequency(const SoundRecipe& recipe);

// Upsampling by a whole factor (2 or 4): a Kaiser-windowed sinc over kTaps stored
// samples each side. Stored samples land unchanged on every factor-th output sample;
// content below 0.35 of the stored rate passes flat, and the images above the
// stored Nyquist are held about 70 dB down.
class Upsampler {
public:
    static constexpr int kTaps = 8;
    static constexpr int kMaxFactor = 4;
    // The table of a factor, built once (call it first away from the audio thread).
    static const Upsampler& For(int factor);
    // Output sample `m` from `x`, readable from x[-kTaps] to x[m / factor + kTaps].
    template <class Sample>
    double At(const Sample* x, size_t m) const {
        size_t q = m / static_cast<size_t>(factor_);
        int phase = static_cast<int>(m % static_cast<size_t>(factor_));
        if (phase == 0) return static_cast<double>(x[q]);
        const float* c = coef_[static_cast<size_t>(phase)].data();
        const Sample* s = x + q - (kTaps - 1);
        double v = 0;
        for (int t = 0; t < 2 * kTaps; ++t) v += static_cast<double>(c[t]) * static_cast<double>(s[t]);
        return v;
    }
    int factor() const { return factor_; }

private:
    explicit Upsampler(int factor);
    int factor_;
    std::array<std::array<float, 2 * kTaps>, kMaxFactor> coef_{};
};

// The highest content an effect kept at a lower rate may have, as a share of that rate.
inline constexpr double kStoredBandwidth = 0.35;

// The factor below the device rate an effect is kept at: 4, 2 or 1 (the device
// rate itself), the largest whose rate still carries the recipe's highest
// frequency. Loops are kept at the device rate, so their seam is sample-exact.
int RateDivisor(const SoundRecipe& recipe, int deviceRate);

// An effect as the mixer keeps it: mono samples at the device rate / divisor, with
// Upsampler::kTaps + 2 zeros on both sides so playback reads past the ends freely.
struct EffectSamples {
    static constexpr size_t kPad = Upsampler::kTaps + 2;
    int divisor = 1;
    size_t frames = 0;              // length at the device rate
    std::vector<int16_t> padded;    // kPad zeros, the samples, kPad zeros
    const int16_t* samples() const { return padded.data() + kPad; }
    size_t stored() const { return padded.size() < 2 * kPad ? 0 : padded.size() - 2 * kPad; }
    bool empty() const { return frames == 0; }
    // Sample `m` at the device rate, in 16-bit units.
    double At(size_t m) const {
        return divisor == 1 ? static_cast<double>(samples()[m]) : Upsampler::For(divisor).At(samples(), m);
    }
};

// An effect (not music, not stop) for a device of `deviceRate`: mono, at the rate
// RateDivisor picks. Empty for music, stop and unknown kinds, or when cancelled.
EffectSamples SynthesizeEffect(const SoundRecipe& recipe, int deviceRate, const std::atomic<bool>* cancel = nullptr);

// An effect made a slice at a time, for a caller with one thread that cannot stop
// for a whole sound (a frame of the browser's): each Step does up to `samples`
// samples of the work (making the samples, the peak as the device hears them, the
// 16-bit conversion). Stepped to the end, in slices of any size, it gives exactly
// what SynthesizeEffect gives.
class EffectSynth {
public:
    // Where the effect is kept: at the lowest rate RateDivisor allows, or whole at
    // the device rate.
    enum class Rate : uint8_t { Lowest, Device };
    EffectSynth(const SoundRecipe& recipe, int deviceRate, Rate rate = Rate::Lowest);
    // Up to `samples` more samples of work; returns how many were done (fewer only
    // once the effect is complete).
    size_t Step(size_t samples);
    bool done() const { return stage_ == Stage::Done; }
    // Samples of work in all, from the start.
    size_t work() const;
    // The finished effect, moved out (empty for music, stop and unknown kinds).
    EffectSamples Take();

private:
    enum class Kind : uint8_t { Blip, Sweep, Noise, Thump, Bell, Chord };
    enum class Stage : uint8_t { Make, Peak, Convert, Done };
    // Mono sample `i` before normalising; called for i = 0, 1, 2, ... in turn (the
    // phase, the filter and the noise carry from one sample to the next).
    double Sample(size_t i);
    void Begin(Stage stage);

    SoundRecipe recipe_;  // within its bounds
    Kind kind_ = Kind::Blip;
    Stage stage_ = Stage::Done;
    int rate_ = 0;        // the stored rate: the device rate / the divisor
    double length_ = 0;
    size_t count_ = 0;    // mono samples at the stored rate
    size_t next_ = 0;     // the next sample of the stage under way
    double phase_ = 0, low_ = 0, peak_ = 0, gain_ = 0;
    uint32_t noise_ = 0;
    std::vector<double> mono_;  // EffectSamples::kPad zeros, the samples, kPad zeros
    EffectSamples out_;
};

// A music track's patterns and loudness: everything its stream needs, worked out
// once. The gain (0.6 over the loop's peak) takes one pass over the loop.
struct MusicTrack {
    double rate = 0, beat = 0;
    size_t frames = 0;       // one loop
    size_t fade = 0;         // samples faded at each end of the loop, so the seam is click-free
    uint32_t seed = 0;
    std::array<int, 4> progression{};
    int third = 4;
    std::array<int, 8> arpeggio{};
    bool halfTimeDrums = false;
    std::array<double, 13> ratio{};
    std::array<double, 4> barRoot{};
    double gain = 0;         // 0 until FindGain has run
    bool ready() const { return gain > 0; }
};
// The track of a music recipe at `rate` (frames 0 for anything that is not music).
MusicTrack MakeMusicTrack(const SoundRecipe& recipe, int rate);
// Plays the loop once to find its peak; false when cancelled part way.
bool FindGain(MusicTrack& track, const std::atomic<bool>* cancel = nullptr);

// A music track being played: where in the loop it is and its noise's state.
// Allocation-free, so it runs on the audio thread.
class MusicStream {
public:
    MusicStream() = default;
    // From the loop's start.
    void Start(const MusicTrack* track);
    // The next sample before the gain (the fade of the seam applied); at the loop's
    // end it starts over, the same every time round.
    double NextRaw();
    // The next sample as a 16-bit value.
    int16_t Next();
    // Samples played since the last start of the loop.
    size_t position() const { return index_; }
    bool atLoopStart() const { return index_ == 0; }
    const MusicTrack* track() const { return track_; }

private:
    const MusicTrack* track_ = nullptr;
    size_t index_ = 0;
    uint32_t noise_ = 0;
};

// A music track's loudness found a slice at a time: FindGain in pieces, for a caller
// with one thread. Sets the track's gain once the whole loop has been heard; the
// track must outlive the finder.
class MusicGainFinder {
public:
    explicit MusicGainFinder(MusicTrack& track);
    // Up to `samples` more samples of the loop; returns how many were heard.
    size_t Step(size_t samples);
    bool done() const { return next_ >= track_->frames; }
    size_t work() const { return track_->frames; }

private:
    MusicTrack* track_;
    MusicStream stream_;
    size_t next_ = 0;
    double peak_ = 0;
};

// A normalised sample as a 16-bit value, as every sound is stored or streamed.
inline int16_t ToSample16(double value, double gain) {
    double v = value * gain;
    v = v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v);
    return static_cast<int16_t>(v * 32767);
}

}  // namespace td
