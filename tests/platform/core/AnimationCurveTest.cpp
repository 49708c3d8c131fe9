// Animation curves: flat outside their keys, straight lines, eased ends and slopes.
#include "platform/core/AnimationCurve.h"

#include <gtest/gtest.h>

using namespace td;

TEST(AnimationCurve, EvaluatesBetweenAndBeyondItsKeys) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 1, 1, 3);
    const AnimationCurve overshoot({{0, 0, 0, 2}, {0.7f, 1.1f, 0, 0}, {1, 1, 0, 0}});
    struct Case {
        const AnimationCurve* curve;
        float t, value;
    };
    const Case cases[] = {
        {&line, -1, 0}, {&line, 0.5f, 1}, {&line, 1.5f, 3}, {&line, 3, 4},
        // Smoothstep between the ends: a quarter in, 0.15625 of the way.
        {&ease, 0.25f, 1 + 2 * 0.15625f}, {&ease, 0.5f, 2}, {&ease, 2, 3},
        {&overshoot, 0.7f, 1.1f}, {&overshoot, 1.5f, 1},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.value, 1e-5) << c.t;
    // Rises past its last value before settling.
    EXPECT_GT(overshoot.Evaluate(0.8f), 1);
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
}
