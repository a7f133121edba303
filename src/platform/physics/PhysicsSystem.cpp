/*
 * Mirrors scene objects into a PhysicsWorld and carries the results back. A rigid body gets its
 * world body as soon as it registers, while colliders are merely listed; FixedStep later groups
 * them under the nearest rigid body up the hierarchy, or gives them a still kinematic body of
 * their own. The tables _bindings and _bindingOfBody lead from object to body and back, and have
 * to change together. Transform versions kept in the bindings tell a move made by the game from
 * one written by the simulation. Collider changes raise flags, which the next FixedStep settles
 * before it steps the world.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {

// The physics of the game running on this thread, or null.
PhysicsSystem* CurrentPhysics() {
    // Without an active context the answer is null, which lets NameToLayer return -1 instead of
    // failing.
    const GameContext* context = GameContext::Active();
    return context ? context->physics : nullptr;
}

Pose PoseOf(const GameObject& object) { return Pose{object.Position(), object.Rotation()}; }

// Sizes below this would be refused by the world; a collider scaled to nothing keeps a sliver of a shape.
constexpr float SmallestSize = 1e-4f;

// A length of 0.5 at scale 0 gives 1e-4 rather than 0, which CheckShape in the world would reject
// by throwing.
float ScaledLength(float length, float scale) { return std::max(SmallestSize, length * scale); }

// Places a collider's shape in its body's space and applies the collider object's scale.
ShapeDescription InBodySpace(const Collider& collider, const Pose& bodyPose) {
    // Sizes and offsets must come out fully scaled here, because a Pose holds just position and
    // rotation and the world knows no scale.
    ShapeDescription shape = collider.LocalShape();
    shape.role = collider.IsTrigger() ? ShapeRole::Trigger : ShapeRole::Solid;
    const GameObject& object = collider.Owner();
    // Mirrored objects have negative scales; the absolute value keeps sizes positive.
    Vec3 scale = glm::abs(object.LossyScale());
    // The direction of the shape's own Y axis among the object's axes, without sign. A capsule
    // turned to lie along X gives about (1, 0, 0).
    Vec3 axis = glm::abs(shape.rotation * Vec3(0, 1, 0));
    switch (shape.kind) {
        case ShapeKind::Box: shape.size = glm::max(Vec3(SmallestSize), glm::abs(shape.size) * scale); break;
        // A sphere stays a sphere under uneven scale by taking the largest factor: radius 0.5 at
        // scale (1, 3, 2) becomes 1.5.
        case ShapeKind::Sphere: shape.radius = ScaledLength(shape.radius, std::max({scale.x, scale.y, scale.z})); break;
        case ShapeKind::Capsule:
        case ShapeKind::Cylinder: {
            // The radius follows the larger scale across the shape's axis, the height the scale along it.
            float along = glm::dot(axis, scale);
            // For a capsule along X with scale (2, 3, 1), the axis components below 0.5 are Y and
            // Z, so across is 3 and along is 2. Radius 0.5 becomes 1.5 and height 2 becomes 4.
            float across = 0;
            for (int index = 0; index < 3; ++index)
                if (axis[index] < 0.5f) across = std::max(across, scale[index]);
            shape.radius = ScaledLength(shape.radius, across);
            shape.height = ScaledLength(shape.height, along);
            break;
        }
    }
    // Goes through world space, so it works however deep the collider sits below the body's
    // object. With an unturned body at (10, 0, 0), a world centre of (12, 1, 0) becomes (2, 1, 0).
    Vec3 world = object.TransformPoint(shape.center);
    Quat toBody = glm::inverse(bodyPose.rotation);
    shape.center = toBody * (world - bodyPose.position);
    shape.rotation = glm::normalize(toBody * object.Rotation() * shape.rotation);
    return shape;
}

// Calls `hook` on every component of the object that may still hear of it. `components` is room for the
// object's list, which handlers may change; one buffer serves every call of a step.
template <class Hook>
void Tell(const Ref<GameObject>& target, const char* where, std::vector<Ref<Component>>& components, Hook&& hook) {
    // The target is resolved now and not when the event was gathered, since an earlier handler may
    // have destroyed or deactivated it.
    GameObject* object = target.Get();
    if (!object || object->IsDestroyed() || !object->ActiveInHierarchy()) return;
    components.clear();
    // Handles are copied first because a hook that adds or removes a component would invalidate a
    // loop over Components() itself.
    for (const auto& component : object->Components()) components.emplace_back(component.get());
    for (const Ref<Component>& handle : components) {
        Component* component = handle.Get();
        // Checked right before the call, as a hook run earlier in this loop may have destroyed or
        // disabled this component.
        if (!component || component->IsDestroyed() || !component->IsActiveAndEnabled()) continue;
        // With no current engine the hook is called directly, and an exception from it leaves
        // through Deliver and FixedStep.
        if (Engine::HasCurrent())
            Engine::Current().Guard(where, [&] { hook(*component); });
        else
            hook(*component);
    }
}

}  // namespace

// _previous is read before the context is pointed at this system, so that the destructor can put
// the earlier one back.
PhysicsSystem::PhysicsSystem(Engine* engine, PhysicsLayers layers)
    : _engine(engine), _previous(CurrentPhysics()), _world(std::move(layers)) {
    GameContext::Current().physics = this;
    if (!_engine) return;
    _engine->SetPhysics(this);
    // Components enabled before the system existed join now.
    for (Scene* scene : {&_engine->PersistentScene(), &_engine->ActiveScene()}) {
        scene->ForEachObject([&](GameObject& object) {
            for (const auto& component : object.Components()) {
                if (!component->IsActiveAndEnabled()) continue;
                // Bodies and colliders may be met in either order: a collider gets its owner in
                // Reassign, when the rigid bodies found here are already bound.
                if (auto* rigidbody = dynamic_cast<Rigidbody*>(component.get())) Register(*rigidbody);
                if (auto* collider = dynamic_cast<Collider*>(component.get())) Register(*collider);
            }
        });
    }
}

PhysicsSystem::~PhysicsSystem() {
    // A system made later may have taken the engine's slot, or the context's below; each is given
    // up only if it still names this system.
    if (_engine && _engine->Physics() == this) _engine->SetPhysics(nullptr);
    // Rigid bodies may outlive the system, so they must not keep ids into a world that is about to
    // go.
    for (auto& [key, binding] : _bindings)
        if (Rigidbody* rigidbody = binding.rigidbody.Get()) rigidbody->_body = {};
    if (GameContext* context = GameContext::Active(); context && context->physics == this) context->physics = _previous;
}

PhysicsSystem* PhysicsSystem::Current() { return CurrentPhysics(); }

int PhysicsSystem::NameToLayer(std::string_view name) {
    return CurrentPhysics() ? CurrentPhysics()->_world.Layers().IndexOf(name) : -1;
}

// The world throws for a layer it does not know, so with three layers both 3 and -1 fall back to
// 0.
int PhysicsSystem::ValidLayer(int layer) const {
    return layer >= 0 && layer < _world.Layers().Count() ? layer : PhysicsLayers::DefaultLayer;
}

// The body exists once this returns, but colliders join it in the next step, through Reassign and
// UpdateShapes.
void PhysicsSystem::Register(Rigidbody& rigidbody) {
    GameObject& object = rigidbody.Owner();
    std::uint64_t key = object.Id().Key();
    auto existing = _bindings.find(key);
    if (existing != _bindings.end()) {
        // One rigid body per object; a second one stays out of the simulation.
        if (existing->second.rigidbody) return;
        // What remains under this key has no live rigid body, as when colliders alone had a still
        // body. It is dropped, and Reassign hands its colliders to the new binding.
        RemoveBinding(key);
    }
    BodyDescription description = rigidbody.Describe();
    description.pose = PoseOf(object);
    description.layer = ValidLayer(object.Layer());
    Binding binding;
    binding.object = Ref<GameObject>(object);
    binding.rigidbody = Ref<Rigidbody>(rigidbody);
    binding.body = _world.CreateBody(description);
    // Recording the version together with the pose keeps the next PushPoses from taking the
    // creation pose for a move.
    binding.poseVersion = object.TransformVersion();
    binding.lastPose = description.pose;
    rigidbody._body = binding.body;
    _bindingOfBody[binding.body] = key;
    _bindings.emplace(key, std::move(binding));
    _assignmentsChanged = true;
}

// A rigid body that was turned away as the second on its object has no entry in the table, so the
// body of the first is left alone.
void PhysicsSystem::Unregister(Rigidbody& rigidbody) {
    auto found = _bindingOfBody.find(rigidbody._body);
    rigidbody._body = {};
    if (found == _bindingOfBody.end()) return;
    // RemoveBinding takes the key by value, which matters here: it erases the very table entry
    // that found points at.
    RemoveBinding(found->second);
    _assignmentsChanged = true;
}

void PhysicsSystem::Register(Collider& collider) {
    for (const ColliderEntry& entry : _colliders)
        if (entry.collider.Id() == collider.Id()) return;
    // The owner stays 0 until Reassign works it out.
    _colliders.push_back({Ref<Collider>(collider)});
    _assignmentsChanged = true;
}

void PhysicsSystem::Unregister(Collider& collider) {
    auto found = std::find_if(_colliders.begin(), _colliders.end(),
                              [&](const ColliderEntry& entry) { return entry.collider.Id() == collider.Id(); });
    if (found == _colliders.end()) return;
    _colliders.erase(found);
    _assignmentsChanged = true;
}

// Only raises a flag, so several changes between two steps cost one rebuild. A collider not yet
// bound needs no mark, since a new binding starts with shapesChanged set.
void PhysicsSystem::ColliderChanged(const Collider& collider) {
    for (const ColliderEntry& entry : _colliders) {
        if (entry.collider.Id() != collider.Id()) continue;
        auto binding = _bindings.find(entry.owner);
        if (binding != _bindings.end()) binding->second.shapesChanged = true;
        return;
    }
}

// Answers from the last Reassign: a collider moved to another parent is still reported under its
// old body until the next step.
Ref<Rigidbody> PhysicsSystem::RigidbodyOf(const Collider& collider) const {
    for (const ColliderEntry& entry : _colliders) {
        if (entry.collider.Id() != collider.Id()) continue;
        auto binding = _bindings.find(entry.owner);
        return binding == _bindings.end() ? Ref<Rigidbody>() : binding->second.rigidbody;
    }
    return {};
}

// Climbs from the collider's object to the root and stops at the first live rigid body. Bindings
// made for colliders alone are passed over, so such a parent does not absorb its children's
// colliders.
std::uint64_t PhysicsSystem::OwnerOf(const Collider& collider) const {
    for (const GameObject* object = &collider.Owner(); object; object = object->Parent()) {
        auto binding = _bindings.find(object->Id().Key());
        if (binding != _bindings.end() && binding->second.rigidbody) return binding->first;
    }
    return collider.Owner().Id().Key();
}

void PhysicsSystem::RemoveBinding(std::uint64_t key) {
    auto found = _bindings.find(key);
    if (found == _bindings.end()) return;
    _world.RemoveBody(found->second.body);
    // The reverse entry goes first, because its key is read from the binding erased after it.
    _bindingOfBody.erase(found->second.body);
    _bindings.erase(found);
}

// A collider whose transform changed may have been moved under another body; its body's shapes may have moved.
void PhysicsSystem::CheckOwners() {
    for (ColliderEntry& entry : _colliders) {
        Collider* collider = entry.collider.Get();
        if (!collider) {
            _assignmentsChanged = true;
            continue;
        }
        std::uint64_t version = collider->Owner().TransformVersion();
        // An unchanged version spares the climb through the parents in OwnerOf.
        if (version == entry.transformVersion) continue;
        entry.transformVersion = version;
        std::uint64_t own = collider->Owner().Id().Key();
        auto binding = _bindings.find(entry.owner);
        // On its own body's object nothing about it can have changed but the pose of the whole body.
        if (entry.owner == own && binding != _bindings.end() && binding->second.rigidbody) continue;
        if (OwnerOf(*collider) != entry.owner) {
            _assignmentsChanged = true;
        } else if (binding != _bindings.end() && entry.owner != own) {
            binding->second.shapesChanged = true;
        }
    }
}

// Works in three passes: group the enabled colliders by owner, bring existing bindings in line
// with the groups, then create still bodies for owners that have none.
void PhysicsSystem::Reassign() {
    _assignmentsChanged = false;
    // Dead entries go first, as the loop below uses the resolved pointer without a check.
    std::erase_if(_colliders, [](const ColliderEntry& entry) { return !entry.collider; });
    std::unordered_map<std::uint64_t, std::vector<Ref<Collider>>> groups;
    std::vector<std::uint64_t> stillOwners;
    for (ColliderEntry& entry : _colliders) {
        Collider* collider = entry.collider.Get();
        if (!collider->IsActiveAndEnabled()) continue;
        entry.owner = OwnerOf(*collider);
        entry.transformVersion = collider->Owner().TransformVersion();
        auto& group = groups[entry.owner];
        // OwnerOf returns another object's key only if that object is bound, so an unbound owner
        // is the collider's own object. The test for an empty group lists it once.
        if (group.empty() && !_bindings.contains(entry.owner)) stillOwners.push_back(entry.owner);
        group.push_back(entry.collider);
    }
    for (auto it = _bindings.begin(); it != _bindings.end();) {
        Binding& binding = it->second;
        auto group = groups.find(it->first);
        // A rigid body stays in the world without colliders; a still body without them has no
        // purpose.
        if (!binding.rigidbody && group == groups.end()) {
            std::uint64_t key = it->first;
            // Advanced before the removal, since erasing from an unordered_map invalidates just
            // the iterator of the erased element.
            ++it;
            RemoveBinding(key);
            continue;
        }
        std::vector<Ref<Collider>> colliders = group == groups.end() ? std::vector<Ref<Collider>>() : group->second;
        // Order counts in this comparison: the world reports shapes by index, and Deliver uses
        // that index to look up the collider.
        if (colliders != binding.colliders) {
            binding.colliders = std::move(colliders);
            binding.shapesChanged = true;
        }
        ++it;
    }
    for (std::uint64_t key : stillOwners) {
        const std::vector<Ref<Collider>>& colliders = groups[key];
        GameObject& object = colliders.front()->Owner();
        BodyDescription description;
        description.motion = BodyMotion::Kinematic;
        description.pose = PoseOf(object);
        description.layer = ValidLayer(object.Layer());
        Binding binding;
        binding.object = Ref<GameObject>(object);
        // Created without shapes; the new binding's shapesChanged is set, so UpdateShapes fills
        // them in later in the same step.
        binding.body = _world.CreateBody(description);
        binding.colliders = colliders;
        binding.poseVersion = object.TransformVersion();
        binding.lastPose = description.pose;
        _bindingOfBody[binding.body] = key;
        _bindings.emplace(key, std::move(binding));
    }
}

void PhysicsSystem::UpdateShapes(Binding& binding) {
    binding.shapesChanged = false;
    GameObject* object = binding.object.Get();
    if (!object) return;
    Pose bodyPose = PoseOf(*object);
    std::vector<ShapeDescription> shapes;
    shapes.reserve(binding.colliders.size());
    // Reassign has already dropped dead colliders in this step, so shape i keeps matching
    // colliders[i].
    for (const Ref<Collider>& collider : binding.colliders)
        if (collider) shapes.push_back(InBodySpace(*collider, bodyPose));
    // SetShapes takes the body out of the world and puts it back, so equal shapes are not sent
    // again.
    if (shapes == binding.shapes) return;
    binding.shapes = shapes;
    _world.SetShapes(binding.body, std::move(shapes));
}

void PhysicsSystem::PushPoses() {
    for (auto& [key, binding] : _bindings) {
        GameObject* object = binding.object.Get();
        if (!object) continue;
        int layer = ValidLayer(object->Layer());
        if (_world.GetLayer(binding.body) != layer) _world.SetLayer(binding.body, layer);
        std::uint64_t version = object->TransformVersion();
        if (version == binding.poseVersion) continue;
        // Kinematic bodies follow their transforms; a dynamic one moved by the game is teleported.
        binding.poseVersion = version;
        binding.lastPose = PoseOf(*object);
        _world.SetPose(binding.body, binding.lastPose);
    }
}

void PhysicsSystem::PullPoses() {
    for (auto& [key, binding] : _bindings) {
        GameObject* object = binding.object.Get();
        // Kinematic bodies take their pose from the transform, so nothing is read back for them.
        if (!object || _world.GetMotion(binding.body) != BodyMotion::Dynamic) continue;
        Pose pose = _world.GetPose(binding.body);
        // A body at rest leaves its transform untouched, and with it the version others compare.
        if (pose.position == binding.lastPose.position && pose.rotation == binding.lastPose.rotation) continue;
        object->SetPosition(pose.position);
        object->SetRotation(pose.rotation);
        binding.lastPose = pose;
        // Stored after the writes; otherwise the next PushPoses would take them for a move by the
        // game and teleport the body.
        binding.poseVersion = object->TransformVersion();
    }
}

PhysicsSystem::Binding* PhysicsSystem::BindingOf(BodyId body) {
    auto found = _bindingOfBody.find(body);
    return found == _bindingOfBody.end() ? nullptr : &_bindings.at(found->second);
}

void PhysicsSystem::Deliver() {
    struct Told {
        Ref<GameObject> object;
        Collision collision;
    };
    // An index outside the list gives an empty reference, which the callers below test for.
    auto colliderAt = [](const Binding& binding, int shape) {
        return shape >= 0 && shape < int(binding.colliders.size()) ? binding.colliders[shape] : Ref<Collider>();
    };
    // Everything is gathered before any handler runs, since handlers may add and remove bodies.
    std::vector<Told> collisions;
    collisions.reserve(2 * _world.Contacts().size());
    for (const ContactEvent& event : _world.Contacts()) {
        Binding* first = BindingOf(event.first);
        Binding* second = BindingOf(event.second);
        if (!first || !second) continue;
        Told toFirst{first->object, {second->object, second->rigidbody, {}, {}}};
        Told toSecond{second->object, {first->object, first->rigidbody, {}, {}}};
        toFirst.collision.contacts.reserve(event.points.size());
        toSecond.collision.contacts.reserve(event.points.size());
        for (const ContactPoint& point : event.points) {
            // Both sides get the same point, halfway between the two surfaces: (0, 0, 0) and (0,
            // 0.02, 0) give (0, 0.01, 0). The normal is flipped for the second side.
            Vec3 middle = (point.pointOnFirst + point.pointOnSecond) * 0.5f;
            toFirst.collision.contacts.push_back({middle, point.normal, point.separation});
            toSecond.collision.contacts.push_back({middle, -point.normal, point.separation});
        }
        if (!event.points.empty()) {
            toFirst.collision.collider = colliderAt(*second, event.points.front().shapeOnSecond);
            toSecond.collision.collider = colliderAt(*first, event.points.front().shapeOnFirst);
        } else {
            // Without contact points the shape struck is unknown, so the body's first collider
            // stands in.
            toFirst.collision.collider = colliderAt(*second, 0);
            toSecond.collision.collider = colliderAt(*first, 0);
        }
        // The other side is the object of the collider struck, as on a compound body it may be a child.
        if (Collider* struck = toFirst.collision.collider.Get())
            toFirst.collision.gameObject = Ref<GameObject>(struck->Owner());
        if (Collider* struck = toSecond.collision.collider.Get())
            toSecond.collision.gameObject = Ref<GameObject>(struck->Owner());
        collisions.push_back(std::move(toFirst));
        collisions.push_back(std::move(toSecond));
    }
    std::vector<std::pair<Ref<GameObject>, Ref<Collider>>> entries;
    for (const TriggerEvent& event : _world.TriggerEntries()) {
        Binding* entering = BindingOf(event.body);
        Binding* trigger = BindingOf(event.triggerBody);
        if (!entering || !trigger) continue;
        Ref<Collider> collider = colliderAt(*trigger, event.triggerShape);
        if (collider) entries.emplace_back(entering->object, collider);
    }
    std::vector<Ref<Component>> components;
    for (const Told& told : collisions)
        Tell(told.object, "OnCollisionEnter", components,
             [&](Component& component) { component.OnCollisionEnter(told.collision); });
    for (const auto& [object, collider] : entries) {
        // Captured by name: clang before 16 cannot capture a structured binding.
        const Ref<Collider>& enteredCollider = collider;
        Tell(object, "OnTriggerEnter", components, [&](Component& component) {
            // Resolved anew for each component, since the handler before it may have destroyed the
            // trigger.
            if (Collider* entered = enteredCollider.Get()) component.OnTriggerEnter(*entered);
        });
    }
}

// The order matters: owners decide which body a shape is measured against, and shapes and poses
// must be current before the step. Deliver comes last because its handlers may change the tables
// the other passes walk.
void PhysicsSystem::FixedStep(float fixedDeltaTime) {
    CheckOwners();
    if (_assignmentsChanged) Reassign();
    for (auto& [key, binding] : _bindings)
        if (binding.shapesChanged) UpdateShapes(binding);
    PushPoses();
    _world.Step(fixedDeltaTime);
    PullPoses();
    Deliver();
}

}  // namespace platform
