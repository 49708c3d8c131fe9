// What the game sees of the player's hands and the device: touches with five
// phases, the primary pointer, the accelerometer, vibration and the screen size.
//
// Backends (the desktop window, scripted files, bots) do not write touches
// directly: they report raw pointer events to a TouchTracker, which turns them
// into one consistent list of touches per frame. Screen positions are pixels
// with y counted from the bottom edge.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace td {

struct GameTime;

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};
    Vec2 deltaPosition{0};
    // Unscaled seconds since this touch last changed (began or moved).
    float deltaTime = 0;
    TouchPhase phase = TouchPhase::Began;
    // A gesture made from keys or a pad for the battle: buttons and lists ignore it,
    // so a shoot key never presses whatever button lies under its spot.
    bool menuBlind = false;
};

// Moving through menus without a pointer (keys and pads; a phone has none): what
// this frame asks for. The UI takes it first; what it leaves, the game may use.
struct MenuNavigation {
    int moveX = 0, moveY = 0;  // one step of the focus, -1, 0 or 1 on each axis (y up)
    bool submit = false;       // press the focused button
    bool back = false;         // leave this screen (Escape, the pad's east button)
    bool backTaken = false;    // a screen's back button took the back request
    bool any() const { return moveX != 0 || moveY != 0 || submit || back; }
};

class InputState {
public:
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    std::span<const Touch> touches() const { return touches_; }

    // The primary pointer follows the first touch of the frame.
    bool GetMouseButtonDown() const { return pointerDown_; }
    bool GetMouseButton() const { return pointerHeld_; }
    bool GetMouseButtonUp() const { return pointerUp_; }
    Vec2 mousePosition() const { return pointerPosition_; }

    // Where a hovering pointer (a mouse without a button) is, for button highlights.
    Vec2 hoverPosition{-1, -1};

    // Mouse-wheel movement of this frame in notches (x to the right, y away from the
    // user; zero in frames without any) and the pointer position it applies at. Set
    // at each commit from what the backend reported; phones and scripts never move it.
    Vec2 scrollDelta{0};
    Vec2 scrollPosition{-1, -1};

    // This frame's menu navigation (set at each commit from what the backend reported).
    MenuNavigation navigation;

    // Device acceleration in units of standard gravity (lying flat: (0, 0, -1)).
    Vec3 acceleration{0, 0, -1};

    int screenWidth = 1080;
    int screenHeight = 1920;

    // Vibration requests; the backend turns them into rumble and counts them.
    void Vibrate() { ++vibrations_; ++pendingVibrations_; }
    int vibrationCount() const { return vibrations_; }
    int TakePendingVibrations() { int n = pendingVibrations_; pendingVibrations_ = 0; return n; }

private:
    friend class TouchTracker;
    std::vector<Touch> touches_;
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
    Vec2 pointerPosition_{0};
    int vibrations_ = 0;
    int pendingVibrations_ = 0;
};

// Turns raw pointer events, which may arrive at any time between frames, into the
// per-frame touch list. A touch that goes down and up between two frames is still
// seen as Began in one frame and Ended in the next; a touch that ended or was
// cancelled is listed in that phase for exactly one frame.
class TouchTracker {
public:
    // Fingers alive at once, as a phone tracks them; more are ignored until one
    // lifts. Keeps every event a short, bounded search.
    static constexpr size_t kMaxTouches = 20;

    void Down(int id, Vec2 position, bool menuBlind = false);
    void Move(int id, Vec2 position);
    void Up(int id, Vec2 position);
    void Cancel(int id);
    // Ends every live touch (window focus lost).
    void CancelAll();
    // Wheel movement at a pointer position; added up until the next commit.
    void Scroll(Vec2 notches, Vec2 position);
    // Menu navigation, reported for the next commit: a focus step, a press, back.
    void Navigate(int moveX, int moveY);
    void Submit();
    void Back();
    bool IsDown(int id) const;

    // Builds this frame's touches from the events since the last commit.
    void Commit(InputState& out, double unscaledNow);

private:
    struct Live {
        int id;
        Vec2 downPosition;
        Vec2 position;
        Vec2 reported;       // position in the last committed frame
        double lastChange;   // unscaled time of the last change
        bool began;          // not yet reported as Began
        bool upPending;      // released; report Ended once Began has been seen
        bool cancelPending;
        bool gone;           // its Ended or Canceled frame has been reported
        bool menuBlind;
    };
    Live* FindLive(int id);
    std::vector<Live> live_;
    double now_ = 0;
    Vec2 scrollPending_{0};
    MenuNavigation navigationPending_;
    Vec2 scrollAt_{-1, -1};
};

// A source of raw input, asked once per frame before the touches are committed.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Feed(TouchTracker& tracker, InputState& state, const GameTime& time) = 0;
};

}  // namespace td
