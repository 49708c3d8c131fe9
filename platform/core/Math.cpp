#include "platform/core/Math.h"

namespace td {

Quat EulerToQuat(Vec3 degrees) {
    Vec3 r = glm::radians(degrees);
    Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    // z first, then x, then y.
    return qy * qx * qz;
}

Vec3 QuatToEuler(Quat q) {
    Mat3 m = glm::mat3_cast(glm::normalize(q));
    // r(i, j) is row i, column j of R = Ry * Rx * Rz.
    auto r = [&](int i, int j) { return m[j][i]; };
    float x, y, z;
    float s = std::clamp(-r(1, 2), -1.0f, 1.0f);
    if (std::abs(s) > 0.99999f) {
        x = std::asin(s);
        z = 0;
        y = std::atan2(-r(2, 0), r(0, 0));
    } else {
        x = std::asin(s);
        y = std::atan2(r(0, 2), r(2, 2));
        z = std::atan2(r(1, 0), r(1, 1));
    }
    Vec3 d = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        while (d[i] < 0) d[i] += 360;
        while (d[i] >= 360) d[i] -= 360;
        if (d[i] > 359.9995f) d[i] = 0;
    }
    return d;
}

}  // namespace td
