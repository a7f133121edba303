/*
 * A collider whose LocalShape is a sphere, with radius 0.5 until SetRadius is called.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Cloneable<SphereCollider, Collider> {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    ShapeDescription LocalShape() const override;

private:
    float _radius = 0.5f;
};

}  // namespace platform
