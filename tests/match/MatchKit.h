// Test kit for the match flow: a headless world with every scene of the game
// registered, opened on the real "BattleScene", with finders for the match
// components of the scene loaded now (each round reloads the scene, so they are
// looked up again every time), and helpers that touch UI pads, step game or
// real time, ready both players up and end rounds.
#pragma once

#include "battle/GameManager.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "battle/UIController.h"
#include "match/FreeCamController.h"
#include "match/GameController.h"
#include "match/LoadOutManager.h"
#include "match/MatchRecord.h"
#include "match/ReadyUpController.h"
#include "match/ShakeDetection.h"
#include "match/WinnerController.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/UI.h"
#include "scenes/BattleScene.h"
#include "scenes/MatchContent.h"
#include "scenes/Persistent.h"
#include "scenes/Scenes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace td::test {

inline constexpr double kMatchDt = 1.0 / 60.0;

struct MatchKit {
    World world;
    int nextId = 1;

    explicit MatchKit(std::string_view scene = "BattleScene") {
        world.log().echo = false;
        RegisterScenes(world.scenes());
        // A stand-in for the computer battle that uses the real arena and match content.
        world.scenes().Register("AIBattleScene", [](World& w) {
            AddPersistentObjects(w);
            BuildBattleArena(w, true);
            AddMatchContent(w, true);
        });
        world.scenes().LoadSceneNow(scene);
    }

    // Finders for the scene loaded now.
    GameManager& gm() { return *GameManager::Instance(world); }
    GameController& gc() { return *Must(world.FindObjectOfType<GameController>(), "GameController"); }
    WinnerController& wc() { return *Must(world.FindObjectOfType<WinnerController>(), "WinnerController"); }
    ReadyUpController& ready() { return *Must(world.FindObjectOfType<ReadyUpController>(true), "ReadyUpController"); }
    ShakeDetection& shake() { return *Must(world.FindObjectOfType<ShakeDetection>(true), "ShakeDetection"); }
    FreeCamController& freeCam() { return *Must(world.FindObjectOfType<FreeCamController>(true), "FreeCamController"); }
    PlayerHealth& health(int player) { return *Must(Object(player == 1 ? "PlayerOne" : "PlayerTwo").GetComponent<PlayerHealth>(), "PlayerHealth"); }
    PlayerMovement& movement(int player) {
        return *Must(Object(player == 1 ? "PlayerOne" : "PlayerTwo").GetComponent<PlayerMovement>(), "PlayerMovement");
    }
    RecordingSoundEngine& sound() { return dynamic_cast<RecordingSoundEngine&>(world.sound()); }

    // Any object of the loaded scenes by name, active or not.
    GameObject& Object(std::string_view name) {
        for (GameObject* go : world.objects())
            if (go->name == name && !go->isDestroying()) return *go;
        std::fprintf(stderr, "MatchKit: no object named '%.*s' in the loaded scenes\n", static_cast<int>(name.size()), name.data());
        std::abort();
    }
    bool Active(std::string_view name) { return Object(name).activeInHierarchy(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kMatchDt);
    }
    void StepGame(double seconds) {
        double until = world.time().time + seconds - 1e-9;
        while (world.time().time < until) world.Step(kMatchDt);
    }
    void StepReal(double seconds) {
        double until = world.time().unscaledTime + seconds - 1e-9;
        while (world.time().unscaledTime < until) world.Step(kMatchDt);
    }

    // Screen centre of a UI object.
    Vec2 CentreOf(GameObject& ui) {
        auto c = ui.GetComponent<RectTransform>()->ScreenCorners(world.input().screenWidth, world.input().screenHeight);
        return (c[0] + c[2]) * 0.5f;
    }
    // A finger down on the object for `frames` frames, then lifted. A button is
    // given the moment a person needs to see it first (a fresh one takes no press).
    void Tap(std::string_view uiName, int frames = 2) {
        GameObject& target = Object(uiName);
        if (target.GetComponentInParent<Button>()) StepReal(Button::kFreshSeconds);
        TapAt(CentreOf(target), frames);
    }
    void TapAt(Vec2 at, int frames = 2) {
        int id = nextId++;
        world.touches().Down(id, at);
        Step(frames);
        world.touches().Up(id, at);
        Step();
    }

    // Both players ready; the countdown runs out and the round card lets them loose.
    void ReadyUpAndOpenRound() {
        Tap("P1 Pad Ready");
        Tap("P2 Pad Ready");
        StepGame(ReadyUpController::kCountdownSeconds + 0.1);
        OpenRound();
    }
    // The round card's time: 1 s real, then 1 s of game time.
    void OpenRound() {
        StepReal(1.05);
        StepGame(1.05);
    }
    // Knocks `loser` out (a hit bigger than any health).
    void KnockOut(int loser) {
        health(loser).TakeDamage(1000, "Light");
        Step(2);
    }
    // From a point award to the end of the match decision: 3 + 1 + 1.5 s real time.
    void FinishRound() { StepReal(5.6); }
    // A match that `winner` takes with a knock-out from 2 points: ready-up, the round
    // card, the point and the decision; the winner's celebration has just begun.
    void PlayToTheEnd(int winner) {
        ReadyUpAndOpenRound();
        (winner == 1 ? gm().p1Points : gm().p2Points) = 2;
        KnockOut(winner == 1 ? 2 : 1);
        FinishRound();
    }

    int Posts(std::string_view event) { return sound().CountPosts(event); }
    int PostsOn(std::string_view event, std::string_view emitter) {
        int n = 0;
        for (auto& p : sound().posts()) n += p.eventName == event && p.emitterName == emitter;
        return n;
    }
    bool Logged(std::string_view text, LogLevel level = LogLevel::Info) { return world.log().Has(text, level); }

private:
    template <class T>
    static T* Must(T* p, const char* what) {
        if (!p) {
            std::fprintf(stderr, "MatchKit: no %s in the loaded scenes\n", what);
            std::abort();
        }
        return p;
    }
};

}  // namespace td::test
