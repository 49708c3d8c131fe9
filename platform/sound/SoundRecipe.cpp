// Bounds and lengths of sound recipes.
#include "platform/sound/SoundRecipe.h"

#include <algorithm>
#include <cmath>

namespace td {

namespace {
constexpr std::string_view kKinds[] = {"blip", "sweep", "noise", "thump", "bell", "chord", "music", "stop"};

float ClampFloat(float value, FieldRange range) { return static_cast<float>(range.Clamp(value)); }
int ClampInt(int value, FieldRange range) { return static_cast<int>(range.Clamp(value)); }
}  // namespace

// Every kind but "music" gets the effect bounds, "stop" and unknown kinds included.
FieldRange DurationRange(std::string_view recipeKind) {
    if (recipeKind == "music") return {SoundLimits::kMinMusicDuration, SoundLimits::kMaxMusicDuration};
    return {SoundLimits::kMinDuration, SoundLimits::kMaxEffectDuration};
}

bool IsKnownRecipeKind(std::string_view kind) { return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds); }

SoundRecipe WithinBounds(SoundRecipe r) {
    r.duration = ClampFloat(r.duration, DurationRange(r.recipe));
    r.frequency = ClampFloat(r.frequency, kFrequencyRange);
    r.frequencyEnd = ClampFloat(r.frequencyEnd, kFrequencyRange);
    r.volume = ClampFloat(r.volume, kVolumeRange);
    r.repeat = ClampInt(r.repeat, kRepeatRange);
    r.seed = ClampInt(r.seed, kSeedRange);
    return r;
}

MusicLoop MusicLoopOf(const SoundRecipe& recipe) {
    // Unsigned arithmetic wraps, so a seed gives the same value everywhere. Seed 0 gives 12345:
    // 12345 % 48 is 9, so the tempo is 105, and bit 8 is clear, so the loop is not minor.
    uint32_t s = static_cast<uint32_t>(WithinBounds(recipe).seed) * 2654435761u + 12345u;
    MusicLoop loop;
    loop.bpm = 96 + static_cast<double>(s % 48);
    double barSeconds = 4 * 60.0 / loop.bpm;
    double duration = DurationRange("music").Clamp(recipe.duration);
    // At 105 bpm a bar lasts about 2.29 s, so 10 s is 4.375 bars, rounded to 4, or about 9.14 s. A
    // duration of 2 s would round to one bar and is raised to two.
    loop.bars = std::max(2, static_cast<int>(std::lround(duration / barSeconds)));
    loop.minor = ((s >> 8) & 1) != 0;
    return loop;
}

double RecipeLength(const SoundRecipe& recipe) {
    const std::string& k = recipe.recipe;
    if (k == "music") return MusicLoopOf(recipe).Seconds();
    SoundRecipe r = WithinBounds(recipe);
    // Strikes overlap and the last rings out in full: 1.2 s struck twice lasts 1.5 s.
    if (k == "bell") return r.duration + kBellStrikeSpacing * (r.repeat - 1);
    if (k == "blip" || k == "sweep" || k == "noise" || k == "thump" || k == "chord") return r.duration;
    return 0;
}

}  // namespace td
