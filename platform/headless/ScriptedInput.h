// Scripted touches for headless runs: a JSON list of raw pointer events
//   [ {"frame": 10, "id": 1, "x": 540, "y": 300, "phase": "began"}, ... ]
// (or {"touches": [...]}). Phases: began, moved, stationary, ended, cancelled.
// Events of frame N are fed before the touches of frame N are committed.
#pragma once

#include "platform/input/Input.h"

#include <string>
#include <string_view>
#include <vector>

namespace td {

struct ScriptedTouch {
    int64_t frame = 0;
    int id = 0;
    Vec2 position{0};
    TouchPhase phase = TouchPhase::Began;
};

class ScriptedInput final : public InputSource {
public:
    // Scripts past this size are refused: a file that big is no test of play.
    static constexpr size_t kMaxFileBytes = 32u << 20;
    // Screen coordinates further than this from the screen are refused as nonsense.
    static constexpr float kMaxCoordinate = 1e6f;

    // Parses the script; on a malformed script returns false with a message that
    // names the entry and what is wrong.
    bool Parse(std::string_view json, std::string& error);
    // Reads a regular file of at most kMaxFileBytes (ReadRegularFile), then parses it.
    bool LoadFile(const std::string& path, std::string& error);
    void Feed(TouchTracker& tracker, InputState& state, const GameTime& time) override;
    const std::vector<ScriptedTouch>& events() const { return events_; }

private:
    std::vector<ScriptedTouch> events_;
    size_t next_ = 0;
};

}  // namespace td
