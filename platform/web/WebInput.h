// The browser's input, all turned into touches as on the desktop:
//   touch      every finger of the canvas's touch events, its own touch id while it is
//              down, y counted from the bottom as the engine counts it; the page does
//              not scroll, zoom or open menus under them.
//   mouse      left button one touch, right button the two-thumb shield, hover for
//              buttons, the wheel for the scroll view under it.
//   keyboard   the two players' keys (KeyGestures.h), P a shake, Escape back.
//   motion     the device's acceleration including gravity, where the browser gives it.
// Browser events arrive between frames; Feed (once a frame) plays the key gestures
// and hands on the acceleration. `onFirstGesture` runs once, inside the first touch,
// click or key event, where browsers let a page start its sound.
#pragma once

#include "platform/gl/Seating.h"
#include "platform/input/Input.h"
#include "platform/input/KeyGestures.h"
#include "platform/input/PointerTouches.h"
#include "platform/input/ShakeJolt.h"

#include <array>
#include <functional>

struct EmscriptenTouchEvent;
struct EmscriptenMouseEvent;
struct EmscriptenWheelEvent;
struct EmscriptenKeyboardEvent;
struct EmscriptenDeviceMotionEvent;

namespace td {

class World;

class WebInput final : public InputSource {
public:
    explicit WebInput(World& world);
    ~WebInput() override;
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Listens on the canvas (touch, mouse, wheel) and the window (keys, motion).
    void Listen(const char* canvasSelector);
    // The seating on show and the canvas's CSS size (events come in CSS pixels).
    void SetScreen(const Seating& seating, double cssWidth, double cssHeight);
    void Feed(TouchTracker& tracker, InputState& state, const GameTime& time) override;
    // Lifts every touch and forgets held keys (the page was hidden, the seating changed).
    void ReleaseAll();
    void Jolt() { jolt_.Ask(); }

    std::function<void()> onFirstGesture;

private:
    static int OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static int OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static int OnWheel(int type, const EmscriptenWheelEvent* e, void* self);
    static int OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    static int OnMotion(int type, const EmscriptenDeviceMotionEvent* e, void* self);
    void Gesture();
    // CSS pixels on the canvas (y down) to the game's screen (y up).
    Vec2 ToScreen(double x, double y) const;

    TouchTracker& tracker_;
    InputState& state_;
    KeyGestures gestures_;
    PointerTouches pointers_;
    Seating seating_ = Seating::Make(SeatingLayout::Across, 1080, 1920);
    double cssWidth_ = 1, cssHeight_ = 1;
    bool gestureSeen_ = false;
    Vec3 acceleration_{0, 0, -1};
    bool motionSeen_ = false;
    ShakeJolt jolt_;
    const char* canvas_ = nullptr;
};

}  // namespace td
