/*
 * Gives a collider the form of a box, a unit cube until SetSize is called.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
    // Full edge lengths.
    Vec3 Size() const { return _size; }
    void SetSize(const Vec3& size);
    ShapeDescription LocalShape() const override;

private:
    Vec3 _size{1, 1, 1};
};

}  // namespace platform
