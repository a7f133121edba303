#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/physics/BodyDescription.h"
#include "platform/physics/BodyId.h"

namespace platform {

// A body the physics moves (dynamic) or that follows its transform (kinematic). Its colliders are those on its
// object and on descendants up to the next Rigidbody. Changes reach the simulation at once while the component
// is enabled in an active object and a PhysicsSystem exists; otherwise they are kept for when it is.
class Rigidbody : public Cloneable<Rigidbody> {
public:
    Rigidbody() = default;
    // A copy has the settings but no body of its own yet, and starts at rest.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    bool IsKinematic() const { return _isKinematic; }
    // Switching zeroes the velocity.
    void SetIsKinematic(bool isKinematic);
    float Mass() const { return _mass; }
    // Throws std::invalid_argument unless positive.
    void SetMass(float mass);
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float angularDrag);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    CollisionDetection Detection() const { return _detection; }
    void SetDetection(CollisionDetection detection);
    // Bodies of one family other than 0 never meet (PhysicsWorld::NewFamily gives a fresh one).
    int Family() const { return _family; }
    void SetFamily(int family);

    // Zero while the body is not in the simulation. A kinematic body's velocity is derived from its motion and
    // cannot be set.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);

    // Ignored by a kinematic body or one not in the simulation.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // See PhysicsWorld::AddExplosionForce: linear falloff to zero at `radius`, measured to the centre of mass;
    // the upwards modifier lowers the centre for the direction only.
    void AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

    // The body in the simulation, null while there is none.
    BodyId Body() const { return _body; }

private:
    friend class PhysicsSystem;
    BodyDescription Describe() const;
    bool InWorld() const;

    bool _isKinematic = false;
    float _mass = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    CollisionDetection _detection = CollisionDetection::Automatic;
    int _family = 0;
    BodyId _body;
};

}  // namespace platform
