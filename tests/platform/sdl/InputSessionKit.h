// The input tests' session: a real desktop session on the headless drivers, stepped
// frame by frame, that records every touch the world sees; and synthesised SDL
// events of keys, mouse buttons and fingers to feed it.
#pragma once

#include "platform/core/World.h"
#include "platform/sdl/DesktopSession.h"
#include "tests/platform/sdl/SdlTestSupport.h"

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace td::testing {

// The test window, in pixels.
inline constexpr int kW = 640, kH = 480;

struct Seen {
    int frame;
    Touch touch;
};

class InputSession {
public:
    InputSession() : InputSession([](World&, DesktopOptions&) {}) {}
    // `setup` sees the world and the options before the window opens (the seating, the store).
    explicit InputSession(const std::function<void(World&, DesktopOptions&)>& setup) {
        td::testing::UseHeadlessDrivers();
        world.log().echo = false;
        // A battle's kind of screen: two players, each on their own half.
        world.scenes().Register("Empty", [](World& w) { w.app().screenSharedByTwo = true; });
        world.scenes().Register("Menu", [](World&) {});
        DesktopOptions o;
        o.width = kW;
        o.height = kH;
        o.fixedDt = 1.0 / 60;
        o.startScene = "Empty";
        setup(world, o);
        session.vsync = false;
        opened = session.Open(o);
    }
    // Steps one frame and records every touch the world sees in it.
    void Step() {
        session.Frame();
        ++frame;
        for (const Touch& t : world.input().touches()) seen.push_back({frame, t});
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    std::vector<Seen> Take() {
        auto out = std::move(seen);
        seen.clear();
        return out;
    }

    World world;
    DesktopSession session{world};
    bool opened = false;
    int frame = 0;
    std::vector<Seen> seen;
};

inline SDL_Event KeyEvent(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    return e;
}

inline void PushKey(SDL_Scancode code, bool down) {
    SDL_Event e = KeyEvent(code, down);
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
}

// A key pressed and released between two frames.
inline void PushTap(SDL_Scancode code) {
    PushKey(code, true);
    PushKey(code, false);
}

inline void PushMouseButton(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    SDL_PushEvent(&e);
}

inline void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

// A player's right hand: the screen's right for player one, its left for player
// two, who sits at the top edge (their pads are player one's turned half round).
inline bool OnRightHand(const Touch& t, int half) { return half == 1 ? t.position.x >= kW / 2.0f : t.position.x < kW / 2.0f; }
// The game's halves: player one below H/2, player two at or above it.
inline int HalfOf(const Touch& t) { return t.position.y < static_cast<float>(kH / 2) ? 1 : 2; }

inline std::vector<TouchPhase> PhasesOf(const std::vector<Seen>& seen, int fingerId) {
    std::vector<TouchPhase> out;
    for (auto& s : seen)
        if (s.touch.fingerId == fingerId) out.push_back(s.touch.phase);
    return out;
}

// What was seen of one touch: the frames of its phases (-1: never).
struct Life {
    int id = -1, began = -1, firstMoved = -1, ended = -1;
    Vec2 landed{0}, last{0};
};
// Every touch of one half, in the order they began.
inline std::vector<Life> LivesIn(const std::vector<Seen>& seen, int half) {
    std::vector<Life> out;
    for (const Seen& s : seen) {
        if (HalfOf(s.touch) != half) continue;
        auto it = std::find_if(out.begin(), out.end(), [&](const Life& l) { return l.id == s.touch.fingerId; });
        if (it == out.end()) it = out.insert(out.end(), Life{s.touch.fingerId, -1, -1, -1, s.touch.position, s.touch.position});
        if (s.touch.phase == TouchPhase::Began) it->began = s.frame;
        if (s.touch.phase == TouchPhase::Moved && it->firstMoved < 0) it->firstMoved = s.frame;
        if (s.touch.phase == TouchPhase::Ended) it->ended = s.frame;
        it->last = s.touch.position;
    }
    return out;
}
// Touches of `half` listed in `frame`.
inline int ListedIn(const std::vector<Seen>& seen, int half, int frame) {
    return static_cast<int>(std::count_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.frame == frame && HalfOf(s.touch) == half; }));
}

}  // namespace td::testing
