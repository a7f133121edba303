#pragma once

#include "platform/physics/Collider.h"

namespace platform {

enum class Axis { X, Y, Z };

class CapsuleCollider : public Cloneable<CapsuleCollider, Collider> {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    // End to end, caps included.
    float Height() const { return _height; }
    void SetHeight(float height);
    // The local axis the capsule lies along.
    Axis Direction() const { return _direction; }
    void SetDirection(Axis direction);
    ShapeDescription LocalShape() const override;

private:
    float _radius = 0.5f;
    float _height = 2;
    Axis _direction = Axis::Y;
};

}  // namespace platform
