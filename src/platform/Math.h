#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// Euler angles are in degrees and compose as yaw (y) * pitch (x) * roll (z): roll is applied
// first, which is the convention designers expect from common engines.
Quat EulerToQuat(const Vec3& eulerDegrees);

// The inverse of EulerToQuat, each angle in [0, 360).
Vec3 QuatToEuler(const Quat& rotation);

// An angle wrapped into [0, 360).
float Wrap360(float degrees);

}  // namespace platform
