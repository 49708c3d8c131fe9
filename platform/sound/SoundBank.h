// The sound bank: every sound event name the game posts, mapped to a recipe that
// the desktop backend synthesises at start-up. Loaded from assets/soundbank.json:
//   { "events": { "Play_Bell_2x": { "bus": "effects", "recipe": "bell", "repeat": 2, ... } } }
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace td {

class LogBook;

struct SoundRecipe {
    std::string name;
    std::string bus = "effects";   // "music" or "effects"
    std::string recipe;            // blip, sweep, noise, bell, chord, music, stop...
    bool loop = false;
    float volume = 0.8f;
    float duration = 0.3f;         // seconds
    float frequency = 440;         // Hz, the main pitch
    float frequencyEnd = 440;      // Hz, for sweeps
    int repeat = 1;                // bells: number of strikes
    int seed = 0;                  // music: which tune
    std::string stops;             // "Stop_" events: the event they stop
};

class SoundBank {
public:
    // Reads the bank; on failure logs an error and returns an empty bank.
    static std::shared_ptr<SoundBank> Load(const std::string& path, LogBook& log);
    static std::shared_ptr<SoundBank> FromJson(std::string_view json, LogBook& log);
    // Where the shipped bank is: next to the executable's assets, or the source tree's.
    static std::string DefaultPath();

    const SoundRecipe* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    const std::map<std::string, SoundRecipe, std::less<>>& all() const { return recipes_; }

private:
    std::map<std::string, SoundRecipe, std::less<>> recipes_;
};

}  // namespace td
