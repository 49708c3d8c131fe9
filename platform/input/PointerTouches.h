// A pointer's and the fingers' touches, for the backends that get them from a
// window system or a browser: the mouse's left button is one touch at the cursor,
// its right button two thumbs landing together (the shield gesture), and each
// finger is a touch of its own while it is down, whatever id the device gave it.
// Positions are the game's screen pixels, y from the bottom.
#pragma once

#include "platform/core/Math.h"
#include "platform/input/Input.h"

#include <array>
#include <cstdint>

namespace td {

class PointerTouches {
public:
    static constexpr int kMouseTouch = 1;
    static constexpr int kMouseShieldTouch = 2;  // and 3
    static constexpr int kFingerBase = 100;

    explicit PointerTouches(TouchTracker& tracker) : tracker_(tracker) {}

    // A press or release of the left (or else the right) button; repeats change nothing.
    void MouseButton(bool left, bool down, Vec2 at);
    // The cursor moved: held buttons drag their touches.
    void MouseMove(Vec2 at);

    enum class FingerPhase : uint8_t { Down, Move, Up, Cancel };
    // A finger the device names by (`device`, `finger`); more than 16 at once are ignored.
    void Finger(int64_t device, int64_t finger, FingerPhase phase, Vec2 at);

    // Forgets held buttons and fingers (the tracker's touches are cancelled by the caller).
    void Forget();

private:
    int FingerTouchId(int64_t device, int64_t finger, bool create);

    TouchTracker& tracker_;
    bool left_ = false, right_ = false;
    struct Slot {
        int64_t device = 0, finger = 0;
        bool used = false;
    };
    std::array<Slot, 16> fingers_{};
};

}  // namespace td
