#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/FixedStepSystem.h"
#include "platform/Object.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

class Collider;
class Engine;
class GameObject;
class Rigidbody;

// Runs the physics of the scene objects in the engine's fixed steps. Each step, in this order: it brings the
// bodies up to date with their components (colliders, layers, kinematic poses from world transforms, so a
// kinematic child follows its parent's motion; a moved dynamic object is teleported), steps the world once,
// writes dynamic poses back into the transforms, then delivers the step's events: OnCollisionEnter to every
// component on both bodies' objects (first body first), then OnTriggerEnter, with the trigger collider, to the
// components of each object that entered one. Only enabled components of active objects that are not marked
// for destruction are told.
//
// Bodies leave the simulation when their component is disabled or deleted, so an object destroyed in a frame is
// out of the world by the end of that frame.
class PhysicsSystem final : public FixedStepSystem {
public:
    // Registers with `engine` for its fixed steps when one is given, taking in the rigid bodies and colliders
    // already enabled in its scenes; the engine must outlive the system.
    explicit PhysicsSystem(Engine* engine = nullptr, PhysicsLayers layers = PhysicsLayers());
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The most recently made system still alive, or null.
    static PhysicsSystem* Current();
    // The layer with that name, -1 when there is none or no system.
    static int NameToLayer(std::string_view name);

    PhysicsWorld& World() { return _world; }
    void FixedStep(float fixedDeltaTime) override;

private:
    friend class Collider;
    friend class Rigidbody;

    struct Binding {
        Ref<GameObject> object;
        // Empty for colliders with no rigid body: a still body that follows its object.
        Ref<Rigidbody> rigidbody;
        BodyId body;
        std::vector<Ref<Collider>> colliders;
        std::vector<ShapeDescription> shapes;
        bool shapesChanged = true;
        // The object's transform version after the pose was last pushed or written.
        std::uint64_t poseVersion = 0;
        Pose lastPose;
    };
    struct ColliderEntry {
        Ref<Collider> collider;
        std::uint64_t owner = 0;
        std::uint64_t transformVersion = 0;
    };

    void Register(Rigidbody& rigidbody);
    void Unregister(Rigidbody& rigidbody);
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void ColliderChanged(const Collider& collider);
    Ref<Rigidbody> RigidbodyOf(const Collider& collider) const;

    // The key of the object whose body the collider belongs to.
    std::uint64_t OwnerOf(const Collider& collider) const;
    void CheckOwners();
    void Reassign();
    void RemoveBinding(std::uint64_t key);
    void UpdateShapes(Binding& binding);
    void PushPoses();
    void PullPoses();
    void Deliver();
    int ValidLayer(int layer) const;
    Binding* BindingOf(BodyId body);

    Engine* _engine = nullptr;
    PhysicsSystem* _previous = nullptr;
    PhysicsWorld _world;
    std::unordered_map<std::uint64_t, Binding> _bindings;
    std::unordered_map<BodyId, std::uint64_t> _bindingOfBody;
    std::vector<ColliderEntry> _colliders;
    bool _assignmentsChanged = false;
};

}  // namespace platform
