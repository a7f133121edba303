/*
 * Builds each kind of shape from a default description, setting just the fields that kind uses.
 * Rotation stays at identity, so a caller that wants the shape turned sets it afterwards. Unused
 * fields keep their defaults, which matters because equality compares them too: two spheres with
 * the same radius, center and role are equal.
 */
#include "platform/physics/BodyDescription.h"

namespace platform {

ShapeDescription ShapeDescription::Box(glm::vec3 size, glm::vec3 center, ShapeRole role) {
    ShapeDescription shape;
    shape.kind = ShapeKind::Box;
    shape.size = size;
    shape.center = center;
    shape.role = role;
    return shape;
}

ShapeDescription ShapeDescription::Sphere(float radius, glm::vec3 center, ShapeRole role) {
    ShapeDescription shape;
    shape.kind = ShapeKind::Sphere;
    shape.radius = radius;
    shape.center = center;
    shape.role = role;
    return shape;
}

ShapeDescription ShapeDescription::Capsule(float radius, float height, glm::vec3 center, ShapeRole role) {
    ShapeDescription shape;
    shape.kind = ShapeKind::Capsule;
    shape.radius = radius;
    // Measured over the caps: radius 0.5 with height 2 leaves a straight part of length 1.
    shape.height = height;
    shape.center = center;
    shape.role = role;
    return shape;
}

ShapeDescription ShapeDescription::Cylinder(float radius, float height, glm::vec3 center, ShapeRole role) {
    ShapeDescription shape;
    shape.kind = ShapeKind::Cylinder;
    shape.radius = radius;
    shape.height = height;
    shape.center = center;
    shape.role = role;
    return shape;
}

}  // namespace platform
