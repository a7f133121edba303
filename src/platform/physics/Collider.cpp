/*
 * Keeps the physics system informed as a collider is enabled, changed, disabled and destroyed.
 * Each call looks up the current system afresh and does nothing when there is none, so a collider
 * can be edited before a system exists or outlive it.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

// The derived part is already destroyed here, so Unregister must not call LocalShape on this
// object.
Collider::~Collider() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Unregister(*this);
}

void Collider::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Register(*this);
}

void Collider::OnDisable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Unregister(*this);
}

void Collider::SetIsTrigger(bool isTrigger) {
    _isTrigger = isTrigger;
    Changed();
}

void Collider::SetCenter(const Vec3& center) {
    _center = center;
    Changed();
}

void Collider::Changed() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->ColliderChanged(*this);
}

Ref<Rigidbody> Collider::AttachedRigidbody() const {
    PhysicsSystem* system = PhysicsSystem::Current();
    return system ? system->RigidbodyOf(*this) : Ref<Rigidbody>();
}

}  // namespace platform
