// Frames from a key to the game: desktop keys go through DesktopInput into a battle
// arena (no match flow, both players free to play) the way the desktop session
// hands them over, events first and then the frame's step. Each case reports, as
// counters, the frames from the frame its keys arrived in (0: that very frame) to
// the first touch of each gesture beginning and to the game acting on it: the shot
// of a tap (its bullet spent) and the step of a swipe (the swipe read as a drag).
// A finger on the same spot is the yardstick. Frames are whole and the same every
// run: one iteration each.
#include "platform/sdl/DesktopInput.h"
#include "tests/battle/BattleKit.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <vector>

using namespace td;

namespace {

constexpr int kFrames = 30;

struct Rig : td::test::BattleKit {
    DesktopInput input{world};
    PlayerMovement* players[2] = {p1, p2};
    int frame = 0;
    // Frame of each touch's Began, whether it ever moved, and of each player's first shot and step.
    std::map<int, int> began;
    std::map<int, bool> moved;
    int shot[2] = {-1, -1}, step[2] = {-1, -1};

    Rig() {
        const InputState& in = world.input();
        input.SetScreen(Seating::Make(SeatingLayout::Across, in.screenWidth, in.screenHeight), in.screenWidth, in.screenHeight);
        world.AddInputSource(&input);
        BattleKit::Step(10);
        // As once any touch has ended: two touches beginning together would raise the
        // shield (and spend no bullet), so a gesture misread as one shows.
        for (PlayerMovement* pm : players) pm->canBlock = true;
    }
    ~Rig() { world.RemoveInputSource(&input); }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void Key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        input.HandleEvent(e);
    }
    void Tap(SDL_Scancode code) {
        Key(code, true);
        Key(code, false);
    }
    // One frame: the game steps, then what it saw is noted against frame numbers.
    void Step() {
        int bullets[2] = {players[0]->bulletCount, players[1]->bulletCount};
        world.Step(td::test::kDt);
        for (const Touch& t : world.input().touches()) {
            if (t.phase == TouchPhase::Began && !began.count(t.fingerId)) began[t.fingerId] = frame;
            if (t.phase == TouchPhase::Moved) moved[t.fingerId] = true;
        }
        for (int p = 0; p < 2; ++p) {
            if (shot[p] < 0 && players[p]->bulletCount < bullets[p]) shot[p] = frame;
            if (step[p] < 0 && players[p]->isDragging) step[p] = frame;
        }
        ++frame;
    }
    // A player's first touch to begin that moved (a swipe's) or did not (a tap's); -1:
    // none. Player two's keys make ids from their block up, all else is player one's.
    int FirstBegan(int player, bool ofMoving) const {
        int best = -1;
        for (auto [id, at] : began)
            if ((id >= DesktopInput::kPlayerBase[1]) == (player == 1) && moved.count(id) == ofMoving && (best < 0 || at < best)) best = at;
        return best;
    }
};

struct Case {
    const char* name;
    // Frame the keys of interest arrive (latencies count from it), and the input per frame.
    int keyFrame;
    std::function<void(Rig&)> input;
    bool tap, swipe;
    int player = 0;
};

void Finger(Rig& r, Vec2 at, const std::vector<Vec2>& path) {
    constexpr int kId = 9;
    r.world.touches().Down(kId, at);
    r.Step();
    for (Vec2 p : path) {
        r.world.touches().Move(kId, p);
        r.Step();
    }
    r.world.touches().Up(kId, path.empty() ? at : path.back());
}

const Vec2 kFingerSpot{810, 480};

const Case kCases[] = {
    {"finger_tap", 0, [](Rig& r) { Finger(r, kFingerSpot, {}); }, true, false},
    {"finger_swipe", 0, [](Rig& r) { Finger(r, kFingerSpot, {kFingerSpot + Vec2(0, 30), kFingerSpot + Vec2(0, 60)}); }, false, true},
    {"key_tap", 0, [](Rig& r) { r.Tap(SDL_SCANCODE_SPACE); }, true, false},
    {"key_swipe", 0, [](Rig& r) { r.Tap(SDL_SCANCODE_W); }, false, true},
    {"key_swipe_then_tap_one_poll", 0,
     [](Rig& r) {
         r.Tap(SDL_SCANCODE_W);
         r.Tap(SDL_SCANCODE_SPACE);
     },
     true, true},
    {"key_tap_during_swipe", 1,
     [](Rig& r) {
         r.Tap(SDL_SCANCODE_W);
         r.Step();
         r.Tap(SDL_SCANCODE_SPACE);
     },
     true, false},
    {"key_tap_player_two_with_player_one", 0,
     [](Rig& r) {
         r.Tap(SDL_SCANCODE_SPACE);
         r.Tap(SDL_SCANCODE_RETURN);
     },
     true, false, 1},
};

void BM_KeyToGameFrames(benchmark::State& state, const Case& c) {
    for (auto _ : state) {
        Rig rig;
        c.input(rig);
        while (rig.frame < kFrames) rig.Step();
        int p = c.player;
        auto since = [&](int at) { return at < 0 ? -1.0 : static_cast<double>(at - c.keyFrame); };
        if (c.tap) {
            state.counters["tap_touch"] = since(rig.FirstBegan(p, false));
            state.counters["shot"] = since(rig.shot[p]);
        }
        if (c.swipe) {
            state.counters["swipe_touch"] = since(rig.FirstBegan(p, true));
            state.counters["step"] = since(rig.step[p]);
        }
    }
}

const bool kRegistered = [] {
    for (const Case& c : kCases)
        benchmark::RegisterBenchmark((std::string("BM_KeyToGameFrames/") + c.name).c_str(), BM_KeyToGameFrames, c)->Iterations(1);
    return true;
}();

}  // namespace
