// The audio thread's mixer driven as the engine drives it: effects and music on
// voices, block after block, started, stopped and ended, with their gains.
#include "platform/sound/SoundMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace td;

namespace {

constexpr int kRate = 44100;

SoundRecipe Tune(int seed) {
    SoundRecipe r;
    r.recipe = "music";
    r.bus = "music";
    r.frequency = 110;
    r.duration = 2;
    r.seed = seed;
    r.loop = true;
    return r;
}

EffectSamples Effect(const char* kind, float frequency, float duration) {
    SoundRecipe r;
    r.recipe = kind;
    r.frequency = frequency;
    r.duration = duration;
    return SynthesizeEffect(r, kRate);
}

// `frames` stereo frames mixed in blocks of `block`; the left channel (both are the same).
std::vector<int16_t> MixFor(SoundMixer& mixer, size_t frames, size_t block = 1024) {
    std::vector<int16_t> out(frames * 2), left;
    for (size_t done = 0; done < frames; done += block) mixer.Mix(out.data() + done * 2, std::min(block, frames - done));
    for (size_t i = 0; i < frames; ++i) {
        EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "frame " << i << ": the channels differ";
        left.push_back(out[2 * i]);
    }
    return left;
}

bool Silent(const std::vector<int16_t>& pcm) {
    return std::all_of(pcm.begin(), pcm.end(), [](int16_t s) { return s == 0; });
}

}  // namespace

// Music started, stopped and started again: it plays its loop scaled by its gain
// across the mixer's blocks, is silent once stopped, and starts again from the top.
TEST(SoundMixer, MusicStartsStopsAndStartsAgainFromTheTop) {
    MusicTrack track = MakeMusicTrack(Tune(3), kRate);
    ASSERT_TRUE(FindGain(track));
    auto loop = SynthesizeRecipe(Tune(3), kRate, 1);
    SoundMixer mixer(2);
    constexpr float kGain = 0.5f;

    ASSERT_TRUE(mixer.PlayMusic(4, 7, track, kGain, true));
    EXPECT_EQ(mixer.Playing(4), 7u);
    // Past one loop, in blocks that do not divide it.
    auto first = MixFor(mixer, loop.size() + 3000, 700);
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_NEAR(first[i], loop[i % loop.size()] * kGain, 1.0) << "frame " << i;
    EXPECT_EQ(mixer.Playing(4), 7u) << "a looping track ended";

    ASSERT_TRUE(mixer.Stop(4));
    EXPECT_EQ(mixer.Playing(4), 0u);
    EXPECT_TRUE(Silent(MixFor(mixer, 2048)));

    ASSERT_TRUE(mixer.PlayMusic(4, 8, track, kGain, true));
    auto again = MixFor(mixer, 2048);
    for (size_t i = 0; i < again.size(); ++i) ASSERT_EQ(again[i], first[i]) << "frame " << i;
}

// A sound that does not loop ends by itself: the voice says so once its last
// sample has been mixed, and what follows is silence.
TEST(SoundMixer, SoundsThatDoNotLoopEndAfterTheirLength) {
    EffectSamples effect = Effect("chord", 392, 0.3f);
    ASSERT_GT(effect.divisor, 1) << "meant to check an effect kept at a lower rate";
    MusicTrack track = MakeMusicTrack(Tune(4), kRate);
    ASSERT_TRUE(FindGain(track));
    auto tune = SynthesizeRecipe(Tune(4), kRate, 1);
    struct Case {
        const char* what;
        size_t frames;
        bool isMusic;
    };
    const Case cases[] = {{"an effect", effect.frames, false}, {"music that does not loop", track.frames, true}};
    for (const Case& c : cases) {
        SoundMixer mixer(2);
        ASSERT_TRUE(c.isMusic ? mixer.PlayMusic(0, 1, track, 1, false) : mixer.PlayEffect(0, 1, effect, 1, false));

        auto heard = MixFor(mixer, c.frames - 1);
        EXPECT_EQ(mixer.Playing(0), 1u) << c.what << " ended early";
        MixFor(mixer, 1);
        EXPECT_EQ(mixer.Playing(0), 0u) << c.what << " did not end";
        EXPECT_TRUE(Silent(MixFor(mixer, 1024))) << c.what;
        // What played was the sound itself.
        for (size_t m = 0; m < heard.size(); m += 97) {
            double expected = c.isMusic ? tune[m] : effect.At(m);
            ASSERT_NEAR(heard[m], expected, 1.0) << c.what << ", frame " << m;
        }
    }
}

// Voices add up, each with its own gain; a gain changed while a sound plays
// takes effect from the next block.
TEST(SoundMixer, VoicesAddUpWithTheirOwnGains) {
    EffectSamples a = Effect("bell", 880, 1), b = Effect("bell", 440, 1);
    SoundMixer mixer(2);
    mixer.PlayEffect(0, 1, a, 0.25f, false);
    mixer.PlayEffect(9, 2, b, 0.5f, false);

    auto both = MixFor(mixer, 1024);
    mixer.SetGain(9, 0);
    auto oneLeft = MixFor(mixer, 1024);

    for (size_t m = 0; m < 1024; m += 13) {
        EXPECT_NEAR(both[m], a.At(m) * 0.25 + b.At(m) * 0.5, 1.0) << "frame " << m;
        EXPECT_NEAR(oneLeft[m], a.At(1024 + m) * 0.25, 1.0) << "frame " << 1024 + m;
    }
    EXPECT_EQ(mixer.Playing(9), 2u) << "a voice turned down still plays";
}
