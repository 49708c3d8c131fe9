// Test kit for the menus' hand-overs: a log of every scene load and unload with
// its unscaled time, and stepping until a scene is the active one.
#pragma once

#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace td::test {

inline constexpr double kHandOverDt = 1.0 / 60.0;

// What happened to the scenes, frame by frame: loads from the scene-loaded
// notification, unloads from the loaded list shrinking.
struct SceneLog {
    struct Entry {
        std::string what;  // "load NAME", "add NAME" (additive), "unload NAME"
        double at;         // unscaled seconds
    };
    World& world;
    std::vector<Entry> entries;
    std::vector<std::string> loaded;

    ListenerId listener = 0;

    explicit SceneLog(World& w) : world(w) {
        listener = world.scenes().sceneLoaded.AddListener([this](const Scene& s, LoadSceneMode m) {
            entries.push_back({(m == LoadSceneMode::Additive ? "add " : "load ") + s.name, world.time().unscaledTime});
        });
        Snapshot();
    }
    ~SceneLog() { world.scenes().sceneLoaded.RemoveListener(listener); }
    SceneLog(const SceneLog&) = delete;
    SceneLog& operator=(const SceneLog&) = delete;
    // Notes the scenes that went since the last look (call after each step).
    void Snapshot() {
        std::vector<std::string> now;
        for (const Scene& s : world.scenes().LoadedScenes()) now.push_back(s.name);
        for (const std::string& name : loaded)
            if (std::find(now.begin(), now.end(), name) == now.end()) entries.push_back({"unload " + name, world.time().unscaledTime});
        loaded = now;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.Step(kHandOverDt);
            Snapshot();
        }
    }
    void StepReal(double seconds) {
        double until = world.time().unscaledTime + seconds - 1e-9;
        while (world.time().unscaledTime < until) Step();
    }
    // Steps until `scene` is active (at most `seconds`); false when it never was.
    bool StepUntilActive(std::string_view scene, double seconds = 20);
    // Unscaled time of the first entry `what` (negative when there is none).
    double At(std::string_view what) const {
        for (const Entry& e : entries)
            if (e.what == what) return e.at;
        return -1;
    }
    int Count(std::string_view what) const {
        return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.what == what; }));
    }
    // The entries' names in order, from the first `from` on.
    std::vector<std::string> Order(size_t from = 0) const {
        std::vector<std::string> out;
        for (size_t i = from; i < entries.size(); ++i) out.push_back(entries[i].what);
        return out;
    }
};

// Steps `world` until `scene` is active, through whatever hand-over is under
// way (at most `seconds`); false when it never was. `step` runs each frame.
inline bool StepUntilActive(World& world, std::string_view scene, double seconds = 20, const std::function<void()>& step = {}) {
    double until = world.time().unscaledTime + seconds;
    while (world.scenes().ActiveSceneName() != scene) {
        if (world.time().unscaledTime > until) return false;
        if (step) step();
        else world.Step(kHandOverDt);
    }
    return true;
}

inline bool SceneLog::StepUntilActive(std::string_view scene, double seconds) {
    return test::StepUntilActive(world, scene, seconds, [this] { Step(); });
}

}  // namespace td::test
