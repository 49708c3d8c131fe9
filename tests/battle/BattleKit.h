// Test kit for the battle core: a headless world with the battle arena (players,
// pools, HUDs, cameras) and the persistent objects, without the match flow, and
// helpers to touch the two halves and step time.
#pragma once

#include "battle/GameManager.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "battle/PoolManager.h"
#include "battle/UIController.h"
#include "battle/VFXController.h"
#include "platform/core/World.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/UI.h"
#include "scenes/BattleScene.h"
#include "scenes/Persistent.h"

#include <string>
#include <string_view>

namespace td::test {

inline constexpr double kDt = 1.0 / 60.0;

struct BattleKit {
    World world;
    PlayerMovement* p1 = nullptr;
    PlayerMovement* p2 = nullptr;
    PlayerHealth* h1 = nullptr;
    PlayerHealth* h2 = nullptr;
    int nextId = 1;

    // `setup` runs on the built scene before its first frame (fields a scene would set).
    template <class Fn>
    explicit BattleKit(Fn setup) {
        world.log().echo = false;
        world.scenes().Register("TestBattle", [](World& w) {
            AddPersistentObjects(w);
            BuildBattleArena(w, false);
            for (auto* pm : w.FindObjectsOfType<PlayerMovement>(true)) pm->SetEnabled(true);
        });
        world.scenes().LoadSceneNow("TestBattle");
        p1 = world.Find("PlayerOne")->GetComponent<PlayerMovement>();
        p2 = world.Find("PlayerTwo")->GetComponent<PlayerMovement>();
        h1 = p1->gameObject().GetComponent<PlayerHealth>();
        h2 = p2->gameObject().GetComponent<PlayerHealth>();
        setup(*this);
        Step();
    }
    BattleKit() : BattleKit([](BattleKit&) {}) {}

    RecordingSoundEngine& sound() { return dynamic_cast<RecordingSoundEngine&>(world.sound()); }
    float H() { return static_cast<float>(world.input().screenHeight / 2); }
    // A spot on each half, away from the middle row.
    Vec2 Low(float dx = 0) const { return {700 + dx, 400}; }
    Vec2 High(float dx = 0) const { return {700 + dx, 1500}; }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    void StepSeconds(double seconds) {
        // Frames of game time at the current time scale.
        double until = world.time().time + seconds - 1e-9;
        while (world.time().time < until) world.Step(kDt);
    }
    // A touch that goes down, stays `frames` frames, and lifts where it landed.
    int Press(Vec2 at, int frames = 2) {
        int id = nextId++;
        world.touches().Down(id, at);
        Step(frames);
        world.touches().Up(id, at);
        Step();
        return id;
    }
    // A touch held for `seconds` of real time, then released.
    void Hold(Vec2 at, double seconds) {
        int id = nextId++;
        world.touches().Down(id, at);
        int frames = static_cast<int>(seconds / kDt + 0.5);
        Step(frames);
        world.touches().Up(id, at);
        Step();
    }
    void Swipe(Vec2 from, Vec2 delta) {
        int id = nextId++;
        world.touches().Down(id, from);
        Step();
        world.touches().Move(id, from + delta);
        Step();
        world.touches().Up(id, from + delta);
        Step();
    }
    // Two thumbs landing in the same frame on one half, lifted a few frames later.
    void Shield(bool lower) {
        int a = nextId++, b = nextId++;
        Vec2 at = lower ? Low() : High();
        world.touches().Down(a, at);
        world.touches().Down(b, at + Vec2(-300, 20));
        Step(3);
        world.touches().Up(a, at);
        world.touches().Up(b, at + Vec2(-300, 20));
        Step();
    }

    int ActiveWithTag(std::string_view tag) const {
        int n = 0;
        for (GameObject* go : world.objects()) n += go->activeInHierarchy() && go->tag == tag;
        return n;
    }
    GameObject* FirstActiveWithTag(std::string_view tag) const {
        for (GameObject* go : world.objects())
            if (go->activeInHierarchy() && go->tag == tag) return go;
        return nullptr;
    }
    int Posts(std::string_view event) { return sound().CountPosts(event); }
};

}  // namespace td::test
