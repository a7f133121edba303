#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace platform {

enum class BodyMotion { Dynamic, Kinematic };
enum class ShapeKind { Box, Sphere, Capsule, Cylinder };
enum class ShapeRole { Solid, Trigger };
enum class GravityMode { On, Off };
// How a fast dynamic body is kept from passing through what lies in its way. A long thin body (one convex shape
// at its origin, more than twice as long as it is thick) under Automatic or Continuous sweeps its own shape
// along each step's motion: it stops at the surface it strikes, reports the contact in that step and sees every
// trigger it crosses. Continuous also gives any other body Bullet's sweep of a sphere at its centre, which costs
// two broadphase sweeps a step; Automatic leaves compact bodies such as debris discrete.
enum class CollisionDetection { Discrete, Automatic, Continuous };

// How a force or explosion acts. Force and Acceleration act for one fixed step; VelocityChange and
// Acceleration ignore the body's mass.
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// One collision shape of a body, placed in the body's space. Sizes are in world units: a box takes its full
// edge lengths, capsules and cylinders stand along their local y axis, and a capsule's height includes its caps.
struct ShapeDescription {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 size{1.0f};
    float radius = 0.5f;
    float height = 2.0f;
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    ShapeRole role = ShapeRole::Solid;

    friend bool operator==(const ShapeDescription&, const ShapeDescription&) = default;

    static ShapeDescription Box(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f), ShapeRole role = ShapeRole::Solid);
    static ShapeDescription Sphere(float radius, glm::vec3 center = glm::vec3(0.0f), ShapeRole role = ShapeRole::Solid);
    static ShapeDescription Capsule(float radius, float height, glm::vec3 center = glm::vec3(0.0f),
                                    ShapeRole role = ShapeRole::Solid);
    static ShapeDescription Cylinder(float radius, float height, glm::vec3 center = glm::vec3(0.0f),
                                     ShapeRole role = ShapeRole::Solid);
};

struct BodyDescription {
    Pose pose;
    BodyMotion motion = BodyMotion::Dynamic;
    float mass = 1.0f;
    // Drag slows a body by the factor 1 / (1 + drag * dt) each step.
    float linearDrag = 0.0f;
    float angularDrag = 0.05f;
    GravityMode gravity = GravityMode::On;
    CollisionDetection detection = CollisionDetection::Automatic;
    int layer = 0;
    // Bodies of one family other than 0 never meet (the pieces of one break flying apart); see
    // PhysicsWorld::NewFamily.
    int family = 0;
    std::vector<ShapeDescription> shapes;
};

}  // namespace platform
