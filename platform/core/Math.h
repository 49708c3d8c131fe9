// Math vocabulary of the game: vectors, rotations, colours, rectangles.
//
// World conventions: left-handed, y up. A camera looking along +z sees +x on its
// right and +y above. Rotations are quaternions; Euler angles are degrees applied
// in the order z, then x, then y (roll, pitch, yaw), so (0, 180, 0) turns an
// object to face -z.
#pragma once

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace td {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

// RGBA colour with channels in 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    // From 8-bit channels, alpha 1.
    static constexpr Color FromBytes(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }

    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    friend bool operator==(const Color&, const Color&) = default;
};

// Squared distance of all four channels; colours closer than 1e-10 count as equal.
inline float ColorDistanceSquared(const Color& x, const Color& y) {
    float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
    return dr * dr + dg * dg + db * db + da * da;
}

inline Color Lerp(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Axis-aligned rectangle; for viewports in 0..1 screen fractions, for UI in pixels.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// A float's bits, for keys and exact comparisons (-0 and 0 differ; the web build's
// library has no std::bit_cast).
inline uint32_t FloatBits(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Normalised vector, or zero when the length is at most 1e-5.
inline Vec3 NormalizedOrZero(Vec3 v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0);
}
inline Vec2 NormalizedOrZero(Vec2 v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec2(0);
}

// Euler angles (degrees, z then x then y) to a rotation, and back.
Quat EulerToQuat(Vec3 degrees);
Vec3 QuatToEuler(Quat q);

}  // namespace td
