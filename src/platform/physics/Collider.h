#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/physics/BodyDescription.h"

namespace platform {

class Rigidbody;

// Base of the collider shapes. A collider belongs to the nearest Rigidbody on its object or above it; one with
// none is a still body of its own that follows its object. A trigger reports bodies entering it and stops none.
// Sizes are in the object's local units and follow its scale.
class Collider : public Component {
public:
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger);
    Vec3 Center() const { return _center; }
    void SetCenter(const Vec3& center);
    // The rigid body this collider is part of, empty for a still collider or one not in the simulation.
    Ref<Rigidbody> AttachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

    // The shape in the collider object's space, before scale.
    virtual ShapeDescription LocalShape() const = 0;

protected:
    Collider() = default;
    Collider(const Collider& other) : Component(other), _isTrigger(other._isTrigger), _center(other._center) {}
    // Tells the simulation the shape changed.
    void Changed();

private:
    bool _isTrigger = false;
    Vec3 _center{0, 0, 0};
};

}  // namespace platform
