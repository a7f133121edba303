/*
 * Keeps the physics settings of a scene component and mirrors them into a body of the simulation
 * while one exists. Enabling and disabling the component registers and unregisters it with the
 * current PhysicsSystem, and Describe turns the stored fields into a BodyDescription. Setters for
 * settings store the value first and then pass it to the world if InWorld holds, so a change made
 * without a live body is kept. Velocities and forces are not stored here: they go straight to the
 * world or are dropped.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <stdexcept>

#include "platform/physics/PhysicsSystem.h"

namespace platform {

// The body id is left out of the list, so it starts at its default instead of naming the source's
// body. A new setting must be added here by hand, or copies silently get its default.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Cloneable<Rigidbody>(other),
      _isKinematic(other._isKinematic),
      _mass(other._mass),
      _drag(other._drag),
      _angularDrag(other._angularDrag),
      _useGravity(other._useGravity),
      _detection(other._detection),
      _family(other._family) {}

Rigidbody::~Rigidbody() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Unregister(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Register(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Unregister(*this);
}

// The stored id may be null or stale; IsAlive accepts such ids, whereas most other world calls
// throw. A true result also means Current() is not null, which callers rely on when they
// dereference it unchecked.
bool Rigidbody::InWorld() const {
    PhysicsSystem* system = PhysicsSystem::Current();
    return system && system->World().IsAlive(_body);
}

BodyDescription Rigidbody::Describe() const {
    BodyDescription description;
    description.motion = _isKinematic ? BodyMotion::Kinematic : BodyMotion::Dynamic;
    description.mass = _mass;
    description.linearDrag = _drag;
    description.angularDrag = _angularDrag;
    description.gravity = _useGravity ? GravityMode::On : GravityMode::Off;
    description.detection = _detection;
    description.family = _family;
    return description;
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    _isKinematic = isKinematic;
    if (InWorld())
        PhysicsSystem::Current()->World().SetMotion(_body, isKinematic ? BodyMotion::Kinematic : BodyMotion::Dynamic);
}

void Rigidbody::SetMass(float mass) {
    // The finite test is needed because NaN <= 0 is false. Throwing before the assignment keeps
    // the old mass.
    if (!std::isfinite(mass) || mass <= 0) throw std::invalid_argument("rigid body mass must be positive");
    _mass = mass;
    if (InWorld()) PhysicsSystem::Current()->World().SetMass(_body, mass);
}

void Rigidbody::SetDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) throw std::invalid_argument("rigid body drag must not be negative");
    _drag = drag;
    // The world takes both drags in one call, so the stored angular drag is passed along
    // unchanged.
    if (InWorld()) PhysicsSystem::Current()->World().SetDrag(_body, _drag, _angularDrag);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    if (!std::isfinite(angularDrag) || angularDrag < 0)
        throw std::invalid_argument("rigid body drag must not be negative");
    _angularDrag = angularDrag;
    if (InWorld()) PhysicsSystem::Current()->World().SetDrag(_body, _drag, _angularDrag);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    if (InWorld())
        PhysicsSystem::Current()->World().SetGravityMode(_body, useGravity ? GravityMode::On : GravityMode::Off);
}

void Rigidbody::SetFamily(int family) {
    _family = family;
    if (InWorld()) PhysicsSystem::Current()->World().SetFamily(_body, family);
}

void Rigidbody::SetDetection(CollisionDetection detection) {
    // Stored before the re-add, so that Describe already returns the new value.
    _detection = detection;
    // The world takes the detection at creation; a re-add picks the new one up.
    if (InWorld()) {
        PhysicsSystem& system = *PhysicsSystem::Current();
        system.Unregister(*this);
        system.Register(*this);
    }
}

Vec3 Rigidbody::Velocity() const {
    return InWorld() ? PhysicsSystem::Current()->World().GetVelocity(_body) : Vec3(0, 0, 0);
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
    if (InWorld()) PhysicsSystem::Current()->World().SetVelocity(_body, velocity);
}

Vec3 Rigidbody::AngularVelocity() const {
    return InWorld() ? PhysicsSystem::Current()->World().GetAngularVelocity(_body) : Vec3(0, 0, 0);
}

void Rigidbody::SetAngularVelocity(const Vec3& velocity) {
    if (InWorld()) PhysicsSystem::Current()->World().SetAngularVelocity(_body, velocity);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (InWorld()) PhysicsSystem::Current()->World().AddForce(_body, force, mode);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (InWorld())
        PhysicsSystem::Current()->World().AddExplosionForce(_body, force, center, radius, upwardsModifier, mode);
}

}  // namespace platform
