// Keys and pad buttons of two players on one machine turned into touches: each
// player's gesture requests wait in a short queue and are handed to that player's
// gesture synthesisers (their right hand and their left thumb) once a frame, as
// soon as the game can read them. The keys themselves are named here, backend-free
// (GameKey): the desktop maps SDL's scancodes to them, the browser its key codes.
//
// Bindings. Player one: W A S D swipe, Space tap or hold, Left Shift shield, E the
// left-thumb pad; player two: arrow keys, Enter, Right Shift, Right Ctrl. P: a
// shake (the backend's). Escape: back (a menu's back button, or a battle's pause).
// Menus read the same keys upright: W A S D or the arrows move the focus, Space or
// Enter press the focused button.
//
// Gestures land at a fixed spot at the player's right hand on their screen half
// (player one below the middle at the screen's right, player two above at its left:
// their pads are player one's turned half round), so they never touch the left-thumb
// pads; the left-thumb key taps that pad on purpose, with a thumb of its own that
// never waits for the right hand.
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
// from the other side: their directions are turned half a turn too. Up is a swipe
// toward the screen's bottom edge (toward the opponent, forward for them), Left a
// swipe toward the screen's right edge (their left).
#pragma once

#include "platform/core/Math.h"
#include "platform/input/GestureSynth.h"
#include "platform/input/Input.h"

#include <array>
#include <cstdint>

namespace td {

enum class PadAction : uint8_t { Swipe, Press, Release, Shield, LeftTap };

// The keys the game binds, whatever the machine calls them.
enum class GameKey : uint8_t {
    None, W, A, S, D, Space, LeftShift, E, Up, Down, Left, Right, Enter, RightShift, RightCtrl, P, Escape
};

// Screen-space swipe directions (y up).
inline constexpr Vec2 kSwipeUp{0, 1}, kSwipeDown{0, -1}, kSwipeLeft{-1, 0}, kSwipeRight{1, 0};
// The two thumbs of a shield land this far left and right of the gesture's spot.
inline constexpr Vec2 kThumbSpread{20, 0};

class KeyGestures {
public:
    // Where synthesised gestures land, as fractions of the screen (y from the bottom).
    struct Layout {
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

    // Touch ids: 200-299 for player one, 300-399 for player two; the last ten of
    // each block are the left thumb's.
    static constexpr int kPlayerBase[2] = {200, 300};
    static constexpr int kPlayerIds = 100;
    static constexpr int kLeftThumbIds = 10;

    explicit KeyGestures(TouchTracker& tracker);

    // The game's screen in pixels, where the gestures land.
    void SetScreen(int width, int height);
    // A key going down or up (repeats already dropped). True when the key is bound;
    // P (the shake) is the backend's and reads false here.
    bool Key(GameKey key, bool down);
    // A gesture asked for by a pad or a key; a LeftTap taps the left-thumb pad next frame.
    void Queue(int player, PadAction action, Vec2 direction = Vec2(0));
    // A press that a pad's button holds, by player: the press and release requests
    // follow the button, whatever the keyboard does.
    void HoldPad(int player, bool down);
    bool padHeld(int player) const { return players_[static_cast<size_t>(player)].holdPad; }
    // Once a frame, before the touches are committed: the queued gestures move on.
    void Advance();
    // Lifts every synthesised touch and forgets what waits (focus lost).
    void ReleaseAll();

    Layout layout;

private:
    struct Request {
        PadAction action = PadAction::Swipe;
        Vec2 direction{0};
    };
    struct Player {
        std::array<Request, 16> requests{};
        int count = 0;
        bool leftTap = false;  // the left-thumb pad is tapped in the next frame
        bool holdKey = false, holdPad = false;
    };
    static void Pop(Player& p);
    void Advance(int player);
    Vec2 Spot(int player, bool left) const;

    TouchTracker& tracker_;
    int screenWidth_ = 1280, screenHeight_ = 720;
    std::array<Player, 2> players_{};
    std::array<GestureSynth, 2> hands_;
    std::array<GestureSynth, 2> leftThumbs_;
};

}  // namespace td
