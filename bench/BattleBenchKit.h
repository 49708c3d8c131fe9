// The battle the frame benchmarks measure: the arena with both players played by
// the touch bots, nobody falling, a barrage of basic shots on top, a silent sound
// engine, and a probe that tells how many routines the game started between two
// frames. Shared by the battle and training benchmarks, so both compare the same
// battle.
#pragma once

#include "app/TouchBot.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "battle/PoolManager.h"
#include "battle/VFXController.h"
#include "platform/core/World.h"
#include "platform/sound/SoundEngine.h"
#include "scenes/BattleScene.h"
#include "scenes/Persistent.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace td::bench {

inline constexpr double kDt = 1.0 / 60.0;

// Plays nothing and keeps nothing: the measured frames see only game logic.
class SilentSoundEngine final : public SoundEngine {
public:
    PlayingId PostEvent(std::string_view, const GameObject*) override { return ++next_; }
    void StopPlayingID(PlayingId) override {}
    void StopAll() override {}

private:
    PlayingId next_ = 0;
};

// Fires basic shots from alternate players on top of what the bots fire: one every
// `interval` game seconds (every eighth frame at 60 fps, 2.5 seconds each in use,
// about 20 to 30 in flight), or, when `perSecond` is set, that many a second.
class Barrage : public Component {
public:
    float interval = 0.125f;
    float timer = 0;
    float perSecond = 0;
    float owed = 0;
    bool playerOne = true;
    void Update() override {
        if (perSecond > 0) {
            for (owed += Time().deltaTime * perSecond; owed >= 1; owed -= 1) Fire();
            return;
        }
        timer += Time().deltaTime;
        if (timer < interval) return;
        timer = 0;
        Fire();
    }
    void Fire() {
        GameObject* shooter = Find(playerOne ? "PlayerOne" : "PlayerTwo");
        playerOne = !playerOne;
        if (!shooter) return;
        auto* vfx = shooter->GetComponent<VFXController>();
        auto* pm = shooter->GetComponent<PlayerMovement>();
        if (vfx && pm) vfx->StartCoroutine(vfx->FireBulletCoroutine(pm->IsPlayerOne() ? vfx->playerOneVFX : vfx->playerTwoVFX));
    }
};

// Counts the routines the game starts: the id of a probe started between frames
// tells how many ids were handed out since the last probe.
class Probe : public Component {
public:
    Routine Nothing() { co_return; }
    // Routines the game started since the last call (the first call starts the count).
    uint64_t StartedSinceLast() {
        uint64_t id = StartCoroutine(Nothing()).id;
        uint64_t started = lastId_ == 0 ? 0 : id - lastId_ - 1;
        lastId_ = id;
        return started;
    }

private:
    uint64_t lastId_ = 0;
};

// Whether a touch went down in the frame just stepped.
inline bool NewTouchThisFrame(World& world) {
    for (const Touch& t : world.input().touches())
        if (t.phase == TouchPhase::Began) return true;
    return false;
}

struct Battle {
    World world{7};
    std::vector<std::unique_ptr<TouchBot>> bots;
    Probe* probe = nullptr;

    // With `shotsPerSecond` the barrage fires that many a second and the pools are
    // made big enough that none goes out again while still in flight; without, the
    // battle is as the scene builds it.
    explicit Battle(float shotsPerSecond = 0) {
        world.log().echo = false;
        world.SetSoundEngine(std::make_unique<SilentSoundEngine>());
        world.scenes().Register("BenchBattle", [shotsPerSecond](World& w) {
            AddPersistentObjects(w);
            BuildBattleArena(w, false);
            for (auto* pm : w.FindObjectsOfType<PlayerMovement>(true)) pm->SetEnabled(true);
            // Nobody falls: the battle stays a battle for every measured frame.
            for (auto* h : w.FindObjectsOfType<PlayerHealth>(true)) h->isInvinsible = true;
            // Pools fill at their Start: sized here, before the first frame.
            if (auto* pools = w.FindObjectOfType<PoolManager>(true))
                for (auto& pool : pools->pools)
                    pool.size = std::max(pool.size, static_cast<int>(shotsPerSecond * 3.5f));
            w.CreateObject("Barrage").AddComponent<Barrage>().perSecond = shotsPerSecond;
            w.CreateObject("Probe").AddComponent<Probe>();
        });
        world.scenes().LoadSceneNow("BenchBattle");
        for (int p = 1; p <= 2; ++p) {
            bots.push_back(std::make_unique<TouchBot>(world, p, 7));
            world.AddInputSource(bots.back().get());
        }
        probe = world.FindObjectOfType<Probe>();
        // Warm up: pools handed out once round, buffers and log at their working size.
        for (int i = 0; i < 1200; ++i) world.Step(kDt);
        probe->StartedSinceLast();
    }

    // Routines the game started since the last call.
    uint64_t StartedSinceLastProbe() { return probe->StartedSinceLast(); }
    bool NewTouchThisFrame() { return bench::NewTouchThisFrame(world); }
};

}  // namespace td::bench
