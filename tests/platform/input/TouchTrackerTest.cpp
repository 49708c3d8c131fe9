// Raw pointer events become per-frame touches with the five phases.
#include "platform/input/Input.h"

#include <gtest/gtest.h>

using namespace td;

namespace {
// The phases keep the order of touches(), so comparing the whole list checks the number of touches
// as well as what each one is doing.
std::vector<TouchPhase> Phases(const InputState& s) {
    std::vector<TouchPhase> out;
    for (auto& t : s.touches()) out.push_back(t.phase);
    return out;
}
}  // namespace

// Each Commit makes one frame out of the events since the last Commit. A held finger with no new
// events reads Stationary, and a lifted one stays for a single frame as Ended before it is gone.
TEST(TouchTracker, PhasesAcrossFrames) {
    TouchTracker tracker;
    InputState state;
    tracker.Down(1, {100, 100});
    tracker.Commit(state, 0.1);
    EXPECT_EQ(Phases(state), std::vector{TouchPhase::Began});
    tracker.Commit(state, 0.2);
    EXPECT_EQ(Phases(state), std::vector{TouchPhase::Stationary});
    tracker.Move(1, {130, 100});
    tracker.Commit(state, 0.3);
    ASSERT_EQ(Phases(state), std::vector{TouchPhase::Moved});
    // The delta is measured from the position in the frame before: 130 - 100 = 30 in x.
    EXPECT_EQ(state.GetTouch(0).deltaPosition, Vec2(30, 0));
    tracker.Up(1, {130, 100});
    tracker.Commit(state, 0.4);
    EXPECT_EQ(Phases(state), std::vector{TouchPhase::Ended});
    tracker.Commit(state, 0.5);
    EXPECT_EQ(state.touchCount(), 0);
}

TEST(TouchTracker, QuickTapBetweenFramesIsStillSeenBeganThenEnded) {
    TouchTracker tracker;
    InputState state;
    tracker.Down(3, {10, 10});
    tracker.Move(3, {40, 10});
    tracker.Up(3, {40, 10});
    // Down, move and up all fall before this one Commit. The frame shows only Began, at the
    // landing point 10 rather than the later 40, and the end waits for the next Commit, so code
    // that looks once per frame misses neither.
    tracker.Commit(state, 0.1);
    ASSERT_EQ(Phases(state), std::vector{TouchPhase::Began});
    EXPECT_EQ(state.GetTouch(0).position, Vec2(10, 10)) << "reported where it landed";
    EXPECT_TRUE(state.GetMouseButtonDown());
    tracker.Commit(state, 0.2);
    EXPECT_EQ(Phases(state), std::vector{TouchPhase::Ended});
    EXPECT_TRUE(state.GetMouseButtonUp());
}

TEST(TouchTracker, TwoFingersInOneFrameAndCancel) {
    TouchTracker tracker;
    InputState state;
    tracker.Down(1, {10, 10});
    tracker.Down(2, {50, 10});
    tracker.Commit(state, 0.1);
    ASSERT_EQ(state.touchCount(), 2);
    EXPECT_EQ(state.GetTouch(0).deltaTime, state.GetTouch(1).deltaTime);
    // Cancelled touches are still listed for one frame, so that readers can see the cancel, and
    // are gone in the next.
    tracker.CancelAll();
    tracker.Commit(state, 0.2);
    EXPECT_EQ(Phases(state), (std::vector{TouchPhase::Canceled, TouchPhase::Canceled}));
    tracker.Commit(state, 0.3);
    EXPECT_EQ(state.touchCount(), 0);
}

TEST(TouchTracker, HoldsAsManyFingersAsAPhoneAndIgnoresTheRestUntilOneLifts) {
    TouchTracker tracker;
    InputState state;
    for (int id = 0; id < 100000; ++id) tracker.Down(id, {10, 10});
    tracker.Commit(state, 0.1);
    EXPECT_EQ(state.touchCount(), static_cast<int>(TouchTracker::kMaxTouches));
    // Re-pressing a live finger over and over stays bounded too.
    for (int i = 0; i < 100000; ++i) tracker.Down(0, {20, 20});
    tracker.Commit(state, 0.2);
    // This is an upper bound, not an exact count: it leaves room for two entries per held finger
    // in the frame of the re-presses.
    EXPECT_LE(state.touchCount(), static_cast<int>(2 * TouchTracker::kMaxTouches));
    tracker.Commit(state, 0.3);
    // One lifts: a new finger is taken again.
    tracker.Up(1, {10, 10});
    // The lift gets a frame of its own before the new finger lands, so its place is free by then.
    tracker.Commit(state, 0.4);
    tracker.Down(500000, {30, 30});
    tracker.Commit(state, 0.5);
    bool seen = false;
    // Found by id and phase, not by index, since the other held fingers are still in the list.
    for (const Touch& t : state.touches()) seen = seen || (t.fingerId == 500000 && t.phase == TouchPhase::Began);
    EXPECT_TRUE(seen);
}
