/*
 * Describes a capsule by radius, height and axis, storing each new value before announcing the
 * change so that LocalShape already reflects it.
 */
#include "platform/physics/CapsuleCollider.h"

namespace platform {

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    Changed();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    Changed();
}

void CapsuleCollider::SetDirection(Axis direction) {
    _direction = direction;
    Changed();
}

ShapeDescription CapsuleCollider::LocalShape() const {
    ShapeDescription shape = ShapeDescription::Capsule(_radius, _height, Center());
    // Shapes stand along y; turn them onto the chosen axis.
    if (_direction == Axis::X) shape.rotation = glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1));
    // A quarter turn about x carries y onto z. The one about z carries y onto -x, which serves as
    // well because both ends are alike.
    if (_direction == Axis::Z) shape.rotation = glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0));
    return shape;
}

}  // namespace platform
