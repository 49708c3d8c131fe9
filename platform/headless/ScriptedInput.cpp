/*
 * Turns a JSON script into touch events and plays them into a touch tracker by frame number.
 * LoadFile reads the text and hands it to Parse, which checks each entry and leaves the events
 * sorted by frame. Feed then walks that list with a cursor, so it relies on the sorted order and
 * sends each event once per parse.
 */
#include "platform/headless/ScriptedInput.h"

#include "platform/core/Files.h"
#include "platform/core/GameTime.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace td {

// Clearing the events and the cursor first means a new script plays from its start; a parse that
// fails has already dropped the old one.
bool ScriptedInput::Parse(std::string_view text, std::string& error) {
    events_.clear();
    next_ = 0;
    // The last argument turns exceptions off: bad text comes back as a discarded value, tested
    // next.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "the input file is not valid JSON";
        return false;
    }
    const nlohmann::json* list = &doc;
    if (doc.is_object()) {
        if (!doc.contains("touches")) {
            error = "the input file must be a list of touches or an object with a \"touches\" list";
            return false;
        }
        list = &doc["touches"];
    }
    if (!list->is_array()) {
        error = "\"touches\" must be a list";
        return false;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& e = (*list)[i];
        std::string where = "touch entry " + std::to_string(i) + ": ";
        if (!e.is_object()) { error = where + "must be an object"; return false; }
        for (const char* key : {"frame", "id", "x", "y", "phase"})
            if (!e.contains(key)) { error = where + "is missing \"" + key + "\""; return false; }
        if (!e["frame"].is_number_integer() || e["frame"].get<int64_t>() < 1) { error = where + "\"frame\" must be a whole number from 1"; return false; }
        // An unsigned value past the int64 range wraps when read as signed: 18446744073709551615
        // would read as -1 and pass, so unsigned values are also compared unsigned.
        if (!e["id"].is_number_integer() || e["id"].get<int64_t>() < INT32_MIN || e["id"].get<int64_t>() > INT32_MAX ||
            (e["id"].is_number_unsigned() && e["id"].get<uint64_t>() > INT32_MAX)) {
            error = where + "\"id\" must be a whole number of 32 bits";
            return false;
        }
        if (!e["x"].is_number() || !e["y"].is_number()) { error = where + "\"x\" and \"y\" must be numbers"; return false; }
        // Checked as doubles, before the narrowing to float below; exactly 1000000 or -1000000
        // still passes.
        if (!(std::abs(e["x"].get<double>()) <= kMaxCoordinate) || !(std::abs(e["y"].get<double>()) <= kMaxCoordinate)) {
            error = where + "\"x\" and \"y\" must lie within a million pixels of the screen";
            return false;
        }
        if (!e["phase"].is_string()) { error = where + "\"phase\" must be a text"; return false; }
        std::string phase = e["phase"].get<std::string>();
        ScriptedTouch t;
        t.frame = e["frame"].get<int64_t>();
        t.id = static_cast<int>(e["id"].get<int64_t>());
        t.position = {e["x"].get<float>(), e["y"].get<float>()};
        if (phase == "began") t.phase = TouchPhase::Began;
        else if (phase == "moved") t.phase = TouchPhase::Moved;
        else if (phase == "stationary") t.phase = TouchPhase::Stationary;
        else if (phase == "ended") t.phase = TouchPhase::Ended;
        else if (phase == "cancelled" || phase == "canceled") t.phase = TouchPhase::Canceled;
        else { error = where + "unknown phase \"" + phase + "\" (began, moved, stationary, ended, cancelled)"; return false; }
        events_.push_back(t);
    }
    // Stable, so events of one frame keep their file order: an "ended" moved ahead of its "began"
    // would find no live touch and be lost.
    std::stable_sort(events_.begin(), events_.end(), [](const ScriptedTouch& a, const ScriptedTouch& b) { return a.frame < b.frame; });
    return true;
}

// A failed read returns before Parse, leaving earlier events and the cursor as they were.
bool ScriptedInput::LoadFile(const std::string& path, std::string& error) {
    std::string text;
    if (std::string why; !ReadRegularFile(path, kMaxFileBytes, text, why)) {
        error = "the input file '" + path + "' " + why;
        return false;
    }
    if (!Parse(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void ScriptedInput::Feed(TouchTracker& tracker, InputState&, const GameTime& time) {
    // Takes overdue events too: one for frame 11 still goes out if the calls jump from frame 10 to
    // 12.
    while (next_ < events_.size() && events_[next_].frame <= time.frameCount) {
        const ScriptedTouch& t = events_[next_++];
        switch (t.phase) {
            case TouchPhase::Began: tracker.Down(t.id, t.position); break;
            case TouchPhase::Moved: tracker.Move(t.id, t.position); break;
            // Nothing to send: the tracker itself reports a touch that has not moved as
            // stationary.
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended: tracker.Up(t.id, t.position); break;
            case TouchPhase::Canceled: tracker.Cancel(t.id); break;
        }
    }
}

}  // namespace td
