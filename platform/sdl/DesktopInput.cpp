// Desktop devices to touches: mouse and fingers at once, SDL's keys and pad buttons
// to the players' key gestures (played in Feed, once a frame), the shake jolt, rumble.
#include "platform/sdl/DesktopInput.h"

#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace td {

namespace {
constexpr Vec2 kUp = kSwipeUp, kDown = kSwipeDown, kLeft = kSwipeLeft, kRight = kSwipeRight;
constexpr float kGravity = 9.80665f;
}  // namespace

// References bind in declaration order, so `layout` refers into `gestures_` before that member is
// constructed; this holds because only its address is taken here. `seating_` comes before
// `gestures_` and already has its 1280 x 720 default when the body hands it on, so gestures have a
// screen to land on until the session calls SetScreen.
DesktopInput::DesktopInput(World& world)
    : layout(gestures_.layout), world_(world), tracker_(world.touches()), state_(world.input()), gestures_(tracker_), pointers_(tracker_) {
    gestures_.SetScreen(seating_.screenWidth, seating_.screenHeight);
}

// The handles are closed through SDL, so this must run before SDL_Quit; DesktopSession::Close
// keeps that order by dropping its input first.
DesktopInput::~DesktopInput() {
    for (Pad& p : pads_)
        if (p.controller) SDL_GameControllerClose(p.controller);
    if (accelerometer_) SDL_SensorClose(accelerometer_);
}

void DesktopInput::SetScreen(const Seating& seating, int ww, int wh) {
    seating_ = seating;
    // Mouse events come in window coordinates, the seating in drawable pixels. A window 1280 wide
    // with a 2560 pixel drawable gives a scale of 2, so a cursor at x 100 becomes pixel 200. A
    // window size of zero falls back to 1 rather than dividing by it.
    mouseScaleX_ = ww > 0 ? static_cast<float>(seating.windowWidth) / static_cast<float>(ww) : 1.0f;
    mouseScaleY_ = wh > 0 ? static_cast<float>(seating.windowHeight) / static_cast<float>(wh) : 1.0f;
    gestures_.SetScreen(seating.screenWidth, seating.screenHeight);
}

void DesktopInput::OpenDevices() {
    // Each subsystem is optional and started by the session after its first frame, so one that
    // failed to start is simply passed over. SDL also announces pads that were already plugged in;
    // AddPad ignores the second mention.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i)) AddPad(i);
    if (SDL_WasInit(SDL_INIT_SENSOR) && !accelerometer_)
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                // The first accelerometer found is kept. The check on `accelerometer_` above stops
                // a repeated call from opening another and losing this handle.
                accelerometer_ = SDL_SensorOpen(i);
                break;
            }
}

int DesktopInput::openPads() const {
    return static_cast<int>(std::count_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.controller != nullptr; }));
}

Vec2 DesktopInput::MousePixels(int x, int y) const {
    // Window coordinates have y down; touches count from the bottom edge.
    float windowY = static_cast<float>(seating_.windowHeight) - static_cast<float>(y) * mouseScaleY_;
    // With a window 720 pixels high and a scale of 1, a cursor at y 100 is 620 from the bottom.
    // ToScreen then takes the window point to the game's screen, which the seating may lay out
    // differently.
    return seating_.ToScreen({static_cast<float>(x) * mouseScaleX_, windowY});
}

void DesktopInput::Feed(TouchTracker&, InputState& state, const GameTime&) {
    // Events only queue or hold gestures; this is the step that plays them on, so it has to run
    // once for each stepped frame.
    gestures_.Advance();
    // The device's own acceleration where there is a sensor, else lying flat.
    Vec3 a = kLyingFlat;
    // Without a sensor, or when the read fails, `a` stays at lying flat, and the jolt below is
    // still applied to it. That is how P and the pad's Back button shake a machine that has no
    // accelerometer.
    if (accelerometer_) {
        float data[3] = {0, 0, 0};
        // SDL reports m/s^2 pointing away from the earth (lying flat: +z); the game
        // counts in g with gravity pulling (lying flat: (0, 0, -1)).
        if (SDL_SensorGetData(accelerometer_, data, 3) == 0) a = -Vec3(data[0], data[1], data[2]) / kGravity;
    }
    state.acceleration = jolt_.Apply(a);
}

void DesktopInput::ReleaseAll() {
    tracker_.CancelAll();
    gestures_.ReleaseAll();
    // Pads stay open and keep their player; only what was held is forgotten. The stick's last
    // position is kept but its latch is not, so a stick still pushed past 60 % swipes again at its
    // next axis event.
    for (Pad& pad : pads_) pad.leftShoulder = pad.rightShoulder = pad.stickLatched = false;
    pointers_.Forget();
    state_.hoverPosition = Vec2(-1, -1);
}

void DesktopInput::Rumble(int requests) {
    if (requests <= 0) return;
    // Requests lengthen one rumble instead of repeating it: 200 ms each, capped at four, so two
    // give 400 ms and six give 800 ms.
    for (Pad& p : pads_)
        if (p.controller) SDL_GameControllerRumble(p.controller, 0xC000, 0xFFFF, static_cast<Uint32>(std::min(requests, 4) * 200));
}

bool DesktopInput::HandleKey(const SDL_KeyboardEvent& key, bool down) {
    // Auto-repeat is claimed but dropped: a held key is one press until its release, which the
    // hold timing relies on.
    if (key.repeat) return true;
    GameKey k = GameKey::None;
    // Scancodes name the key's place on the board, not its letter, so the W A S D cluster keeps
    // its shape on other keyboard layouts.
    switch (key.keysym.scancode) {
        case SDL_SCANCODE_W: k = GameKey::W; break;
        case SDL_SCANCODE_A: k = GameKey::A; break;
        case SDL_SCANCODE_S: k = GameKey::S; break;
        case SDL_SCANCODE_D: k = GameKey::D; break;
        case SDL_SCANCODE_SPACE: k = GameKey::Space; break;
        case SDL_SCANCODE_LSHIFT: k = GameKey::LeftShift; break;
        case SDL_SCANCODE_E: k = GameKey::E; break;
        case SDL_SCANCODE_UP: k = GameKey::Up; break;
        case SDL_SCANCODE_DOWN: k = GameKey::Down; break;
        case SDL_SCANCODE_LEFT: k = GameKey::Left; break;
        case SDL_SCANCODE_RIGHT: k = GameKey::Right; break;
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: k = GameKey::Enter; break;
        case SDL_SCANCODE_RSHIFT: k = GameKey::RightShift; break;
        case SDL_SCANCODE_RCTRL: k = GameKey::RightCtrl; break;
        case SDL_SCANCODE_ESCAPE: k = GameKey::Escape; break;
        case SDL_SCANCODE_P:
            if (down) Jolt();
            return true;
        default: return false;
    }
    return gestures_.Key(k, down);
}

DesktopInput::Pad* DesktopInput::PadOf(SDL_JoystickID instance) {
    for (Pad& p : pads_)
        if (p.controller && p.instance == instance) return &p;
    return nullptr;
}

// SDL's device index is good only for opening and shifts as devices come and go; later events
// carry the instance id, so that is what the slot remembers. A pad already open, or one arriving
// when all four slots are full, is ignored.
void DesktopInput::AddPad(int deviceIndex) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (PadOf(id)) return;
    auto slot = std::find_if(pads_.begin(), pads_.end(), [](const Pad& p) { return !p.controller; });
    if (slot == pads_.end()) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    // The first free player gets the pad; a third and fourth pad share them.
    bool taken[2] = {false, false};
    for (const Pad& p : pads_)
        if (p.controller && p.player >= 0) taken[p.player] = true;
    *slot = Pad{};
    slot->controller = c;
    slot->instance = id;
    // With both players taken, the slot's parity decides: slot 2 goes to player one, slot 3 to
    // player two. If player one's only pad was unplugged, the next pad to connect takes player one
    // again.
    slot->player = !taken[0] ? 0 : !taken[1] ? 1 : static_cast<int>((slot - pads_.begin()) % 2);
}

void DesktopInput::RemovePad(SDL_JoystickID instance) {
    Pad* p = PadOf(instance);
    if (!p) return;
    // A pad pulled out with A held sends no button release, so the hold is ended here, while the
    // slot still knows its player.
    gestures_.HoldPad(p->player, false);
    SDL_GameControllerClose(p->controller);
    *p = Pad{};
}

void DesktopInput::HandlePadButton(const SDL_ControllerButtonEvent& e, bool down) {
    Pad* pad = PadOf(e.which);
    if (!pad) return;
    int player = pad->player;
    // Pad directions follow the player's keys: turned half a turn for player two.
    float turn = player == 0 ? 1.0f : -1.0f;
    // Menu navigation, upright for whoever holds the pad.
    if (down) {
        // A press goes two ways: to the menus here, unturned, and to the player's gestures in the
        // switch below.
        switch (e.button) {
            case SDL_CONTROLLER_BUTTON_DPAD_UP: tracker_.Navigate(0, 1); break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN: tracker_.Navigate(0, -1); break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: tracker_.Navigate(-1, 0); break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: tracker_.Navigate(1, 0); break;
            case SDL_CONTROLLER_BUTTON_A: tracker_.Submit(); break;
            case SDL_CONTROLLER_BUTTON_B: tracker_.Back(); break;
            default: break;
        }
    }
    // Releases come through here as well, because A needs both edges to tell a tap from a hold and
    // the shoulders must track what is still down. The other buttons act on the press alone.
    switch (e.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: if (down) gestures_.Queue(player, PadAction::Swipe, kUp * turn); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: if (down) gestures_.Queue(player, PadAction::Swipe, kDown * turn); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: if (down) gestures_.Queue(player, PadAction::Swipe, kLeft * turn); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: if (down) gestures_.Queue(player, PadAction::Swipe, kRight * turn); break;
        case SDL_CONTROLLER_BUTTON_A: gestures_.HoldPad(player, down); break;
        case SDL_CONTROLLER_BUTTON_X: if (down) gestures_.Queue(player, PadAction::LeftTap); break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: {
            bool& mine = e.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER ? pad->leftShoulder : pad->rightShoulder;
            // Read before `mine` changes, since `mine` refers to one of these two flags. The
            // shield is queued only on the step from not both to both, in either order; letting
            // one shoulder go and pressing it again queues another.
            bool wasBoth = pad->leftShoulder && pad->rightShoulder;
            mine = down;
            if (!wasBoth && pad->leftShoulder && pad->rightShoulder) gestures_.Queue(player, PadAction::Shield);
            break;
        }
        // Start pauses like Escape; Back shakes, as P does.
        case SDL_CONTROLLER_BUTTON_START:
            if (down) tracker_.Back();
            break;
        case SDL_CONTROLLER_BUTTON_BACK:
            if (down) Jolt();
            break;
        default: break;
    }
}

void DesktopInput::HandlePadAxis(const SDL_ControllerAxisEvent& e) {
    Pad* pad = PadOf(e.which);
    if (!pad) return;
    float v = static_cast<float>(e.value) / 32767.0f;
    // Each event carries a single axis, so the other keeps its last value and the length is always
    // taken from both.
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) pad->stickX = v;
    else if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) pad->stickY = v;
    else return;
    // A flick past 60 % swipes once; the stick must come back under 30 % to swipe again.
    float len = std::hypot(pad->stickX, pad->stickY);
    // Stick at 0.5 right and 0.4 up: the length is about 0.64, so it latches and swipes right, the
    // larger axis. Between 30 and 60 % nothing changes, which keeps a trembling stick from swiping
    // repeatedly. An exact diagonal counts as vertical.
    if (!pad->stickLatched && len > 0.6f) {
        pad->stickLatched = true;
        Vec2 dir;
        if (std::abs(pad->stickX) > std::abs(pad->stickY)) dir = pad->stickX > 0 ? kRight : kLeft;
        else dir = pad->stickY < 0 ? kUp : kDown;  // SDL's stick y grows downward
        // The same half turn that the d-pad gets for player two.
        if (pad->player == 1) dir = -dir;
        gestures_.Queue(pad->player, PadAction::Swipe, dir);
    } else if (pad->stickLatched && len < 0.3f) {
        pad->stickLatched = false;
    }
}

bool DesktopInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: return HandleKey(e.key, e.type == SDL_KEYDOWN);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touch screens also send mouse events for each finger: those are seen as fingers.
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Vec2 p = MousePixels(e.button.x, e.button.y);
            mousePosition_ = p;
            // Other mouse buttons are claimed as input but make no touch.
            if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
                pointers_.MouseButton(e.button.button == SDL_BUTTON_LEFT, down, p);
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            Vec2 p = MousePixels(e.motion.x, e.motion.y);
            mousePosition_ = p;
            state_.hoverPosition = p;
            pointers_.MouseMove(p);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // Fractions of a notch from smooth wheels and touchpads; a flipped (natural
            // scrolling) device reports the other way round.
            Vec2 notches(e.wheel.preciseX, e.wheel.preciseY);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            Vec2 p = MousePixels(e.wheel.mouseX, e.wheel.mouseY);
            mousePosition_ = p;
            tracker_.Scroll(notches, p);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Normalised window coordinates, y down.
            Vec2 p = seating_.ToScreen({e.tfinger.x * static_cast<float>(seating_.windowWidth),
                                        (1.0f - e.tfinger.y) * static_cast<float>(seating_.windowHeight)});
            using Phase = PointerTouches::FingerPhase;
            // Finger positions are fractions of the window, so they skip the mouse scale: y 0.25
            // in a window 720 pixels high is 540 from the bottom.
            Phase phase = e.type == SDL_FINGERDOWN ? Phase::Down : e.type == SDL_FINGERMOTION ? Phase::Move : Phase::Up;
            pointers_.Finger(e.tfinger.touchId, e.tfinger.fingerId, phase, p);
            return true;
        }
        // `which` is a device index when a pad is added but an instance id when it is removed,
        // hence the different parameters of the two calls.
        case SDL_CONTROLLERDEVICEADDED: AddPad(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: RemovePad(e.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: HandlePadButton(e.cbutton, e.type == SDL_CONTROLLERBUTTONDOWN); return true;
        case SDL_CONTROLLERAXISMOTION: HandlePadAxis(e.caxis); return true;
        case SDL_WINDOWEVENT:
            // A point off the screen means no hover, so no button stays lit once the cursor has
            // left. The event is still reported as not input.
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) state_.hoverPosition = Vec2(-1, -1);
            return false;
        default: return false;
    }
}

}  // namespace td
