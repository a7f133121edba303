/*
 * Runs a Bullet world behind ids that can go stale. Each slot keeps a BodyDescription as the
 * record of what was asked for, and the Bullet shapes, flags and mass are derived from it. Changes
 * that Bullet takes in when a body is added go through Rebuild, which removes the body, edits the
 * description, reapplies it and adds the body again. Input is checked before that, so a refused
 * value leaves the body in place. Step simulates once and refills the contact and trigger lists,
 * which stay readable until the next Step.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

using namespace physics_detail;

namespace {

// Checks just the fields the kind uses, so a sphere's size may hold anything. Callers run it
// before they change a body.
void CheckShape(const ShapeDescription& shape) {
    // The finiteness test is needed for infinity, which would pass the comparison with zero.
    auto positive = [](float value) { return std::isfinite(value) && value > 0.0f; };
    bool valid = IsFinite(shape.center);
    switch (shape.kind) {
        case ShapeKind::Box:
            valid = valid && positive(shape.size.x) && positive(shape.size.y) && positive(shape.size.z);
            break;
        case ShapeKind::Sphere: valid = valid && positive(shape.radius); break;
        case ShapeKind::Capsule:
        case ShapeKind::Cylinder: valid = valid && positive(shape.radius) && positive(shape.height); break;
    }
    if (!valid) {
        throw std::invalid_argument("physics shape has a non-positive or non-finite size");
    }
}

std::unique_ptr<btConvexShape> MakeShape(const ShapeDescription& shape) {
    switch (shape.kind) {
        // Bullet takes half extents: a size of (2, 1, 4) becomes (1, 0.5, 2).
        case ShapeKind::Box: return std::make_unique<btBoxShape>(ToBullet(shape.size * 0.5f));
        case ShapeKind::Sphere: return std::make_unique<btSphereShape>(shape.radius);
        // Height counts the round caps: height 2 with radius 0.5 leaves a straight part of 1.
        // Height 0.6 would leave -0.4, which is clamped to 0 and gives a sphere.
        case ShapeKind::Capsule:
            // Bullet measures the straight part only.
            return std::make_unique<btCapsuleShape>(shape.radius, std::max(0.0f, shape.height - 2.0f * shape.radius));
        case ShapeKind::Cylinder:
            // Half the full height this time, as a cylinder has no caps: height 3 gives 1.5 along
            // Y.
            return std::make_unique<btCylinderShape>(btVector3(shape.radius, shape.height * 0.5f, shape.radius));
    }
    throw std::invalid_argument("unknown physics shape kind");
}

btTransform LocalTransform(const ShapeDescription& shape) {
    return btTransform(ToBullet(glm::normalize(shape.rotation)), ToBullet(shape.center));
}

// The comparison is exact. A rotation of (-1, 0, 0, 0) is the same turn but does not match, and
// the shape then takes the compound path in BuildShapes.
bool IsIdentity(const ShapeDescription& shape) {
    return shape.center == glm::vec3(0.0f) && glm::normalize(shape.rotation) == glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

// Null and stale ids both end here with an exception, so the accessors built on it need no check
// of their own.
PhysicsWorld::Impl::Slot& PhysicsWorld::Impl::Get(BodyId id) {
    Slot* slot = slots.Resolve(id);
    if (slot == nullptr) {
        throw std::invalid_argument("stale or null physics body id");
    }
    return *slot;
}

const PhysicsWorld::Impl::Slot& PhysicsWorld::Impl::Get(BodyId id) const { return const_cast<Impl*>(this)->Get(id); }

BodyId PhysicsWorld::Impl::IdOf(int slotIndex) const { return slots.IdAt(std::uint32_t(slotIndex)); }

// Solid bodies and trigger objects carry the same slot index, so either kind leads back to the
// owning body.
BodyId PhysicsWorld::Impl::IdOf(const btCollisionObject* object) const { return IdOf(object->getUserIndex()); }

void PhysicsWorld::Impl::CheckLayer(int layer) const {
    if (layer < 0 || layer >= layers.Count()) {
        throw std::invalid_argument("no physics layer " + std::to_string(layer));
    }
}

void PhysicsWorld::Impl::CheckMass(float mass) {
    // Comparing with zero would let NaN through, hence the separate finiteness test.
    if (!std::isfinite(mass) || mass <= 0.0f) {
        throw std::invalid_argument("physics body mass must be positive");
    }
}

void PhysicsWorld::Impl::CheckDrag(float linearDrag, float angularDrag) {
    if (!std::isfinite(linearDrag) || !std::isfinite(angularDrag) || linearDrag < 0.0f || angularDrag < 0.0f) {
        throw std::invalid_argument("physics body drag must not be negative");
    }
}

// Splits the description into one solid root shape and separate trigger objects. The body must be
// out of the world or not yet made, because this destroys trigger objects and shapes that the
// world would still point at.
void PhysicsWorld::Impl::BuildShapes(Slot& slot, int slotIndex) {
    slot.triggers.clear();
    slot.sweepShape = nullptr;
    std::vector<const ShapeDescription*> solids;
    slot.solidShapes.clear();
    const auto& shapes = slot.description.shapes;
    for (int index = 0; index < int(shapes.size()); ++index) {
        const ShapeDescription& shape = shapes[index];
        if (shape.role == ShapeRole::Solid) {
            solids.push_back(&shape);
            // Maps solid parts back to description indices: for solid, trigger, solid the list is
            // 0, 2.
            slot.solidShapes.push_back(index);
            continue;
        }
        TriggerPart part;
        part.shape = MakeShape(shape);
        part.local = LocalTransform(shape);
        part.object = std::make_unique<btCollisionObject>();
        part.object->setCollisionShape(part.shape.get());
        // Triggers are found by overlap but push nothing, and they are placed by SyncTriggers
        // rather than by the solver.
        part.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                       btCollisionObject::CF_KINEMATIC_OBJECT);
        part.object->forceActivationState(DISABLE_DEACTIVATION);
        part.object->setUserIndex(slotIndex);
        // The index into the description's shapes; the solid body carries SolidPart in this place,
        // which tells the two apart.
        part.object->setUserIndex2(index);
        slot.triggers.push_back(std::move(part));
    }
    // The old shapes live until the function returns, since the body points at the old root until
    // setCollisionShape below.
    std::unique_ptr<btCollisionShape> oldRoot = std::move(slot.rootShape);
    std::vector<std::unique_ptr<btCollisionShape>> oldChildren = std::move(slot.childShapes);
    slot.childShapes.clear();
    // A single centred solid is used bare, and only then is sweepShape set. Other cases, including
    // no solids at all, get a compound, so a body always has a root shape.
    if (solids.size() == 1 && IsIdentity(*solids.front())) {
        std::unique_ptr<btConvexShape> shape = MakeShape(*solids.front());
        slot.sweepShape = shape.get();
        slot.rootShape = std::move(shape);
    } else {
        auto compound = std::make_unique<btCompoundShape>();
        for (const ShapeDescription* solid : solids) {
            std::unique_ptr<btConvexShape> child = MakeShape(*solid);
            compound->addChildShape(LocalTransform(*solid), child.get());
            // The compound stores bare pointers to its children, so the slot has to own them.
            slot.childShapes.push_back(std::move(child));
        }
        slot.rootShape = std::move(compound);
    }
    slot.hasSolid = !solids.empty();
    if (slot.body) {
        slot.body->setCollisionShape(slot.rootShape.get());
    }
    float smallest = 0.0f;
    float largest = 0.0f;
    if (slot.hasSolid) {
        btVector3 low, high;
        // Measured unrotated, in the body's own space.
        slot.rootShape->getAabb(btTransform::getIdentity(), low, high);
        btVector3 extent = high - low;
        smallest = std::min({extent.x(), extent.y(), extent.z()});
        largest = std::max({extent.x(), extent.y(), extent.z()});
    }
    // A rod of 0.2 by 0.2 by 3 gets a threshold of 0.1 and sweeps its own shape, as 3 exceeds 0.4.
    // A unit cube gets 0.5 and is left to Bullet's sphere sweep.
    slot.sweepThreshold = 0.5f * smallest;
    slot.sweepsItsShape = slot.sweepShape != nullptr && largest > 2.0f * smallest;
}

// Brings the Bullet body in line with its description. It also zeroes velocities and forces, so
// Rebuild saves the velocities beforehand and restores them for dynamic bodies.
void PhysicsWorld::Impl::ApplyMotion(Slot& slot) {
    btRigidBody& body = *slot.body;
    const BodyDescription& description = slot.description;
    int flags = body.getCollisionFlags();
    if (description.motion == BodyMotion::Kinematic) {
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        // Bullet marks a massless body static; a kinematic one must stay in the moving list.
        flags = (flags | btCollisionObject::CF_KINEMATIC_OBJECT) & ~btCollisionObject::CF_STATIC_OBJECT;
        body.setCollisionFlags(flags);
        body.forceActivationState(DISABLE_DEACTIVATION);
        slot.stillSteps = 0;
    } else {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        // Without solids the inertia stays zero, which Bullet treats as a body that torque cannot
        // turn.
        if (slot.hasSolid) {
            slot.rootShape->calculateLocalInertia(description.mass, inertia);
        }
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(description.mass, inertia);
        // The forced variant is needed because Bullet's plain setter does not replace
        // DISABLE_DEACTIVATION, left over when the body was kinematic.
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
    // The world-space tensor is derived from the local inertia set above and would otherwise be
    // out of date.
    body.updateInertiaTensor();
    body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.setInterpolationLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.setInterpolationAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.clearForces();
    // Drag is applied by Step in the form the game expects.
    body.setDamping(0.0f, 0.0f);
    // Bullet's sweep uses a sphere, which suits compact shapes; bodies flagged sweepsItsShape are
    // excluded from it.
    bool bulletSweeps = description.motion == BodyMotion::Dynamic &&
                        description.detection == CollisionDetection::Continuous && slot.hasSolid &&
                        !slot.sweepsItsShape;
    // Zero turns Bullet's sweep off. Otherwise a unit cube is swept once it moves more than 0.5 in
    // a step, with a sphere that fits inside it.
    body.setCcdMotionThreshold(bulletSweeps ? slot.sweepThreshold : 0.0f);
    body.setCcdSweptSphereRadius(bulletSweeps ? slot.sweepThreshold : 0.0f);
    // Comes after the mass is set, because Bullet stores gravity as a force computed from the
    // mass.
    ApplyGravity(slot);
}

void PhysicsWorld::Impl::ApplyGravity(Slot& slot) {
    btRigidBody& body = *slot.body;
    if (slot.description.gravity == GravityMode::Off || slot.description.motion == BodyMotion::Kinematic) {
        // The flag keeps Bullet from giving the body the world's gravity when it is added or when
        // the world's gravity changes.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    } else {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    }
}

void PhysicsWorld::Impl::AddToWorld(Slot& slot) {
    int layer = slot.description.layer;
    // Each layer is one bit: layer 3 gives group 8. The shift is unsigned so that layer 31 fits.
    int group = int(1u << layer);
    int mask = int(layers.MaskOf(layer));
    // Written before the body joins the world, so that the family is in place when its pairs are
    // filtered.
    slot.body->setUserIndex3(slot.description.family);
    world.addRigidBody(slot.body.get(), group, mask);
    // Triggers are placed before they are added, since Bullet computes their bounds from the
    // transform they have at that moment.
    SyncTriggers(slot);
    for (TriggerPart& part : slot.triggers) {
        part.object->setUserPointer(slot.body.get());
        part.object->setUserIndex3(slot.description.family);
        world.addCollisionObject(part.object.get(), group, mask);
    }
    triggersChanged = true;
}

// Has to run before shapes or objects of the slot are destroyed, as the world holds bare pointers
// to them.
void PhysicsWorld::Impl::RemoveFromWorld(Slot& slot) {
    for (TriggerPart& part : slot.triggers) {
        world.removeCollisionObject(part.object.get());
    }
    world.removeRigidBody(slot.body.get());
    triggersChanged = true;
}

void PhysicsWorld::Impl::SyncTriggers(Slot& slot) {
    const btTransform& pose = slot.body->getWorldTransform();
    for (TriggerPart& part : slot.triggers) {
        // With an unturned body at (5, 0, 0), a trigger offset of (0, 1, 0) lands at (5, 1, 0).
        part.object->setWorldTransform(pose * part.local);
    }
}

// Runs the change while the body is out of the world, so it may replace shapes and alter layer or
// family. Anything that can be refused should be checked beforehand: an exception from the change
// would leave the body outside. A dynamic body comes back awake.
template <typename Change>
void PhysicsWorld::Impl::Rebuild(BodyId id, Change change) {
    Slot& slot = Get(id);
    btVector3 linear = slot.body->getLinearVelocity();
    btVector3 angular = slot.body->getAngularVelocity();
    BodyMotion motion = slot.description.motion;
    RemoveFromWorld(slot);
    change(slot);
    ApplyMotion(slot);
    // Velocities survive only if the body was dynamic before and after; a switch of motion starts
    // from rest.
    if (motion == slot.description.motion && motion == BodyMotion::Dynamic) {
        slot.body->setLinearVelocity(linear);
        slot.body->setAngularVelocity(angular);
    }
    AddToWorld(slot);
}

// Impulses are divided by the mass and velocity changes are not: for mass 2, an Impulse of 10 adds
// 5 to the speed and a VelocityChange of 10 adds 10.
void PhysicsWorld::Impl::ApplyLinear(Slot& slot, btVector3 amount, ForceMode mode) {
    if (slot.description.motion == BodyMotion::Kinematic) {
        return;
    }
    btRigidBody& body = *slot.body;
    // A sleeping body would otherwise keep the new velocity without moving.
    body.activate(true);
    switch (mode) {
        // Force and Acceleration stand for a push lasting one fixed step, hence the factor; they
        // leave no force behind for later steps.
        case ForceMode::Force: body.applyCentralImpulse(amount * FixedStep); break;
        case ForceMode::Impulse: body.applyCentralImpulse(amount); break;
        case ForceMode::VelocityChange: body.setLinearVelocity(body.getLinearVelocity() + amount); break;
        case ForceMode::Acceleration: body.setLinearVelocity(body.getLinearVelocity() + amount * FixedStep); break;
    }
}

void PhysicsWorld::Impl::ApplyDrag(float dt) {
    for (Slot& slot : slots.Values()) {
        if (slot.description.motion != BodyMotion::Dynamic) {
            continue;
        }
        btRigidBody& body = *slot.body;
        if (slot.description.linearDrag > 0.0f) {
            // Dividing slows the body without ever turning it round. Drag 100 at dt 0.02 leaves a
            // third of the velocity, where multiplying by 1 - drag * dt would reverse it.
            body.setLinearVelocity(body.getLinearVelocity() / (1.0f + slot.description.linearDrag * dt));
        }
        if (slot.description.angularDrag > 0.0f) {
            body.setAngularVelocity(body.getAngularVelocity() / (1.0f + slot.description.angularDrag * dt));
        }
    }
}

bool PhysicsWorld::Impl::IsAlive(BodyId id) const { return slots.Contains(id); }

// An awake kinematic body keeps the bodies touching it awake, so one that has stopped moving is
// put to sleep to let them rest.
void PhysicsWorld::Impl::RestStillKinematicBodies() {
    for (Slot& slot : slots.Values()) {
        if (slot.description.motion != BodyMotion::Kinematic) {
            continue;
        }
        // After a move sets stillSteps to 0, the first step gives the body the velocity of that
        // move and the second brings it back to zero, as Bullet derives it from the change of
        // pose. Sleep begins with the third.
        int wanted = slot.stillSteps >= 2 ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
        if (slot.body->getActivationState() != wanted) {
            slot.body->forceActivationState(wanted);
        }
        ++slot.stillSteps;
    }
}

void PhysicsWorld::Impl::Step(float dt) {
    // Cleared ahead of the dt test, so a step of no length also leaves no old events behind.
    contacts.clear();
    triggerEntries.clear();
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.0f)) {
        return;
    }
    ApplyDrag(dt);
    for (Slot& slot : slots.Values()) {
        SyncTriggers(slot);
    }
    RestStillKinematicBodies();
    SweepAhead(dt);
    // With zero substeps allowed, Bullet advances by exactly dt in one go and carries no remainder
    // into the next call.
    world.stepSimulation(dt, 0, dt);
    RestoreSweptVelocities();
    ReadManifolds();
    ReportArrivals();
    SweepTriggers();
    KeepNearPairs();
}

PhysicsWorld::PhysicsWorld(PhysicsLayers layers) : _impl(std::make_unique<Impl>(std::move(layers))) {}

// Defined here because destroying _impl needs the complete Impl type.
PhysicsWorld::~PhysicsWorld() = default;

const PhysicsLayers& PhysicsWorld::Layers() const { return _impl->layers; }

void PhysicsWorld::SetLayerCollision(int first, int second, LayerCollision collision) {
    _impl->layers.SetCollision(first, second, collision);
    std::vector<BodyId> bodies;
    _impl->slots.ForEach([&bodies](BodyId id, const Impl::Slot&) { bodies.push_back(id); });
    // Masks were handed to Bullet when each body was added, so all bodies are added again to pick
    // up the new ones.
    for (BodyId id : bodies) {
        _impl->Rebuild(id, [](Impl::Slot&) {});
    }
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    if (!IsFinite(gravity)) {
        throw std::invalid_argument("gravity must be finite");
    }
    _impl->world.setGravity(ToBullet(gravity));
    // Bullet passes a new gravity only to bodies that are awake; this loop reaches the sleeping
    // ones too, though it does not wake them.
    for (Impl::Slot& slot : _impl->slots.Values()) {
        _impl->ApplyGravity(slot);
    }
}

glm::vec3 PhysicsWorld::Gravity() const { return ToGlm(_impl->world.getGravity()); }

BodyId PhysicsWorld::CreateBody(const BodyDescription& description) {
    // Mass is required of kinematic bodies as well, so a later SetMotion to dynamic finds a usable
    // value.
    Impl::CheckMass(description.mass);
    Impl::CheckDrag(description.linearDrag, description.angularDrag);
    _impl->CheckLayer(description.layer);
    for (const ShapeDescription& shape : description.shapes) {
        CheckShape(shape);
    }
    if (!IsFinite(description.pose.position)) {
        throw std::invalid_argument("physics body position must be finite");
    }
    // All checks come before this line, so a refused description leaves no half-built slot.
    const BodyId id = _impl->slots.Insert({});
    const int index = int(id.index);
    Impl::Slot& slot = _impl->slots.At(id.index);
    slot.description = description;
    slot.description.pose.rotation = glm::normalize(description.pose.rotation);
    _impl->BuildShapes(slot, index);
    // No motion state is given; poses are read from and written to the body's world transform
    // directly.
    btRigidBody::btRigidBodyConstructionInfo info(description.mass, nullptr, slot.rootShape.get());
    info.m_startWorldTransform = ToBullet(slot.description.pose);
    slot.body = std::make_unique<btRigidBody>(info);
    slot.body->setUserIndex(index);
    slot.body->setUserIndex2(SolidPart);
    // Must precede AddToWorld, as Bullet sorts a body into its moving list by the flags it has
    // when added.
    _impl->ApplyMotion(slot);
    _impl->AddToWorld(slot);
    return id;
}

void PhysicsWorld::RemoveBody(BodyId body) {
    // Removing a body twice is harmless, unlike the other calls, which throw for a stale id.
    if (!IsAlive(body)) {
        return;
    }
    Impl::Slot& slot = _impl->Get(body);
    _impl->RemoveFromWorld(slot);
    // The trigger objects go before the body, and the body before the shapes it points at.
    slot.triggers.clear();
    slot.body.reset();
    _impl->slots.Erase(body);
}

bool PhysicsWorld::IsAlive(BodyId body) const { return _impl->slots.Contains(body); }

int PhysicsWorld::BodyCount() const { return int(_impl->slots.Size()); }

Pose PhysicsWorld::GetPose(BodyId body) const {
    const btTransform& transform = _impl->Get(body).body->getWorldTransform();
    return Pose{ToGlm(transform.getOrigin()), ToGlm(transform.getRotation())};
}

void PhysicsWorld::SetPose(BodyId body, const Pose& pose) {
    Impl::Slot& slot = _impl->Get(body);
    if (!IsFinite(pose.position)) {
        throw std::invalid_argument("physics body position must be finite");
    }
    Pose normalized{pose.position, glm::normalize(pose.rotation)};
    btTransform transform = ToBullet(normalized);
    // Setting the same pose again does not count as a move, so a still kinematic body can go on
    // sleeping.
    if (!(slot.body->getWorldTransform() == transform)) {
        slot.stillSteps = 0;
    }
    slot.body->setWorldTransform(transform);
    // Moving the interpolation pose as well makes this a teleport that adds no speed. For a
    // kinematic body it stays behind on purpose: a shift of 0.1 over a step of 0.02 then reads as
    // a speed of 5 and pushes what it meets.
    if (slot.description.motion == BodyMotion::Dynamic) {
        slot.body->setInterpolationWorldTransform(transform);
        slot.body->activate(true);
    }
    Impl::SyncTriggers(slot);
}

BodyMotion PhysicsWorld::GetMotion(BodyId body) const { return _impl->Get(body).description.motion; }

void PhysicsWorld::SetMotion(BodyId body, BodyMotion motion) {
    // An unchanged motion returns early, as a rebuild would wake a sleeping dynamic body.
    if (_impl->Get(body).description.motion == motion) {
        return;
    }
    _impl->Rebuild(body, [motion](Impl::Slot& slot) { slot.description.motion = motion; });
}

float PhysicsWorld::GetMass(BodyId body) const { return _impl->Get(body).description.mass; }

void PhysicsWorld::SetMass(BodyId body, float mass) {
    Impl::CheckMass(mass);
    // The rebuild also recomputes the inertia, which depends on the mass.
    _impl->Rebuild(body, [mass](Impl::Slot& slot) { slot.description.mass = mass; });
}

// Needs no rebuild, because ApplyDrag reads the description in each step.
void PhysicsWorld::SetDrag(BodyId body, float linearDrag, float angularDrag) {
    Impl::CheckDrag(linearDrag, angularDrag);
    Impl::Slot& slot = _impl->Get(body);
    slot.description.linearDrag = linearDrag;
    slot.description.angularDrag = angularDrag;
}

void PhysicsWorld::SetGravityMode(BodyId body, GravityMode gravity) {
    Impl::Slot& slot = _impl->Get(body);
    slot.description.gravity = gravity;
    _impl->ApplyGravity(slot);
    // A body asleep in mid-air would otherwise ignore gravity being switched on.
    slot.body->activate(true);
}

int PhysicsWorld::GetLayer(BodyId body) const { return _impl->Get(body).description.layer; }

void PhysicsWorld::SetLayer(BodyId body, int layer) {
    _impl->CheckLayer(layer);
    if (_impl->Get(body).description.layer == layer) {
        return;
    }
    _impl->Rebuild(body, [layer](Impl::Slot& slot) { slot.description.layer = layer; });
}

int PhysicsWorld::NewFamily() {
    if (++_impl->lastFamily <= 0) _impl->lastFamily = 1;
    return _impl->lastFamily;
}

int PhysicsWorld::GetFamily(BodyId body) const { return _impl->Get(body).description.family; }

void PhysicsWorld::SetFamily(BodyId body, int family) {
    if (_impl->Get(body).description.family == family) {
        return;
    }
    // Re-added, so that pairs already found are filtered again.
    _impl->Rebuild(body, [family](Impl::Slot& slot) { slot.description.family = family; });
}

const std::vector<ShapeDescription>& PhysicsWorld::GetShapes(BodyId body) const {
    return _impl->Get(body).description.shapes;
}

void PhysicsWorld::SetShapes(BodyId body, std::vector<ShapeDescription> shapes) {
    // The whole list is checked first, so one bad shape leaves the old ones in use.
    for (const ShapeDescription& shape : shapes) {
        CheckShape(shape);
    }
    _impl->Rebuild(body, [this, body, &shapes](Impl::Slot& slot) {
        slot.description.shapes = std::move(shapes);
        _impl->BuildShapes(slot, int(body.index));
    });
}

void PhysicsWorld::SetShapeRole(BodyId body, int shapeIndex, ShapeRole role) {
    const auto& shapes = _impl->Get(body).description.shapes;
    if (shapeIndex < 0 || shapeIndex >= int(shapes.size())) {
        throw std::out_of_range("physics body has no shape " + std::to_string(shapeIndex));
    }
    if (shapes[shapeIndex].role == role) {
        return;
    }
    // The shape moves between the solid root and the triggers but keeps its index in the
    // description, so indices held by callers stay valid.
    _impl->Rebuild(body, [this, body, shapeIndex, role](Impl::Slot& slot) {
        slot.description.shapes[shapeIndex].role = role;
        _impl->BuildShapes(slot, int(body.index));
    });
}

glm::vec3 PhysicsWorld::GetVelocity(BodyId body) const { return ToGlm(_impl->Get(body).body->getLinearVelocity()); }

void PhysicsWorld::SetVelocity(BodyId body, glm::vec3 velocity) {
    Impl::Slot& slot = _impl->Get(body);
    // Kinematic bodies and non-finite values are ignored here, whereas AddForce throws for a
    // non-finite force.
    if (slot.description.motion == BodyMotion::Dynamic && IsFinite(velocity)) {
        slot.body->activate(true);
        slot.body->setLinearVelocity(ToBullet(velocity));
    }
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId body) const {
    return ToGlm(_impl->Get(body).body->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(BodyId body, glm::vec3 velocity) {
    Impl::Slot& slot = _impl->Get(body);
    if (slot.description.motion == BodyMotion::Dynamic && IsFinite(velocity)) {
        slot.body->activate(true);
        slot.body->setAngularVelocity(ToBullet(velocity));
    }
}

void PhysicsWorld::AddForce(BodyId body, glm::vec3 force, ForceMode mode) {
    Impl::Slot& slot = _impl->Get(body);
    if (!IsFinite(force)) {
        throw std::invalid_argument("force must be finite");
    }
    // Acts at the centre of mass and so adds no spin; ApplyLinear ignores kinematic bodies.
    _impl->ApplyLinear(slot, ToBullet(force), mode);
}

void PhysicsWorld::AddExplosionForce(BodyId body, float force, glm::vec3 center, float radius, float upwardsModifier,
                                     ForceMode mode) {
    Impl::Slot& slot = _impl->Get(body);
    if (!std::isfinite(force) || !IsFinite(center) || !std::isfinite(radius) || radius < 0.0f ||
        !std::isfinite(upwardsModifier)) {
        throw std::invalid_argument("explosion needs a finite force and centre and a radius of 0 or more");
    }
    glm::vec3 position = ToGlm(slot.body->getCenterOfMassPosition());
    float distance = glm::length(position - center);
    // A body exactly at the radius is already outside. A radius of 0 means no limit, with full
    // force at any distance.
    if (radius > 0.0f && distance >= radius) {
        return;
    }
    float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // Lowering the centre tilts the push upwards, while the falloff still uses the true distance.
    // With radius 4, force 100, modifier 4, the centre at the origin and a body at (3, 0, 0),
    // falloff is 0.25, direction (0.6, 0.8, 0) and the push (15, 20, 0).
    glm::vec3 away = position - (center - glm::vec3(0.0f, upwardsModifier, 0.0f));
    float length = glm::length(away);
    // A body at the very point of the explosion is thrown straight up.
    glm::vec3 direction = length > 1e-6f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
    _impl->ApplyLinear(slot, ToBullet(direction * (force * falloff)), mode);
}

void PhysicsWorld::Step(float dt) { _impl->Step(dt); }

// The list is refilled by the next Step, so callers that need events longer must copy them.
const std::vector<ContactEvent>& PhysicsWorld::Contacts() const { return _impl->contacts; }

const std::vector<TriggerEvent>& PhysicsWorld::TriggerEntries() const { return _impl->triggerEntries; }

}  // namespace platform
