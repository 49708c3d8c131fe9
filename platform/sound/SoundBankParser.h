// The sound bank's text format, read into recipes plus the messages a reader
// should see. No files, no logging, no audio: text in, events and messages out,
// so the same function serves the game, the tests and a fuzz target.
//
//   { "events": { "Play_Bell_2x": { "bus": "effects", "recipe": "bell", "repeat": 2,
//                                   "frequency": 880, "duration": 1.2, "volume": 0.8 }, ... } }
//
// Fields of an event: "bus" ("music" or "effects"), "recipe" (blip, sweep, noise,
// thump, bell, chord, music, stop; required), "loop" (true or false), "volume",
// "duration", "frequency", "frequencyEnd" (the frequency when missing), "repeat",
// "seed" (numbers), "stops" (the event a "stop" recipe stops; required there).
//
// Each event is checked on its own:
// - a field of the wrong JSON type, an unknown recipe or bus, or a "stop" without
//   "stops" leaves the event out, with one warning naming the event and what is wrong;
// - a number outside its bounds (SoundLimits, SoundRecipe.h) is clamped to the
//   nearest bound, and "repeat" and "seed" are rounded to whole numbers, with one
//   warning naming the event, the field, the value given and the value used;
// - an unknown field is ignored, with a warning.
// The whole bank:
// - text that is not JSON, or whose top level is not an object holding an
//   "events" object, gives one error and no events;
// - events past the first SoundLimits::kMaxEvents (in name order) are left out,
//   with one warning;
// - events are admitted shortest first while their sounds together stay within
//   SoundLimits::kBankSeconds; each one past that budget is left out with a
//   warning, so an oversized bank loses its longest sounds and keeps its effects.
#pragma once

#include "platform/core/Log.h"
#include "platform/sound/SoundRecipe.h"

#include <string>
#include <string_view>
#include <vector>

namespace td {

struct SoundBankMessage {
    LogLevel level;
    std::string text;
};

struct ParsedSoundBank {
    std::vector<SoundRecipe> recipes;  // in name order, every value within its bounds
    std::vector<SoundBankMessage> messages;
    // Sum of the admitted recipes' lengths, in seconds.
    double totalSeconds = 0;
};

// `origin` names the bank in the messages about the whole bank.
ParsedSoundBank ParseSoundBank(std::string_view text, std::string_view origin = "The sound bank");

}  // namespace td
