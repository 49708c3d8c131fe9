// Fuzz target: the scripted-input parser, and feeding what it accepts through the
// touch tracker for a few frames.
#include "platform/core/GameTime.h"
#include "platform/headless/ScriptedInput.h"
#include "platform/input/Input.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    td::ScriptedInput script;
    std::string error;
    if (!script.Parse(std::string_view(reinterpret_cast<const char*>(data), size), error)) return 0;
    td::TouchTracker tracker;
    td::InputState state;
    td::GameTime time;
    for (int frame = 0; frame < 8; ++frame) {
        time.Advance(1.0 / 60.0);
        script.Feed(tracker, state, time);
        tracker.Commit(state, time.unscaledTime);
    }
    return 0;
}
