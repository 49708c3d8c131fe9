// Desktop devices to touches: mouse and fingers at once, keyboard and pad gestures
// queued and handed to each player's gesture synthesisers in Feed (once a frame) as
// soon as the game can read them, the shake jolt, rumble.
#include "platform/sdl/DesktopInput.h"

#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace td {

namespace {
// Screen-space swipe directions (y up).
constexpr Vec2 kUp{0, 1}, kDown{0, -1}, kLeft{-1, 0}, kRight{1, 0};
constexpr float kGravity = 9.80665f;
// The two thumbs of a shield land this far left and right of the gesture's spot.
constexpr Vec2 kThumbSpread{20, 0};
const Vec3 kRest{0, 0, -1};
const Vec3 kJolt{2.5f, 0, -1};
}  // namespace

DesktopInput::DesktopInput(World& world)
    : world_(world), tracker_(world.touches()), state_(world.input()),
      hands_{GestureSynth(tracker_, ScreenHalf::Lower, kPlayerBase[0], kPlayerIds - kLeftThumbIds),
             GestureSynth(tracker_, ScreenHalf::Upper, kPlayerBase[1], kPlayerIds - kLeftThumbIds)},
      leftThumbs_{GestureSynth(tracker_, ScreenHalf::Lower, kPlayerBase[0] + kPlayerIds - kLeftThumbIds, kLeftThumbIds),
                  GestureSynth(tracker_, ScreenHalf::Upper, kPlayerBase[1] + kPlayerIds - kLeftThumbIds, kLeftThumbIds)} {
    // Clear of the left-thumb pads, as the gestures' spots are: player one's on the
    // screen's left, player two's (turned half round) on its right.
    hands_[0].leftEdge = 0.5f;
    hands_[1].rightEdge = 0.5f;
    for (GestureSynth& hand : hands_) {
        // Battle gestures: a shoot key never presses a menu button under its spot.
        hand.menuBlind = true;
        hand.SetScreen(seating_.screenWidth, seating_.screenHeight);
    }
    for (GestureSynth& thumb : leftThumbs_) {
        thumb.menuBlind = true;
        thumb.SetScreen(seating_.screenWidth, seating_.screenHeight);
    }
}

DesktopInput::~DesktopInput() {
    for (Pad& p : pads_)
        if (p.controller) SDL_GameControllerClose(p.controller);
    if (accelerometer_) SDL_SensorClose(accelerometer_);
}

void DesktopInput::SetScreen(const Seating& seating, int ww, int wh) {
    seating_ = seating;
    mouseScaleX_ = ww > 0 ? static_cast<float>(seating.windowWidth) / static_cast<float>(ww) : 1.0f;
    mouseScaleY_ = wh > 0 ? static_cast<float>(seating.windowHeight) / static_cast<float>(wh) : 1.0f;
    for (GestureSynth& hand : hands_) hand.SetScreen(seating.screenWidth, seating.screenHeight);
    for (GestureSynth& thumb : leftThumbs_) thumb.SetScreen(seating.screenWidth, seating.screenHeight);
}

void DesktopInput::OpenDevices() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i)) AddPad(i);
    if (SDL_WasInit(SDL_INIT_SENSOR) && !accelerometer_)
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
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
    return seating_.ToScreen({static_cast<float>(x) * mouseScaleX_, windowY});
}

Vec2 DesktopInput::Spot(int player, bool left) const {
    Vec2 f = player == 0 ? (left ? layout.playerOneLeftSpot : layout.playerOneSpot)
                         : (left ? layout.playerTwoLeftSpot : layout.playerTwoSpot);
    return {std::floor(f.x * static_cast<float>(seating_.screenWidth)), std::floor(f.y * static_cast<float>(seating_.screenHeight))};
}

void DesktopInput::Queue(int player, PadAction action, Vec2 direction) {
    Player& p = players_[static_cast<size_t>(player)];
    if (action == PadAction::LeftTap) {
        p.leftTap = true;
        return;
    }
    if (p.count == static_cast<int>(p.requests.size())) return;  // a full queue drops the newest
    p.requests[static_cast<size_t>(p.count++)] = {action, direction};
}

void DesktopInput::Pop(Player& p) {
    std::move(p.requests.begin() + 1, p.requests.begin() + p.count, p.requests.begin());
    --p.count;
}

void DesktopInput::Advance(int index) {
    Player& p = players_[static_cast<size_t>(index)];
    GestureSynth& hand = hands_[static_cast<size_t>(index)];
    GestureSynth& thumb = leftThumbs_[static_cast<size_t>(index)];
    // The gestures in progress take this frame's step.
    hand.Advance();
    thumb.Advance();
    if (p.leftTap) {
        p.leftTap = false;
        // Tapped again while still down: that touch lifts as the new one lands.
        thumb.Release();
        thumb.Press(Spot(index, true), layout.leftTapFrames);
    }
    while (p.count > 0) {
        const Request r = p.requests[0];
        if (hand.held()) {
            // Holding: a direction key slides the thumb (the game reads a step while
            // charging), the key coming up lifts it, a second press is the same thumb;
            // two thumbs cannot land while one is down, so a shield waits for the lift.
            if (r.action == PadAction::Shield) return;
            if (r.action == PadAction::Swipe) hand.Slide(r.direction * layout.chargingStep);
            if (r.action == PadAction::Release) hand.Release();
            Pop(p);
            continue;
        }
        // A release whose press never began (dropped, or made while another held).
        if (r.action == PadAction::Release) {
            Pop(p);
            continue;
        }
        if (hand.busy()) {
            // What is left of a swipe or shield the game has seen changes nothing it
            // reads: lift it so the waiting gesture need not sit out its length.
            if (!hand.seen()) return;
            hand.Release();
        }
        // A whole tap behind a swipe goes first: the swipe can begin in the tap's ended
        // frame, while a tap must wait for a frame without the swipe's touch.
        bool tapBehind = p.count >= 3 && p.requests[1].action == PadAction::Press && p.requests[2].action == PadAction::Release;
        if (r.action == PadAction::Swipe && tapBehind && hand.clear()) {
            std::rotate(p.requests.begin(), p.requests.begin() + 1, p.requests.begin() + 3);
            continue;
        }
        if (!hand.clear() && !(r.action == PadAction::Swipe && hand.ending())) return;
        Vec2 spot = Spot(index, false);
        switch (r.action) {
            case PadAction::Swipe: hand.Swipe(spot, r.direction, layout.swipeStep, layout.swipeFrames); break;
            // A release queued in the same frame makes a tap.
            case PadAction::Press: hand.Press(spot, GestureSynth::kUntilReleased); break;
            case PadAction::Shield: hand.Shield(spot - kThumbSpread, spot + kThumbSpread, layout.shieldFrames); break;
            case PadAction::Release:
            case PadAction::LeftTap: break;
        }
        Pop(p);
    }
}

void DesktopInput::Feed(TouchTracker&, InputState& state, const GameTime&) {
    for (int i = 0; i < 2; ++i) Advance(i);
    // The device's own acceleration where there is a sensor, else lying flat.
    Vec3 a = kRest;
    if (accelerometer_) {
        float data[3] = {0, 0, 0};
        // SDL reports m/s^2 pointing away from the earth (lying flat: +z); the game
        // counts in g with gravity pulling (lying flat: (0, 0, -1)).
        if (SDL_SensorGetData(accelerometer_, data, 3) == 0) a = -Vec3(data[0], data[1], data[2]) / kGravity;
    }
    // A synthetic shake: one frame of jolt, then rest again.
    if (joltPending_ && !joltShown_) {
        a += kJolt - kRest;
        joltShown_ = true;
        joltPending_ = false;
    } else {
        joltShown_ = false;
    }
    state.acceleration = a;
}

void DesktopInput::ReleaseAll() {
    tracker_.CancelAll();
    for (GestureSynth& hand : hands_) hand.Cancel();
    for (GestureSynth& thumb : leftThumbs_) thumb.Cancel();
    for (Player& p : players_) {
        p.count = 0;
        p.leftTap = false;
        p.holdKey = p.holdPad = false;
    }
    for (Pad& pad : pads_) pad.leftShoulder = pad.rightShoulder = pad.stickLatched = false;
    mouseLeft_ = mouseRight_ = false;
    state_.hoverPosition = Vec2(-1, -1);
}

void DesktopInput::Rumble(int requests) {
    if (requests <= 0) return;
    for (Pad& p : pads_)
        if (p.controller) SDL_GameControllerRumble(p.controller, 0xC000, 0xFFFF, static_cast<Uint32>(std::min(requests, 4) * 200));
}

bool DesktopInput::HandleKey(const SDL_KeyboardEvent& key, bool down) {
    if (key.repeat) return true;
    SDL_Scancode sc = key.keysym.scancode;
    struct Binding {
        SDL_Scancode code;
        int player;
        PadAction action;
        Vec2 direction;
    };
    // Player two's directions are for the person at the top edge (see the header).
    static const Binding kBindings[] = {
        {SDL_SCANCODE_W, 0, PadAction::Swipe, kUp},          {SDL_SCANCODE_S, 0, PadAction::Swipe, kDown},
        {SDL_SCANCODE_A, 0, PadAction::Swipe, kLeft},        {SDL_SCANCODE_D, 0, PadAction::Swipe, kRight},
        {SDL_SCANCODE_SPACE, 0, PadAction::Press, {}},       {SDL_SCANCODE_LSHIFT, 0, PadAction::Shield, {}},
        {SDL_SCANCODE_E, 0, PadAction::LeftTap, {}},         {SDL_SCANCODE_UP, 1, PadAction::Swipe, kDown},
        {SDL_SCANCODE_DOWN, 1, PadAction::Swipe, kUp},       {SDL_SCANCODE_LEFT, 1, PadAction::Swipe, kRight},
        {SDL_SCANCODE_RIGHT, 1, PadAction::Swipe, kLeft},    {SDL_SCANCODE_RETURN, 1, PadAction::Press, {}},
        {SDL_SCANCODE_KP_ENTER, 1, PadAction::Press, {}},    {SDL_SCANCODE_RSHIFT, 1, PadAction::Shield, {}},
        {SDL_SCANCODE_RCTRL, 1, PadAction::LeftTap, {}},
    };
    if (down && sc == SDL_SCANCODE_P) {
        Jolt();
        return true;
    }
    // Escape goes back in menus and pauses a battle (the game decides which).
    if (down && sc == SDL_SCANCODE_ESCAPE) {
        tracker_.Back();
        return true;
    }
    // Menu navigation reads the keys upright, for whoever holds them; the same keys
    // also make their battle gestures below (which menus ignore).
    if (down) {
        switch (sc) {
            case SDL_SCANCODE_W: case SDL_SCANCODE_UP: tracker_.Navigate(0, 1); break;
            case SDL_SCANCODE_S: case SDL_SCANCODE_DOWN: tracker_.Navigate(0, -1); break;
            case SDL_SCANCODE_A: case SDL_SCANCODE_LEFT: tracker_.Navigate(-1, 0); break;
            case SDL_SCANCODE_D: case SDL_SCANCODE_RIGHT: tracker_.Navigate(1, 0); break;
            case SDL_SCANCODE_SPACE: case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: tracker_.Submit(); break;
            default: break;
        }
    }
    for (const Binding& b : kBindings) {
        if (b.code != sc) continue;
        Player& p = players_[static_cast<size_t>(b.player)];
        if (b.action == PadAction::Press) {
            if (down == p.holdKey) return true;
            p.holdKey = down;
            Queue(b.player, down ? PadAction::Press : PadAction::Release);
        } else if (down) {
            Queue(b.player, b.action, b.direction);
        }
        return true;
    }
    return false;
}

DesktopInput::Pad* DesktopInput::PadOf(SDL_JoystickID instance) {
    for (Pad& p : pads_)
        if (p.controller && p.instance == instance) return &p;
    return nullptr;
}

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
    slot->player = !taken[0] ? 0 : !taken[1] ? 1 : static_cast<int>((slot - pads_.begin()) % 2);
}

void DesktopInput::RemovePad(SDL_JoystickID instance) {
    Pad* p = PadOf(instance);
    if (!p) return;
    Player& pl = players_[static_cast<size_t>(p->player)];
    if (pl.holdPad) {
        pl.holdPad = false;
        Queue(p->player, PadAction::Release);
    }
    SDL_GameControllerClose(p->controller);
    *p = Pad{};
}

void DesktopInput::HandlePadButton(const SDL_ControllerButtonEvent& e, bool down) {
    Pad* pad = PadOf(e.which);
    if (!pad) return;
    int player = pad->player;
    Player& pl = players_[static_cast<size_t>(player)];
    // Pad directions follow the player's keys: turned half a turn for player two.
    float turn = player == 0 ? 1.0f : -1.0f;
    // Menu navigation, upright for whoever holds the pad.
    if (down) {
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
    switch (e.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: if (down) Queue(player, PadAction::Swipe, kUp * turn); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: if (down) Queue(player, PadAction::Swipe, kDown * turn); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: if (down) Queue(player, PadAction::Swipe, kLeft * turn); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: if (down) Queue(player, PadAction::Swipe, kRight * turn); break;
        case SDL_CONTROLLER_BUTTON_A:
            if (down != pl.holdPad) {
                pl.holdPad = down;
                Queue(player, down ? PadAction::Press : PadAction::Release);
            }
            break;
        case SDL_CONTROLLER_BUTTON_X: if (down) Queue(player, PadAction::LeftTap); break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: {
            bool& mine = e.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER ? pad->leftShoulder : pad->rightShoulder;
            bool wasBoth = pad->leftShoulder && pad->rightShoulder;
            mine = down;
            if (!wasBoth && pad->leftShoulder && pad->rightShoulder) Queue(player, PadAction::Shield);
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
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) pad->stickX = v;
    else if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) pad->stickY = v;
    else return;
    // A flick past 60 % swipes once; the stick must come back under 30 % to swipe again.
    float len = std::hypot(pad->stickX, pad->stickY);
    if (!pad->stickLatched && len > 0.6f) {
        pad->stickLatched = true;
        Vec2 dir;
        if (std::abs(pad->stickX) > std::abs(pad->stickY)) dir = pad->stickX > 0 ? kRight : kLeft;
        else dir = pad->stickY < 0 ? kUp : kDown;  // SDL's stick y grows downward
        if (pad->player == 1) dir = -dir;
        Queue(pad->player, PadAction::Swipe, dir);
    } else if (pad->stickLatched && len < 0.3f) {
        pad->stickLatched = false;
    }
}

int DesktopInput::FingerTouchId(SDL_TouchID touch, SDL_FingerID finger, bool create) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].used && fingers_[i].touch == touch && fingers_[i].finger == finger) return kFingerBase + static_cast<int>(i);
    if (!create) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (!fingers_[i].used) {
            fingers_[i] = {touch, finger, true};
            return kFingerBase + static_cast<int>(i);
        }
    return -1;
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
            if (e.button.button == SDL_BUTTON_LEFT && down != mouseLeft_) {
                mouseLeft_ = down;
                if (down) tracker_.Down(kMouseTouch, p);
                else tracker_.Up(kMouseTouch, p);
            } else if (e.button.button == SDL_BUTTON_RIGHT && down != mouseRight_) {
                mouseRight_ = down;
                if (down) {
                    tracker_.Down(kMouseShieldTouch, p - kThumbSpread);
                    tracker_.Down(kMouseShieldTouch + 1, p + kThumbSpread);
                } else {
                    tracker_.Up(kMouseShieldTouch, p - kThumbSpread);
                    tracker_.Up(kMouseShieldTouch + 1, p + kThumbSpread);
                }
            }
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            Vec2 p = MousePixels(e.motion.x, e.motion.y);
            mousePosition_ = p;
            state_.hoverPosition = p;
            if (mouseLeft_) tracker_.Move(kMouseTouch, p);
            if (mouseRight_) {
                tracker_.Move(kMouseShieldTouch, p - kThumbSpread);
                tracker_.Move(kMouseShieldTouch + 1, p + kThumbSpread);
            }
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
            int id = FingerTouchId(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return true;
            if (e.type == SDL_FINGERDOWN) tracker_.Down(id, p);
            else if (e.type == SDL_FINGERMOTION) tracker_.Move(id, p);
            else {
                tracker_.Up(id, p);
                fingers_[static_cast<size_t>(id - kFingerBase)].used = false;
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED: AddPad(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: RemovePad(e.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: HandlePadButton(e.cbutton, e.type == SDL_CONTROLLERBUTTONDOWN); return true;
        case SDL_CONTROLLERAXISMOTION: HandlePadAxis(e.caxis); return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) state_.hoverPosition = Vec2(-1, -1);
            return false;
        default: return false;
    }
}

}  // namespace td
