// Test kit for progression: a headless world with the persistent objects and a
// small room that grants boxes as the battle scenes do (a match controller with
// a main camera and a side panel, the scene's loadout component with the game's
// catalogue, and the reward box modal), or the real loadout screen. Helpers
// step game time, tap, open boxes and set unlock keys.
#pragma once

#include "battle/GameManager.h"
#include "match/GameController.h"
#include "match/LoadOutManager.h"
#include "match/MatchEvents.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/sound/SoundEngine.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/UI.h"
#include "progression/AchievementsManager.h"
#include "progression/LoadOutController.h"
#include "progression/LootBoxUnlocker.h"
#include "progression/ProgressKeys.h"
#include "scenes/Persistent.h"
#include "scenes/ProgressionContent.h"
#include "scenes/Scenes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace td::test {

struct ProgressKit {
    static constexpr double kDt = 1.0 / 60.0;
    static constexpr const char* kRoom = "Progress Room";
    World world;
    int nextTouch = 1;

    // Opens `scene`: the kit's room unless told (every game scene is registered).
    explicit ProgressKit(std::string_view scene = kRoom, bool testing = false) {
        world.log().echo = false;
        RegisterScenes(world.scenes());
        world.scenes().Register(kRoom, [testing](World& w) {
            AddPersistentObjects(w);
            GameObject& cam = w.CreateObject("Main Camera");
            cam.AddComponent<Camera>();
            GameObject& side = w.CreateObject("Side Panel");
            auto& gc = w.CreateObject("Game Controller").AddComponent<GameController>();
            gc.isTraining = true;
            gc.mainCam = &cam;
            gc.targetPracticePanel = &side;
            AddProgressionContent(w, gc, false);
            w.FindObjectOfType<LoadOutController>()->isTesting = testing;
        });
        Load(scene);
    }

    // (Re)loads a scene on the same store; the milestones hear this room's controller.
    void Load(std::string_view scene) {
        world.scenes().LoadSceneNow(std::string(scene));
        Step();
        if (AchievementsManager* a = AchievementsManager::Instance(world)) a->gameController = world.FindObjectOfType<GameController>();
    }

    LoadOutController& loadout() { return *world.FindObjectOfType<LoadOutController>(); }
    LootBoxUnlocker& box() { return *world.FindObjectOfType<LootBoxUnlocker>(); }
    GameController& gc() { return *world.FindObjectOfType<GameController>(); }
    AchievementsManager& achievements() { return *AchievementsManager::Instance(world); }
    LocalStore& store() { return world.store(); }
    GameObject* Find(std::string_view name) { return world.Find(name); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    void StepGame(double seconds) {
        double until = world.time().time + seconds - 1e-9;
        while (world.time().time < until) world.Step(kDt);
    }
    void Tap(Vec2 at = {540, 500}) {
        int id = nextTouch++;
        world.touches().Down(id, at);
        Step();
        world.touches().Up(id, at);
        Step();
    }
    // A tap on a UI object, once it has been on screen long enough to take one.
    void TapOn(std::string_view path) {
        GameObject* go = nullptr;
        for (GameObject* o : world.objects())
            if (o->name == path && o->activeInHierarchy()) go = o;
        ASSERT_NE(go, nullptr) << path;
        double until = world.time().unscaledTime + Button::kFreshSeconds;
        while (world.time().unscaledTime < until) world.Step(kDt);
        auto c = go->GetComponent<RectTransform>()->ScreenCorners(world.input().screenWidth, world.input().screenHeight);
        Tap((c[0] + c[2]) * 0.5f);
    }

    // Every item of every category unlocked except the listed (category, position) pairs.
    void UnlockAllBut(const std::set<std::pair<int, int>>& locked) {
        for (int c = 0; c < kCategoryCount; ++c)
            for (int i = 1; i < static_cast<int>(loadout().Items(c).size()); ++i)
                store().SetInt(UnlockKey(kCategories[c].unlockBase, i), locked.count({c, i}) ? 0 : 1);
    }
    int UnlockedCount() {
        int n = 0;
        for (int c = 0; c < kCategoryCount; ++c)
            for (int i = 0; i < static_cast<int>(loadout().Items(c).size()); ++i) n += loadout().IsShownUnlocked(c, i);
        return n;
    }
    int Unlock(int category) { return store().GetInt(UnlockKey(kCategories[category].unlockBase, loadout().Index(category))); }
};

}  // namespace td::test
