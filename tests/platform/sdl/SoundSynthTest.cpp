// The synthesiser given recipes far past what a game sound needs, as code or a
// damaged bank might make them: every sound stays within its bounds (about 17 s at
// most), with as many samples as its length says, and none is left silent.
#include "platform/sdl/SoundSynth.h"

#include <gtest/gtest.h>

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
