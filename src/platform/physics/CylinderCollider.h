#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// A cylinder standing along the local y axis.
class CylinderCollider : public Cloneable<CylinderCollider, Collider> {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    ShapeDescription LocalShape() const override;

private:
    float _radius = 0.5f;
    float _height = 2;
};

}  // namespace platform
