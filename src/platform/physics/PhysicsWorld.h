#pragma once

#include "platform/physics/BodyDescription.h"
#include "platform/physics/BodyId.h"
#include "platform/physics/PhysicsEvents.h"
#include "platform/physics/PhysicsLayers.h"

#include <memory>
#include <vector>

namespace platform {

// A rigid-body world on Bullet that knows nothing of scene objects. The caller drives it one step at a time and
// reads the contact and trigger events of that step after Step returns; nothing is called back from inside the
// simulation, so the world may be changed freely between steps.
//
// Operations on a stale or null BodyId throw std::invalid_argument, except RemoveBody and IsAlive.
class PhysicsWorld {
public:
    // The step the game runs at. Force and Acceleration modes act for this long.
    static constexpr float FixedStep = 1.0f / 60.0f;

    explicit PhysicsWorld(PhysicsLayers layers = PhysicsLayers());
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const PhysicsLayers& Layers() const;
    // Changes the matrix; bodies already in the world follow from the next step.
    void SetLayerCollision(int first, int second, LayerCollision collision);

    void SetGravity(glm::vec3 gravity);
    glm::vec3 Gravity() const;

    // Throws std::invalid_argument for a non-positive mass, a negative drag, an unknown layer or a shape with a
    // non-positive size.
    BodyId CreateBody(const BodyDescription& description);
    // Takes the body out of the world at once; its id turns stale. Does nothing for a stale id.
    void RemoveBody(BodyId body);
    bool IsAlive(BodyId body) const;
    int BodyCount() const;

    Pose GetPose(BodyId body) const;
    // A kinematic body moves to the pose during the next step and Bullet derives its velocity from the move;
    // a dynamic body is teleported and keeps its velocity.
    void SetPose(BodyId body, const Pose& pose);

    BodyMotion GetMotion(BodyId body) const;
    // Switching zeroes the velocities, like a body taken in hand or let go.
    void SetMotion(BodyId body, BodyMotion motion);

    float GetMass(BodyId body) const;
    void SetMass(BodyId body, float mass);
    void SetDrag(BodyId body, float linearDrag, float angularDrag);
    void SetGravityMode(BodyId body, GravityMode gravity);

    int GetLayer(BodyId body) const;
    // Takes effect in the next step.
    void SetLayer(BodyId body, int layer);

    // A family no body has yet, never 0. Two bodies of one family are never tested against each other.
    int NewFamily();
    int GetFamily(BodyId body) const;
    // Takes effect in the next step; 0 leaves the body in no family.
    void SetFamily(BodyId body, int family);

    const std::vector<ShapeDescription>& GetShapes(BodyId body) const;
    void SetShapes(BodyId body, std::vector<ShapeDescription> shapes);
    void SetShapeRole(BodyId body, int shapeIndex, ShapeRole role);

    // Velocities of a kinematic body are read-only: setting them does nothing.
    glm::vec3 GetVelocity(BodyId body) const;
    void SetVelocity(BodyId body, glm::vec3 velocity);
    glm::vec3 GetAngularVelocity(BodyId body) const;
    void SetAngularVelocity(BodyId body, glm::vec3 velocity);

    // Forces act on the centre of mass at once (a Force is an impulse of force * FixedStep); a kinematic body
    // ignores them.
    void AddForce(BodyId body, glm::vec3 force, ForceMode mode);
    // The magnitude falls off linearly from `force` at the centre to zero at `radius`, measured to the body's
    // centre of mass; a radius of 0 gives the full force at any distance. The push points away from the centre
    // lowered by `upwardsModifier`, which changes the direction only.
    void AddExplosionForce(BodyId body, float force, glm::vec3 center, float radius, float upwardsModifier,
                           ForceMode mode);

    // Runs exactly one simulation step of dt seconds; a dt of 0 or less only clears the events.
    void Step(float dt);
    // The events of the last step, valid until the next Step. Ids in them may have turned stale since.
    const std::vector<ContactEvent>& Contacts() const;
    const std::vector<TriggerEvent>& TriggerEntries() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform
