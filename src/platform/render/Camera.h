#pragma once

#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

// A perspective camera in the game's world: x right, y up, z away from the player. At identity
// rotation it looks along +z with +y up; rotation is its world rotation, as a scene object's.
struct Camera {
    glm::vec3 position{0.0f, 0.0f, -10.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Vertical field of view.
    float fieldOfViewDegrees = 60.0f;
    float nearPlane = 0.1f;
    float farPlane = 300.0f;

    static Camera LookingAt(const glm::vec3& position, const glm::vec3& target, float fieldOfViewDegrees = 60.0f);

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;

    // World to OpenGL eye space. The world has x right, y up and z forward, so the view mirrors z;
    // meshes wound counter-clockwise in world terms then appear clockwise on screen.
    glm::mat4 View() const;
    glm::mat4 Projection(float aspect) const;

    // Where a world point appears on the reference canvas (540 x 960, y down); empty when the
    // point is behind the camera.
    std::optional<glm::vec2> WorldToReference(const glm::vec3& world) const;
};

}  // namespace platform
