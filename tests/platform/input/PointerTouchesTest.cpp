// Mouse buttons and fingers to touches: each finger a touch of its own while down,
// the right button two thumbs at once, and nothing held past a Forget.
#include "platform/input/PointerTouches.h"

#include <gtest/gtest.h>

#include <set>

using namespace td;

namespace {
using Phase = PointerTouches::FingerPhase;

std::set<int> Ids(const InputState& s) {
    std::set<int> out;
    for (const Touch& t : s.touches())
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) out.insert(t.fingerId);
    return out;
}
}  // namespace

TEST(PointerTouches, FingersOfTwoDevicesWithOneIdAreTwoTouches) {
    TouchTracker tracker;
    InputState state;
    PointerTouches pointers(tracker);
    pointers.Finger(1, 7, Phase::Down, {100, 100});
    pointers.Finger(2, 7, Phase::Down, {500, 900});
    tracker.Commit(state, 0.1);
    EXPECT_EQ(Ids(state), (std::set<int>{PointerTouches::kFingerBase, PointerTouches::kFingerBase + 1}));
    // A lifted finger frees its touch for the next one; the other stays down.
    pointers.Finger(1, 7, Phase::Up, {100, 100});
    tracker.Commit(state, 0.2);
    pointers.Finger(3, 1, Phase::Down, {300, 300});
    tracker.Commit(state, 0.3);
    EXPECT_EQ(Ids(state), (std::set<int>{PointerTouches::kFingerBase, PointerTouches::kFingerBase + 1}));
}

TEST(PointerTouches, TheRightButtonIsTwoThumbsAndRepeatsChangeNothing) {
    TouchTracker tracker;
    InputState state;
    PointerTouches pointers(tracker);
    pointers.MouseButton(false, true, {540, 400});
    pointers.MouseButton(false, true, {540, 400});
    tracker.Commit(state, 0.1);
    EXPECT_EQ(Ids(state), (std::set<int>{PointerTouches::kMouseShieldTouch, PointerTouches::kMouseShieldTouch + 1}));
    pointers.MouseMove({600, 400});
    pointers.MouseButton(false, false, {600, 400});
    tracker.Commit(state, 0.2);
    EXPECT_TRUE(Ids(state).empty());
}

TEST(PointerTouches, AFingerLiftedAfterAForgetIsNotSeen) {
    TouchTracker tracker;
    InputState state;
    PointerTouches pointers(tracker);
    pointers.Finger(1, 4, Phase::Down, {100, 100});
    pointers.MouseButton(true, true, {200, 200});
    tracker.Commit(state, 0.1);
    // The window lost its focus: the tracker's touches are cancelled, the pointers forget.
    tracker.CancelAll();
    pointers.Forget();
    tracker.Commit(state, 0.2);
    // What the device still reports for them afterwards makes no touch.
    pointers.Finger(1, 4, Phase::Move, {120, 100});
    pointers.Finger(1, 4, Phase::Up, {120, 100});
    pointers.MouseMove({220, 200});
    tracker.Commit(state, 0.3);
    tracker.Commit(state, 0.4);
    EXPECT_EQ(state.touchCount(), 0);
}
