// Raw pointer events become per-frame touches with the five phases.
#include "platform/input/Input.h"

#include <gtest/gtest.h>

using namespace td;

namespace {
std::vector<TouchPhase> Phases(const InputState& s) {
    std::vector<TouchPhase> out;
    for (auto& t : s.touches()) out.push_back(t.phase);
    return out;
}
}  // namespace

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
    tracker.CancelAll();
    tracker.Commit(state, 0.2);
    EXPECT_EQ(Phases(state), (std::vector{TouchPhase::Canceled, TouchPhase::Canceled}));
    tracker.Commit(state, 0.3);
    EXPECT_EQ(state.touchCount(), 0);
}
