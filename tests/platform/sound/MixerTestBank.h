// The small sound bank the mixer engine's tests play, on the desktop's device and
// without threads: a bell, a looping hum and its stop, and a short music loop (the
// longest sound), with any further events a test adds.
#pragma once

#include <string>

namespace td::testing {

// `moreEvents`: further "name": {...} entries, each followed by a comma.
inline std::string MixerTestBank(const std::string& moreEvents = "") {
    return R"({ "events": {
  "Play_Bell_1x":  { "recipe": "bell", "frequency": 880, "duration": 0.6, "volume": 0.9 },
  "Play_Hum":      { "recipe": "blip", "frequency": 440, "duration": 0.2, "loop": true },
  "Stop_Hum":      { "recipe": "stop", "stops": "Play_Hum" },)" +
           moreEvents + R"(
  "Play_Tune":     { "bus": "music", "recipe": "music", "frequency": 110, "seed": 3, "duration": 2, "loop": true }
} })";
}

}  // namespace td::testing
