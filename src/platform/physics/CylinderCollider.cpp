/*
 * Stores a cylinder's dimensions and calls Changed after each edit, so that the shape built by
 * LocalShape is refreshed.
 */
#include "platform/physics/CylinderCollider.h"

namespace platform {

void CylinderCollider::SetRadius(float radius) {
    _radius = radius;
    Changed();
}

void CylinderCollider::SetHeight(float height) {
    _height = height;
    Changed();
}

ShapeDescription CylinderCollider::LocalShape() const { return ShapeDescription::Cylinder(_radius, _height, Center()); }

}  // namespace platform
