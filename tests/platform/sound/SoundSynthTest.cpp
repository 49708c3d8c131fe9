// The synthesiser given recipes far past what a game sound needs, as code or a
// damaged bank might make them: every sound stays within its bounds (about 17 s at
// most), with as many samples as its length says, and none is left silent; effects
// kept at their own rate, and music streamed as it plays.
#include "platform/sound/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace td;

TEST(SoundSynth, ExtremeRecipesStayWithinTheirBounds) {
    struct Case {
        const char* recipe;
        float duration;
        float frequency;
        int repeat;
        int seed;
    };
    constexpr float kInf = std::numeric_limits<float>::infinity(), kNaN = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"blip", 60, 440, 1, 0},        {"bell", 1, 880, 100, 0},   {"music", 120, 110, 1, 3},
        {"noise", kInf, 3000, 1, 0},    {"sweep", kNaN, 440, 1, 0}, {"chord", 0.5f, 1e9f, 1, 0},
        {"thump", 0.5f, -1, 1, 0},      {"music", 4, kNaN, 1, -5},  {"bell", 0.5f, 880, -40, 0},
    };
    constexpr int kRate = 8000;
    for (const Case& c : cases) {
        SoundRecipe r;
        r.recipe = c.recipe;
        r.duration = c.duration;
        r.frequency = r.frequencyEnd = c.frequency;
        r.repeat = c.repeat;
        r.seed = c.seed;
        SCOPED_TRACE(std::string(c.recipe) + " " + std::to_string(c.duration) + " s, " + std::to_string(c.frequency) + " Hz, x" +
                     std::to_string(c.repeat));

        auto pcm = SynthesizeRecipe(r, kRate, 1);

        double seconds = static_cast<double>(pcm.size()) / kRate;
        EXPECT_GT(seconds, 0.01);
        EXPECT_LE(seconds, 17.5);
        EXPECT_NEAR(seconds, RecipeLength(r), 0.01);
        int peak = 0;
        for (int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 1000);
    }
}

namespace {

SoundRecipe Recipe(const char* kind, float frequency, float frequencyEnd, float duration, int repeat = 1, bool loop = false) {
    SoundRecipe r;
    r.recipe = kind;
    r.frequency = frequency;
    r.frequencyEnd = frequencyEnd;
    r.duration = duration;
    r.repeat = repeat;
    r.loop = loop;
    return r;
}

// Energy of a minus b over the energy of b, in dB.
double ErrorDb(const std::vector<double>& a, const std::vector<int16_t>& b) {
    double err = 0, ref = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double d = a[i] - b[i];
        err += d * d;
        ref += static_cast<double>(b[i]) * b[i];
    }
    return 10 * std::log10(std::max(err, 1e-12) / ref);
}

}  // namespace

// Each effect is kept mono at the lowest rate that carries its highest frequency,
// and played back at the device rate it sounds as the device-rate synthesis does.
TEST(SoundSynth, EffectsAreKeptAtTheirOwnRateAndSoundTheSame) {
    struct Case {
        SoundRecipe recipe;
        int divisor;
    };
    const Case cases[] = {
        {Recipe("chord", 392, 392, 1.6f), 4},           // top note 784 Hz
        {Recipe("bell", 659, 659, 0.9f, 2), 2},         // top partial 5.9 kHz
        {Recipe("bell", 1047, 1047, 1.2f, 6), 1},       // top partial 9.3 kHz
        {Recipe("sweep", 110, 55, 1.2f), 4},            // a low glide
        {Recipe("sweep", 1600, 500, 0.12f), 1},         // a bright one
        {Recipe("noise", 1500, 1500, 0.2f), 1},         // broadband
        {Recipe("thump", 200, 50, 0.35f), 1},           // its click is broadband
        {Recipe("blip", 330, 330, 0.2f), 1},            // the square's harmonics run to the top
        {Recipe("chord", 392, 392, 0.5f, 1, true), 1},  // a loop's seam stays sample-exact
    };
    constexpr int kDevice = 44100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe.recipe + " " + std::to_string(c.recipe.frequency) + " Hz" + (c.recipe.loop ? ", looping" : ""));

        EffectSamples kept = SynthesizeEffect(c.recipe, kDevice);
        auto reference = SynthesizeRecipe(c.recipe, kDevice, 1);

        EXPECT_EQ(kept.divisor, c.divisor);
        EXPECT_EQ(kept.frames, reference.size());
        EXPECT_NEAR(static_cast<double>(kept.stored()), static_cast<double>(kept.frames) / kept.divisor, 1.0);
        std::vector<double> heard(kept.frames);
        for (size_t m = 0; m < kept.frames; ++m) heard[m] = kept.At(m);
        if (kept.divisor == 1) {
            EXPECT_TRUE(std::equal(reference.begin(), reference.end(), kept.samples())) << "kept at the device rate, yet not the same samples";
        } else {
            EXPECT_LT(ErrorDb(heard, reference), -55) << "played back from its own rate it no longer sounds the same";
        }
        // The same loudness: both peak where every sound is normalised to.
        double peak = 0;
        for (double v : heard) peak = std::max(peak, std::abs(v));
        int referencePeak = 0;
        for (int16_t s : reference) referencePeak = std::max(referencePeak, std::abs(static_cast<int>(s)));
        EXPECT_NEAR(peak, referencePeak, referencePeak * 0.002);
    }
}

// Music is made as it plays: a stream read in blocks of any size gives the loop's
// samples across every block edge, starts over seamlessly, and its seam is quiet.
TEST(SoundSynth, MusicStreamIsTheLoopAcrossBlockEdgesAndRoundTheSeam) {
    SoundRecipe r = Recipe("music", 110, 110, 4);
    r.seed = 5;
    constexpr int kRate = 22050;
    auto loop = SynthesizeRecipe(r, kRate, 1);
    MusicTrack track = MakeMusicTrack(r, kRate);
    ASSERT_TRUE(FindGain(track));
    ASSERT_EQ(track.frames, loop.size());

    MusicStream stream;
    stream.Start(&track);
    const size_t blocks[] = {1024, 1, 37, 4096, 512, 999};
    std::vector<int16_t> played;
    for (size_t i = 0; played.size() < loop.size() * 5 / 2; ++i)
        for (size_t n = blocks[i % std::size(blocks)]; n > 0; --n) played.push_back(stream.Next());

    for (size_t i = 0; i < played.size(); ++i)
        if (played[i] != loop[i % loop.size()]) {
            ADD_FAILURE() << "sample " << i << " (" << i % loop.size() << " into the loop) differs from the whole loop";
            break;
        }
    // Either side of the seam the sound stays under the fade's envelope (of full
    // scale), down to silence where the loop starts over: it does not click there.
    const double full = 32767;
    ASSERT_GE(track.fade, static_cast<size_t>(kRate / 1000)) << "the seam fades over less than a millisecond";
    for (size_t j = 0; j < track.fade; ++j) {
        double envelope = full * static_cast<double>(j) / static_cast<double>(track.fade) + 1;
        ASSERT_LE(std::abs(played[loop.size() - 1 - j]), envelope) << j << " samples before the seam";
        ASSERT_LE(std::abs(played[loop.size() + j]), envelope) << j << " samples after the seam";
    }
}

// Made a slice at a time, in slices of any size, an effect is exactly the effect
// made whole, and a music track's loudness is 0.6 over the peak of its loop.
TEST(SoundSynth, SlicedSynthesisGivesTheWholeSound) {
    constexpr int kDevice = 44100;
    const SoundRecipe effects[] = {
        Recipe("chord", 392, 392, 1.6f),           // kept at a quarter of the rate
        Recipe("bell", 659, 659, 0.9f, 2),         // at half
        Recipe("sweep", 110, 55, 1.2f),            // a glide's phase carried across slices
        Recipe("noise", 1500, 1500, 0.2f),         // the filter and the noise carried
        Recipe("thump", 200, 50, 0.35f),
        Recipe("blip", 330, 330, 0.2f, 1, true),
    };
    const size_t slices[] = {1, 511, 4096, 1u << 30};
    for (const SoundRecipe& r : effects) {
        EffectSamples whole = SynthesizeEffect(r, kDevice);
        for (size_t slice : slices) {
            SCOPED_TRACE(r.recipe + " in slices of " + std::to_string(slice));
            EffectSynth synth(r, kDevice);
            size_t steps = 0, work = 0;
            while (!synth.done() && steps <= synth.work()) {
                work += synth.Step(slice);
                ++steps;
            }
            EXPECT_EQ(work, synth.work());
            EXPECT_EQ(steps, (synth.work() + slice - 1) / slice);
            EffectSamples sliced = synth.Take();
            EXPECT_EQ(sliced.divisor, whole.divisor);
            EXPECT_EQ(sliced.frames, whole.frames);
            EXPECT_TRUE(sliced.padded == whole.padded) << "not the samples made whole";
        }
    }

    SoundRecipe tune = Recipe("music", 110, 110, 4);
    tune.seed = 5;
    MusicTrack reference = MakeMusicTrack(tune, 22050);
    MusicStream stream;
    stream.Start(&reference);
    double peak = 0;
    for (size_t i = 0; i < reference.frames; ++i) peak = std::max(peak, std::abs(stream.NextRaw()));
    for (size_t slice : {size_t{1}, size_t{777}, reference.frames}) {
        MusicTrack track = MakeMusicTrack(tune, 22050);
        MusicGainFinder finder(track);
        while (!finder.done()) {
            EXPECT_FALSE(track.ready()) << "the gain was set before the whole loop was heard";
            finder.Step(slice);
        }
        EXPECT_DOUBLE_EQ(track.gain, 0.6 / peak) << "in slices of " << slice;
    }
}
