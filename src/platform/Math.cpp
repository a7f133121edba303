#include "platform/Math.h"

#include <cmath>

namespace platform {

Quat EulerToQuat(const Vec3& eulerDegrees) {
    const Vec3 r = glm::radians(eulerDegrees);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    return wrapped;
}

Vec3 QuatToEuler(const Quat& rotation) {
    // For R = Ry * Rx * Rz: R12 = -sin x, R02/R22 give y, R10/R11 give z (row, column).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto at = [&](int row, int column) { return m[column][row]; };
    const float sinX = glm::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y;
    float z;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    Vec3 degrees = glm::degrees(Vec3(x, y, z));
    // Snap values that are a rounding error away from a whole turn.
    for (int i = 0; i < 3; ++i) {
        degrees[i] = Wrap360(degrees[i]);
        if (degrees[i] > 359.9995f) degrees[i] = 0;
    }
    return degrees;
}

}  // namespace platform
