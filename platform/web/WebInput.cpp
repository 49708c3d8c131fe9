// Browser events to touches, keys to the players' gestures, the device's motion.
#include "platform/web/WebInput.h"

#include "platform/core/World.h"

#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

namespace td {

namespace {
// Turns the browser's event callbacks into touches, a hover position and an acceleration for the
// world. Listen registers static handlers with the object itself as their user data, and each
// handler casts that back and passes on what it was given. Pointer, wheel and key events reach the
// tracker, pointers_ or gestures_ as they arrive, while a motion reading is only stored until the
// next Feed. Positions pass through ToScreen, which depends on the sizes last given to SetScreen.
constexpr float kGravity = 9.80665f;

// KeyboardEvent.code names (the key's place, whatever the layout prints on it).
GameKey KeyOf(const char* code) {
    struct Name {
        const char* code;
        GameKey key;
    };
    // Two codes may share one key: Enter and NumpadEnter can't be told apart after this lookup.
    static const Name kNames[] = {
        {"KeyW", GameKey::W},           {"KeyA", GameKey::A},          {"KeyS", GameKey::S},
        {"KeyD", GameKey::D},           {"Space", GameKey::Space},     {"ShiftLeft", GameKey::LeftShift},
        {"KeyE", GameKey::E},           {"ArrowUp", GameKey::Up},      {"ArrowDown", GameKey::Down},
        {"ArrowLeft", GameKey::Left},   {"ArrowRight", GameKey::Right}, {"Enter", GameKey::Enter},
        {"NumpadEnter", GameKey::Enter}, {"ShiftRight", GameKey::RightShift}, {"ControlRight", GameKey::RightCtrl},
        {"KeyP", GameKey::P},           {"Escape", GameKey::Escape},
    };
    for (const Name& n : kNames)
        if (std::strcmp(n.code, code) == 0) return n.key;
    return GameKey::None;
}
}  // namespace

// Members are initialised in the order the header declares them, so tracker_ must stay above
// gestures_ and pointers_, which are built from it. The default seating_ is ready by the time the
// body reads it.
WebInput::WebInput(World& world) : tracker_(world.touches()), state_(world.input()), gestures_(tracker_), pointers_(tracker_) {
    gestures_.SetScreen(seating_.screenWidth, seating_.screenHeight);
}

WebInput::~WebInput() {
    // A null canvas_ means Listen never ran, so nothing is registered. Otherwise each callback
    // holds a pointer to this object and has to be taken off, on the same target it was set on,
    // before the object goes.
    if (!canvas_) return;
    emscripten_set_touchstart_callback(canvas_, nullptr, true, nullptr);
    emscripten_set_touchmove_callback(canvas_, nullptr, true, nullptr);
    emscripten_set_touchend_callback(canvas_, nullptr, true, nullptr);
    emscripten_set_touchcancel_callback(canvas_, nullptr, true, nullptr);
    emscripten_set_mousedown_callback(canvas_, nullptr, true, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_mousemove_callback(canvas_, nullptr, true, nullptr);
    emscripten_set_mouseleave_callback(canvas_, nullptr, true, nullptr);
    emscripten_set_wheel_callback(canvas_, nullptr, true, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_devicemotion_callback(nullptr, true, nullptr);
}

void WebInput::Listen(const char* canvas) {
    // Only the pointer is kept and the destructor reads it again, so the selector string must
    // outlive this object.
    canvas_ = canvas;
    emscripten_set_touchstart_callback(canvas, this, true, OnTouch);
    emscripten_set_touchmove_callback(canvas, this, true, OnTouch);
    emscripten_set_touchend_callback(canvas, this, true, OnTouch);
    emscripten_set_touchcancel_callback(canvas, this, true, OnTouch);
    emscripten_set_mousedown_callback(canvas, this, true, OnMouse);
    // Released anywhere: a drag that leaves the canvas still ends.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnMouse);
    emscripten_set_mousemove_callback(canvas, this, true, OnMouse);
    emscripten_set_mouseleave_callback(canvas, this, true, OnMouse);
    emscripten_set_wheel_callback(canvas, this, true, OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKey);
    emscripten_set_devicemotion_callback(this, true, OnMotion);
}

void WebInput::SetScreen(const Seating& seating, double cssWidth, double cssHeight) {
    seating_ = seating;
    // A canvas with no size counts as 1, since ToScreen divides by both sides.
    cssWidth_ = cssWidth > 0 ? cssWidth : 1;
    cssHeight_ = cssHeight > 0 ? cssHeight : 1;
    gestures_.SetScreen(seating.screenWidth, seating.screenHeight);
}

// Works by share of the canvas, so the device pixel ratio drops out. On a 400 by 800 CSS canvas
// with a 1000 by 2000 window, an event at (100, 200) becomes (250, 1500) in window pixels, y
// flipped, before the seating maps it to the game's screen.
Vec2 WebInput::ToScreen(double x, double y) const {
    float px = static_cast<float>(x / cssWidth_ * seating_.windowWidth);
    float py = static_cast<float>((1.0 - y / cssHeight_) * seating_.windowHeight);
    return seating_.ToScreen({px, py});
}

void WebInput::Gesture() {
    if (gestureSeen_) return;
    // Set before the call, so the callback can't run twice. The flag is spent even with no
    // callback set, so onFirstGesture has to be in place before events come.
    gestureSeen_ = true;
    if (onFirstGesture) onFirstGesture();
}

int WebInput::OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART || type == EMSCRIPTEN_EVENT_TOUCHEND) in.Gesture();
    using Phase = PointerTouches::FingerPhase;
    Phase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? Phase::Down
                  : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Phase::Move
                  : type == EMSCRIPTEN_EVENT_TOUCHEND  ? Phase::Up
                                                       : Phase::Cancel;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that did nothing: when a second finger lands beside a
        // resting one, only the second is changed, and the first must not go down again.
        if (!t.isChanged) continue;
        in.pointers_.Finger(0, t.identifier, phase, in.ToScreen(static_cast<double>(t.targetX), static_cast<double>(t.targetY)));
    }
    // Taken: no scrolling, zooming, long-press menu or mouse events made from the touch.
    return 1;
}

int WebInput::OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    Vec2 p = in.ToScreen(static_cast<double>(e->targetX), static_cast<double>(e->targetY));
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
        case EMSCRIPTEN_EVENT_MOUSEUP: {
            bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
            in.Gesture();
            // Button 0 is the left, 2 the right.
            if (e->button == 0 || e->button == 2) in.pointers_.MouseButton(e->button == 0, down, p);
            // Other buttons, such as the middle one, count as a gesture and are taken too, but
            // make no touch.
            return 1;
        }
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            in.state_.hoverPosition = p;
            in.pointers_.MouseMove(p);
            return 1;
        // Off the screen, so the last position is not left behind as a hover.
        case EMSCRIPTEN_EVENT_MOUSELEAVE: in.state_.hoverPosition = Vec2(-1, -1); return 0;
        default: return 0;
    }
}

int WebInput::OnWheel(int, const EmscriptenWheelEvent* e, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    // Pixels (mode 0) count a notch as 100; lines as 3; pages as one notch each.
    double per = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
    // The browser's deltas grow rightward and downward, so both signs are turned: a deltaY of 100
    // in pixel mode, or 3 in line mode, gives -1 notch.
    Vec2 notches(static_cast<float>(-e->deltaX / per), static_cast<float>(-e->deltaY / per));
    in.tracker_.Scroll(notches, in.ToScreen(static_cast<double>(e->mouse.targetX), static_cast<double>(e->mouse.targetY)));
    return 1;
}

int WebInput::OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    GameKey key = KeyOf(e->code);
    // Keys the game doesn't use, F5 for one, are left to the browser and don't count as a gesture.
    if (key == GameKey::None) return 0;
    in.Gesture();
    // A held key reaches the gestures as one press and one release. The repeats are still taken,
    // or the page would scroll under a held arrow.
    if (e->repeat) return 1;
    bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    // P never reaches gestures_. Its release does nothing, and holding it asks for one jolt, as
    // repeats have already returned.
    if (key == GameKey::P) {
        if (down) in.Jolt();
        return 1;
    }
    in.gestures_.Key(key, down);
    // Taken: the arrows and space never scroll the page.
    return 1;
}

int WebInput::OnMotion(int, const EmscriptenDeviceMotionEvent* e, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    // Without a reading that includes gravity the event is dropped, and motionSeen_ stays as it
    // was.
    if (!(e->supportedFields & EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY)) return 0;
    // The browser reports m/s^2 pointing away from the earth (lying flat: +z); the
    // game counts in g with gravity pulling (lying flat: (0, 0, -1)).
    in.acceleration_ = -Vec3(static_cast<float>(e->accelerationIncludingGravityX), static_cast<float>(e->accelerationIncludingGravityY),
                             static_cast<float>(e->accelerationIncludingGravityZ)) /
                       kGravity;
    // Never cleared: from here on Feed uses the latest reading, also in frames with no new event.
    in.motionSeen_ = true;
    return 0;
}

// The tracker passed in goes unused, because gestures_ has held the world's own since
// construction.
void WebInput::Feed(TouchTracker&, InputState& state, const GameTime&) {
    gestures_.Advance();
    Vec3 a = motionSeen_ ? acceleration_ : kLyingFlat;
    // Goes through jolt_ whether the reading is real or the flat default, so P also works on a
    // machine with no motion sensor.
    state.acceleration = jolt_.Apply(a);
}

// The tracker's touches are cancelled, and the two helpers that make them must forget them as
// well, or a later key release or finger move could act on a touch that is already gone.
void WebInput::ReleaseAll() {
    tracker_.CancelAll();
    gestures_.ReleaseAll();
    pointers_.Forget();
    state_.hoverPosition = Vec2(-1, -1);
}

}  // namespace td
