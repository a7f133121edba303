/*
 * Builds a camera's rotation from a target and maps world points to the canvas. WorldToReference
 * chains View and Projection, then turns the result into canvas units.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ReferenceLayout.h"

namespace platform {

Camera Camera::LookingAt(const glm::vec3& position, const glm::vec3& target, float fieldOfViewDegrees) {
    Camera camera;
    camera.position = position;
    camera.fieldOfViewDegrees = fieldOfViewDegrees;
    // target must differ from position, as normalize divides by their distance.
    const glm::vec3 forward = glm::normalize(target - position);
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Within about 2.6 degrees of vertical the cross product with up nears zero and gives no
    // usable right vector.
    if (std::abs(glm::dot(forward, up)) > 0.999f) {
        up = glm::vec3(0.0f, 0.0f, 1.0f);  // Looking straight up or down.
    }
    const glm::vec3 right = glm::normalize(glm::cross(up, forward));
    camera.rotation = glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward));
    return camera;
}

glm::vec3 Camera::Forward() const { return rotation * glm::vec3(0, 0, 1); }
glm::vec3 Camera::Right() const { return rotation * glm::vec3(1, 0, 0); }
glm::vec3 Camera::Up() const { return rotation * glm::vec3(0, 1, 0); }

glm::mat4 Camera::View() const {
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    // The mirror applies after the inverse: from z = -10 the world origin lies at +10, then -10,
    // which OpenGL takes as in front.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::Projection(float aspect) const {
    return glm::perspective(glm::radians(fieldOfViewDegrees), aspect, nearPlane, farPlane);
}

std::optional<glm::vec2> Camera::WorldToReference(const glm::vec3& world) const {
    const float aspect = ReferenceLayout::ReferenceWidth / ReferenceLayout::ReferenceHeight;
    const glm::vec4 clip = Projection(aspect) * View() * glm::vec4(world, 1.0f);
    // w is the distance along the view direction, so this also prevents dividing by zero. Points
    // off the canvas still get coordinates.
    if (clip.w <= 1e-6f) {
        return std::nullopt;
    }
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::vec2((ndc.x * 0.5f + 0.5f) * ReferenceLayout::ReferenceWidth,
                     (0.5f - ndc.y * 0.5f) * ReferenceLayout::ReferenceHeight);
}

}  // namespace platform
