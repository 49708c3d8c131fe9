// A curve of keys (time, value, slopes in and out) evaluated by cubic Hermite
// segments between keys and held flat before the first and after the last; it
// eases scales and fades set in the scene. An empty curve reads 0 everywhere.
#pragma once

#include <vector>

namespace td {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key, value per second
    float outTangent = 0;  // slope leaving it
};

class AnimationCurve {
public:
    std::vector<CurveKey> keys;  // in ascending time

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> k) : keys(std::move(k)) {}

    float Evaluate(float time) const;

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1), starting and ending with no slope.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
};

}  // namespace td
