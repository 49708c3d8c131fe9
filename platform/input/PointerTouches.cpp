// Mouse buttons and fingers to touches.
#include "platform/input/PointerTouches.h"

#include "platform/input/KeyGestures.h"

namespace td {

void PointerTouches::MouseButton(bool left, bool down, Vec2 at) {
    if (left) {
        // A repeated state returns before the tracker hears of it, so each Down for this button is
        // followed by one Up before the next Down.
        if (down == left_) return;
        left_ = down;
        if (down) tracker_.Down(kMouseTouch, at);
        else tracker_.Up(kMouseTouch, at);
        return;
    }
    if (down == right_) return;
    right_ = down;
    if (down) {
        // The pair straddles the cursor by kThumbSpread: with the cursor at x 400, touch 2 lands
        // at 380 and touch 3 at 420.
        tracker_.Down(kMouseShieldTouch, at - kThumbSpread);
        tracker_.Down(kMouseShieldTouch + 1, at + kThumbSpread);
    } else {
        tracker_.Up(kMouseShieldTouch, at - kThumbSpread);
        tracker_.Up(kMouseShieldTouch + 1, at + kThumbSpread);
    }
}

void PointerTouches::MouseMove(Vec2 at) {
    if (left_) tracker_.Move(kMouseTouch, at);
    if (right_) {
        tracker_.Move(kMouseShieldTouch, at - kThumbSpread);
        tracker_.Move(kMouseShieldTouch + 1, at + kThumbSpread);
    }
}

int PointerTouches::FingerTouchId(int64_t device, int64_t finger, bool create) {
    // Looking for a known finger first means a second Down for it keeps its slot and id. The id is
    // the slot's index past kFingerBase, so slot 3 is touch 103.
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].used && fingers_[i].device == device && fingers_[i].finger == finger) return kFingerBase + static_cast<int>(i);
    // Only a Down may claim a slot; a Move or Up from a finger that has none gets -1 and is
    // dropped.
    if (!create) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (!fingers_[i].used) {
            fingers_[i] = {device, finger, true};
            return kFingerBase + static_cast<int>(i);
        }
    return -1;
}

void PointerTouches::Finger(int64_t device, int64_t finger, FingerPhase phase, Vec2 at) {
    int id = FingerTouchId(device, finger, phase == FingerPhase::Down);
    if (id < 0) return;
    switch (phase) {
        case FingerPhase::Down: tracker_.Down(id, at); break;
        case FingerPhase::Move: tracker_.Move(id, at); break;
        case FingerPhase::Up: tracker_.Up(id, at); break;
        case FingerPhase::Cancel: tracker_.Cancel(id); break;
    }
    if (phase == FingerPhase::Up || phase == FingerPhase::Cancel) fingers_[static_cast<size_t>(id - kFingerBase)].used = false;
}

void PointerTouches::Forget() {
    // A button or finger that lifts after this matches no held state, so its Up never reaches the
    // tracker.
    left_ = right_ = false;
    for (Slot& s : fingers_) s.used = false;
}

}  // namespace td
