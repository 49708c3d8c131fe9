// Input for two players on one machine, all turned into touches (the game sees
// nothing else, the mouse wheel aside). Sources:
//   mouse      left button: one touch at the cursor; right button: two touches that
//              begin in the same frame (the shield gesture); the cursor also sets the
//              hover position for button highlights. Touch-made mouse events are ignored.
//   wheel      notches at the cursor, for the scroll view under it (not a touch).
//   touch      SDL finger events, one touch per finger.
//   keyboard   the two players' keys (KeyGestures.h has the bindings and their
//              timing); P: a shake.
//   menus      the same keys also navigate; on a pad the d-pad, A (south) and B
//              (east), Start as Escape.
//   gamepads   one per player in the order they connect: left stick or d-pad swipe,
//              A tap or hold, both shoulders shield, X the left-thumb pad, Start back
//              (pause), Back a shake; vibration requests rumble every pad.
//   sensor     a real accelerometer, where there is one.
// Keyboard and pad gestures are played by KeyGestures, at each player's right hand
// on their screen half, and on their left-thumb pad.
#pragma once

#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/input/KeyGestures.h"
#include "platform/input/PointerTouches.h"
#include "platform/input/ShakeJolt.h"
#include "platform/gl/Seating.h"

#include <SDL.h>

#include <array>
#include <cstdint>

namespace td {

class World;

class DesktopInput final : public InputSource {
public:
    using Layout = KeyGestures::Layout;

    explicit DesktopInput(World& world);
    ~DesktopInput() override;
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // How the window shows the game's screen (drawable pixels and the screen the
    // gestures land on; see Seating.h), and the window size in screen coordinates
    // (high-DPI scale). Mouse and finger positions are mapped to the game's screen.
    void SetScreen(const Seating& seating, int windowWidth, int windowHeight);
    // Opens the game controllers and the accelerometer that are already there.
    void OpenDevices();
    // Takes one event; false when it is not an input event.
    bool HandleEvent(const SDL_Event& event);
    void Feed(TouchTracker& tracker, InputState& state, const GameTime& time) override;
    // Lifts every touch and forgets held keys and buttons (focus lost).
    void ReleaseAll();
    // Rumbles every open pad, once per pending vibration request.
    void Rumble(int requests);
    // A synthetic jolt of the device (shake) for one frame.
    void Jolt() { jolt_.Ask(); }

    // Where keyboard and pad gestures land, and their lengths.
    Layout& layout;
    int openPads() const;

    // Touch ids of each source, so tests and logs can tell them apart.
    static constexpr int kMouseTouch = PointerTouches::kMouseTouch;
    static constexpr int kMouseShieldTouch = PointerTouches::kMouseShieldTouch;  // and 3
    static constexpr int kFingerBase = PointerTouches::kFingerBase;
    // Keyboard and pad gestures: 200-299 for player one, 300-399 for player two; the
    // last ten of each block are the left thumb's.
    static constexpr const int* kPlayerBase = KeyGestures::kPlayerBase;
    static constexpr int kPlayerIds = KeyGestures::kPlayerIds;
    static constexpr int kLeftThumbIds = KeyGestures::kLeftThumbIds;

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID instance = -1;
        int player = -1;
        bool leftShoulder = false, rightShoulder = false;
        bool stickLatched = false;
        float stickX = 0, stickY = 0;
    };

    bool HandleKey(const SDL_KeyboardEvent& key, bool down);
    void HandlePadButton(const SDL_ControllerButtonEvent& e, bool down);
    void HandlePadAxis(const SDL_ControllerAxisEvent& e);
    void AddPad(int deviceIndex);
    void RemovePad(SDL_JoystickID instance);
    Pad* PadOf(SDL_JoystickID instance);
    Vec2 MousePixels(int x, int y) const;

    World& world_;
    TouchTracker& tracker_;
    InputState& state_;
    // The window and the game's screen (where keyboard and pad gestures land).
    Seating seating_ = Seating::Make(SeatingLayout::Across, 1280, 720);
    float mouseScaleX_ = 1, mouseScaleY_ = 1;
    Vec2 mousePosition_{0};
    KeyGestures gestures_;
    PointerTouches pointers_;
    std::array<Pad, 4> pads_{};
    SDL_Sensor* accelerometer_ = nullptr;
    ShakeJolt jolt_;
};

}  // namespace td
