// Test kit for the menu world: a headless world with the two sound controllers,
// a small menu scene that each test builds with its own objects (a main camera,
// a canvas, bubbles, props), and a finger to press, drag and release with.
#pragma once

#include "audio/MusicAudioController.h"
#include "audio/SoundEffectAudioController.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace td::test {

struct MenuKit {
    static constexpr double kDt = 1.0 / 60.0;
    World world;
    // Real seconds per frame.
    double dt = kDt;

    MenuKit() { world.log().echo = false; }

    // Registers `name` (the sound controllers, then `build`) and loads it now.
    void Load(std::function<void(World&)> build, const std::string& name = "MainMenu") {
        world.scenes().Register(name, [build](World& w) {
            if (!SoundEffectAudioController::Instance(w)) {
                w.CreateObject("MusicAudioController").AddComponent<MusicAudioController>().UseDefaultEvents();
                w.CreateObject("SoundEffectAudioController").AddComponent<SoundEffectAudioController>().UseDefaultEvents();
            }
            if (build) build(w);
        });
        world.scenes().LoadSceneNow(name);
    }

    // A camera object named "Main Camera" at `position`, with the camera component T.
    template <class T>
    static T& AddMainCamera(World& w, Vec3 position = {0, 2, 0}) {
        GameObject& go = w.CreateObject("Main Camera");
        go.transform.SetPosition(position);
        go.AddComponent<Camera>();
        return go.AddComponent<T>();
    }
    // A full-screen canvas at the reference resolution.
    static GameObject& AddCanvas(World& w) {
        GameObject& go = w.CreateObject("Canvas");
        go.AddComponent<Canvas>();
        return go;
    }
    // A UI object under `parent`, `size` reference units, centred.
    static GameObject& AddUi(World& w, const std::string& name, GameObject& parent, Vec2 size) {
        GameObject& go = w.CreateObject(name, &parent.transform);
        go.AddComponent<RectTransform>().sizeDelta = size;
        return go;
    }

    RecordingSoundEngine& sound() { return dynamic_cast<RecordingSoundEngine&>(world.sound()); }
    GameObject& Object(const std::string& name) {
        GameObject* go = world.Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
    Vec2 ScreenCentre() { return {world.input().screenWidth / 2.0f, world.input().screenHeight / 2.0f}; }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    // Game time passes by `seconds` (at the current time scale).
    void StepSeconds(double seconds) {
        double until = world.time().time + seconds - 1e-9;
        while (world.time().time < until) world.Step(dt);
    }
    void Press(Vec2 at) {
        world.touches().Down(0, at);
        Step();
    }
    void MoveTo(Vec2 at) {
        world.touches().Move(0, at);
        Step();
    }
    void Release(Vec2 at) {
        world.touches().Up(0, at);
        Step();
    }
    void Tap(Vec2 at) {
        Press(at);
        Release(at);
    }
    void Tap() { Tap(ScreenCentre()); }
    int Logged(const std::string& text, LogLevel level = LogLevel::Info) { return world.log().CountText(text, level); }
};

}  // namespace td::test
