// Input for two players on one machine, all turned into touches (the game sees
// nothing else, the mouse wheel aside). Sources:
//   mouse      left button: one touch at the cursor; right button: two touches that
//              begin in the same frame (the shield gesture); the cursor also sets the
//              hover position for button highlights. Touch-made mouse events are ignored.
//   wheel      notches at the cursor, for the scroll view under it (not a touch).
//   touch      SDL finger events, one touch per finger.
//   keyboard   player one: W A S D swipe, Space tap or hold, Left Shift shield,
//              E the left-thumb pad; player two: arrow keys, Enter, Right Shift,
//              Right Ctrl. P: a shake. Escape: back (a menu's back button, or a
//              battle's pause).
//   menus      the same keys also navigate, read upright: W A S D or the arrows move
//              the focus, Space or Enter press the focused button, Escape goes back;
//              on a pad the d-pad, A (south) and B (east), Start as Escape.
//   gamepads   one per player in the order they connect: left stick or d-pad swipe,
//              A tap or hold, both shoulders shield, X the left-thumb pad, Start back
//              (pause), Back a shake; vibration requests rumble every pad.
//   sensor     a real accelerometer, where there is one.
// Keyboard and pad gestures land at a fixed spot at the player's right hand on their
// screen half (player one below the middle at the screen's right, player two above
// at its left: their pads are player one's turned half round), so they never touch
// the left-thumb pads; the left-thumb key taps that pad on purpose, with a thumb of
// its own that never waits for the right hand.
//
// Timing. A gesture begins in the frame its keys arrive whenever the game can read
// it there. The game follows one touch per half and reads a tap only from a touch
// that begins alone in it (two that begin together are the shield), so the right
// hand plays its gestures one after another, each as soon as that reading allows:
// a swipe begins even in the frame the touch before it is listed as ended (it comes
// after it in the list); a tap, hold or shield in the frame after; a swipe or shield
// under way lifts as soon as the game has seen it (its touch-down, and a swipe's
// first move) when another gesture waits; a whole tap (pressed and released by the
// time of the frame) that arrives with a swipe not yet begun goes first, and the
// swipe follows it a frame later. While a thumb is held, direction keys slide it (a
// step while charging) and a shield waits for it to lift.
//
// Player two's keys are meant for the person at the top edge, who sees the screen
// (and the upper half's picture, which the flipped camera turns half a turn) from
// the other side: their directions are turned half a turn too. Up is a swipe toward
// the screen's bottom edge (toward the opponent, forward for them), Left a swipe
// toward the screen's right edge (their left). The game reads swipes in screen
// space, so each then moves their character the way they pressed. See the README.
#pragma once

#include "platform/core/Math.h"
#include "platform/input/GestureSynth.h"
#include "platform/input/Input.h"
#include "platform/gl/Seating.h"

#include <SDL.h>

#include <array>
#include <cstdint>

namespace td {

class World;

enum class PadAction : uint8_t { Swipe, Press, Release, Shield, LeftTap };

class DesktopInput final : public InputSource {
public:
    // Where synthesised gestures land, as fractions of the screen (y from the bottom).
    struct Layout {
        // Each player's pads are player one's turned half round: player two, at the
        // top edge, has their right hand on the screen's left.
        Vec2 playerOneSpot{0.75f, 0.25f};
        Vec2 playerTwoSpot{0.25f, 0.75f};
        Vec2 playerOneLeftSpot{0.25f, 0.25f};
        Vec2 playerTwoLeftSpot{0.75f, 0.75f};
        float swipeStep = 30;        // pixels a swipe moves per frame
        int swipeFrames = 3;         // frames from a swipe's touch going down to its lift
        float chargingStep = 24;     // pixels a held touch slides per direction key
        int shieldFrames = 6;        // frames the two shield touches stay down
        int leftTapFrames = 3;       // frames the left-thumb pad is touched
    };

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
    void Jolt() { joltPending_ = true; }

    Layout layout;
    int openPads() const;

    // Touch ids of each source, so tests and logs can tell them apart.
    static constexpr int kMouseTouch = 1;
    static constexpr int kMouseShieldTouch = 2;  // and 3
    static constexpr int kFingerBase = 100;
    // Keyboard and pad gestures: 200-299 for player one, 300-399 for player two; the
    // last ten of each block are the left thumb's.
    static constexpr int kPlayerBase[2] = {200, 300};
    static constexpr int kPlayerIds = 100;
    static constexpr int kLeftThumbIds = 10;

private:
    struct Request {
        PadAction action = PadAction::Swipe;
        Vec2 direction{0};
    };
    // Gesture requests wait here until the game can read them (see Timing above):
    // keys arrive between frames, gestures take one step a frame.
    struct Player {
        std::array<Request, 16> requests{};
        int count = 0;
        bool leftTap = false;  // the left-thumb pad is tapped in the next frame
        bool holdKey = false, holdPad = false;
    };
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID instance = -1;
        int player = -1;
        bool leftShoulder = false, rightShoulder = false;
        bool stickLatched = false;
        float stickX = 0, stickY = 0;
    };

    void Queue(int player, PadAction action, Vec2 direction = Vec2(0));
    static void Pop(Player& p);
    void Advance(int player);
    Vec2 Spot(int player, bool left) const;
    bool HandleKey(const SDL_KeyboardEvent& key, bool down);
    void HandlePadButton(const SDL_ControllerButtonEvent& e, bool down);
    void HandlePadAxis(const SDL_ControllerAxisEvent& e);
    void AddPad(int deviceIndex);
    void RemovePad(SDL_JoystickID instance);
    Pad* PadOf(SDL_JoystickID instance);
    int FingerTouchId(SDL_TouchID touch, SDL_FingerID finger, bool create);
    Vec2 MousePixels(int x, int y) const;

    World& world_;
    TouchTracker& tracker_;
    InputState& state_;
    // The window and the game's screen (where keyboard and pad gestures land).
    Seating seating_ = Seating::Make(SeatingLayout::Across, 1280, 720);
    float mouseScaleX_ = 1, mouseScaleY_ = 1;
    bool mouseLeft_ = false, mouseRight_ = false;
    Vec2 mousePosition_{0};
    std::array<Player, 2> players_{};
    // Each player's keyboard and pad gestures, at their right hand on their screen half,
    // and their left thumb on its pad.
    std::array<GestureSynth, 2> hands_;
    std::array<GestureSynth, 2> leftThumbs_;
    std::array<Pad, 4> pads_{};
    struct FingerSlot {
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
        bool used = false;
    };
    std::array<FingerSlot, 16> fingers_{};
    SDL_Sensor* accelerometer_ = nullptr;
    bool joltPending_ = false;
    bool joltShown_ = false;
};

}  // namespace td
