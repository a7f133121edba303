/*
 * Turns a radius and the collider's centre into a sphere shape, calling Changed after each new
 * radius.
 */
#include "platform/physics/SphereCollider.h"

namespace platform {

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    Changed();
}

ShapeDescription SphereCollider::LocalShape() const { return ShapeDescription::Sphere(_radius, Center()); }

}  // namespace platform
