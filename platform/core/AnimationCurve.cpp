/*
 * Finds the pair of keys around a time and blends their values and slopes; the two factories build
 * two-key curves for that evaluation.
 */
#include "platform/core/AnimationCurve.h"

#include <cstddef>

namespace td {

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The returns above leave t strictly between the first and last key, so the scan stops inside
    // the list and a single key never gets here.
    std::size_t i = 1;
    while (keys[i].time < t) ++i;
    const CurveKey& a = keys[i - 1];
    const CurveKey& b = keys[i];
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    float u = (t - a.time) / span, u2 = u * u, u3 = u2 * u;
    // Hermite basis; the slopes are per second, so they scale with the segment's length.
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * span * a.outTangent + (-2 * u3 + 3 * u2) * b.value +
           (u3 - u2) * span * b.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope becomes 0.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // From 0 to 1 this reads 0.15625 a quarter of the way along and 0.5 halfway.
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

}  // namespace td
