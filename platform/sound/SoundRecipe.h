// One sound of the sound bank: the recipe a backend synthesises for an event, the
// bounds every value of a recipe is held to, and how long a recipe sounds (worked
// out from the recipe alone, so the bank's memory budget and the mixer's
// scheduling agree with what the synthesiser makes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace td {

struct SoundRecipe {
    std::string name;
    std::string bus = "effects";   // "music" or "effects"
    std::string recipe;            // blip, sweep, noise, thump, bell, chord, music, stop
    bool loop = false;
    float volume = 0.8f;           // 0..1, before the bus volumes
    float duration = 0.3f;         // seconds: one strike of a bell, the loop of a music track
    float frequency = 440;         // Hz, the main pitch
    float frequencyEnd = 440;      // Hz, for sweeps and thumps
    int repeat = 1;                // bells: number of strikes
    int seed = 0;                  // music: which tune
    std::string stops;             // "stop" recipes: the event they stop
};

// What a game sound needs, and no more. A bank's values are held to these bounds
// before anything is synthesised, so no bank can make a sound that runs out of
// memory, overflows a sample count or keeps the synthesiser busy for minutes.
//   duration      0.02 to 4 s for effects (one layer: a blip, a sweep, one bell
//                 strike's ring), 2 to 16 s for a music loop
//   frequency     20 Hz to 20 kHz (frequencyEnd too): the audible range
//   volume        0 to 1
//   repeat        1 to 32 bell strikes (0.3 s apart: under 10 s of strikes)
//   seed          0 to 1 000 000
// The longest single sound is then about 17 s (a 16 s loop rounded to whole bars).
// A whole bank is held to 300 s of sound (about 53 MB as the mixer's 44.1 kHz
// stereo 16-bit samples; the shipped bank has about 175 s) and 1024 events, read
// from a file of at most 1 MiB.
struct SoundLimits {
    static constexpr double kMinDuration = 0.02, kMaxEffectDuration = 4;
    static constexpr double kMinMusicDuration = 2, kMaxMusicDuration = 16;
    static constexpr double kMinFrequency = 20, kMaxFrequency = 20000;
    static constexpr double kMinVolume = 0, kMaxVolume = 1;
    static constexpr int kMinRepeat = 1, kMaxRepeat = 32;
    static constexpr int kMinSeed = 0, kMaxSeed = 1000000;
    static constexpr double kBankSeconds = 300;
    static constexpr size_t kMaxEvents = 1024;
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;
};

// The closed range a numeric field is held to.
struct FieldRange {
    double low, high;
    // `value` brought into the range (a NaN becomes `low`).
    double Clamp(double value) const { return value >= low ? (value <= high ? value : high) : low; }
};
FieldRange DurationRange(std::string_view recipeKind);
inline constexpr FieldRange kFrequencyRange{SoundLimits::kMinFrequency, SoundLimits::kMaxFrequency};
inline constexpr FieldRange kVolumeRange{SoundLimits::kMinVolume, SoundLimits::kMaxVolume};
inline constexpr FieldRange kRepeatRange{SoundLimits::kMinRepeat, SoundLimits::kMaxRepeat};
inline constexpr FieldRange kSeedRange{SoundLimits::kMinSeed, SoundLimits::kMaxSeed};

// The recipe with every value brought into its bounds, silently: what the
// synthesiser works from, whoever made the recipe.
SoundRecipe WithinBounds(SoundRecipe recipe);

// Recipe kinds the synthesiser knows.
bool IsKnownRecipeKind(std::string_view kind);

// Seconds between the strikes of a bell.
inline constexpr double kBellStrikeSpacing = 0.3;

// A music track's loop: the tempo and mode its seed picks, its length in whole bars.
struct MusicLoop {
    double bpm;
    int bars;
    bool minor;
    double Seconds() const { return bars * 4 * 60.0 / bpm; }
};
MusicLoop MusicLoopOf(const SoundRecipe& recipe);

// Length in seconds of what a recipe synthesises (0 for "stop" and unknown kinds),
// within the bounds above.
double RecipeLength(const SoundRecipe& recipe);

}  // namespace td
