#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace platform {

namespace {

// Marks the rigid body itself in a collision object's second user index; trigger objects hold their shape index.
constexpr int SolidPart = -1;
// Points this close count as touching when a swept body has just been stopped at a surface.
constexpr float ArrivalTouchDistance = 0.01f;
// A sweep that hits nearer than this leaves the step to the solver: the body already rests against the surface.
constexpr float ArrivalSlop = 1e-4f;

btVector3 ToBullet(glm::vec3 value) { return btVector3(value.x, value.y, value.z); }
glm::vec3 ToGlm(const btVector3& value) { return glm::vec3(value.x(), value.y(), value.z()); }
btQuaternion ToBullet(glm::quat value) { return btQuaternion(value.x, value.y, value.z, value.w); }
glm::quat ToGlm(const btQuaternion& value) { return glm::quat(value.w(), value.x(), value.y(), value.z()); }
btTransform ToBullet(const Pose& pose) { return btTransform(ToBullet(pose.rotation), ToBullet(pose.position)); }

bool IsFinite(glm::vec3 value) { return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z); }

void CheckShape(const ShapeDescription& shape)
{
    auto positive = [](float value) { return std::isfinite(value) && value > 0.0f; };
    bool valid = IsFinite(shape.center);
    switch (shape.kind) {
    case ShapeKind::Box:
        valid = valid && positive(shape.size.x) && positive(shape.size.y) && positive(shape.size.z);
        break;
    case ShapeKind::Sphere:
        valid = valid && positive(shape.radius);
        break;
    case ShapeKind::Capsule:
    case ShapeKind::Cylinder:
        valid = valid && positive(shape.radius) && positive(shape.height);
        break;
    }
    if (!valid) {
        throw std::invalid_argument("physics shape has a non-positive or non-finite size");
    }
}

std::unique_ptr<btConvexShape> MakeShape(const ShapeDescription& shape)
{
    switch (shape.kind) {
    case ShapeKind::Box:
        return std::make_unique<btBoxShape>(ToBullet(shape.size * 0.5f));
    case ShapeKind::Sphere:
        return std::make_unique<btSphereShape>(shape.radius);
    case ShapeKind::Capsule:
        // Bullet measures the straight part only.
        return std::make_unique<btCapsuleShape>(shape.radius, std::max(0.0f, shape.height - 2.0f * shape.radius));
    case ShapeKind::Cylinder:
        return std::make_unique<btCylinderShape>(btVector3(shape.radius, shape.height * 0.5f, shape.radius));
    }
    throw std::invalid_argument("unknown physics shape kind");
}

btTransform LocalTransform(const ShapeDescription& shape)
{
    return btTransform(ToBullet(glm::normalize(shape.rotation)), ToBullet(shape.center));
}

bool IsIdentity(const ShapeDescription& shape)
{
    return shape.center == glm::vec3(0.0f) && glm::normalize(shape.rotation) == glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// A touching pair. For solid contacts `first` is the body with the lower slot and `shape` is SolidPart; for a
// trigger, `first` entered shape `shape` of `second`.
struct PairKey {
    BodyId first;
    BodyId second;
    int shape = SolidPart;
    friend bool operator==(const PairKey&, const PairKey&) = default;
};

struct PairKeyHash {
    std::size_t operator()(const PairKey& key) const noexcept
    {
        std::size_t hash = std::hash<BodyId>{}(key.first);
        hash ^= std::hash<BodyId>{}(key.second) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
        hash ^= std::hash<int>{}(key.shape) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
        return hash;
    }
};

// Neither triggers with triggers nor two bodies that cannot move report anything, so such pairs never reach the
// narrow phase; nor do the parts of one body.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* first, btBroadphaseProxy* second) const override
    {
        if ((first->m_collisionFilterGroup & second->m_collisionFilterMask) == 0 ||
            (second->m_collisionFilterGroup & first->m_collisionFilterMask) == 0) {
            return false;
        }
        auto* a = static_cast<const btCollisionObject*>(first->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(second->m_clientObject);
        if (a->getUserIndex() == b->getUserIndex()) {
            return false;
        }
        bool triggerA = a->getUserIndex2() != SolidPart;
        bool triggerB = b->getUserIndex2() != SolidPart;
        if (triggerA && triggerB) {
            return false;
        }
        if (!triggerA && !triggerB && a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) {
            return false;
        }
        return true;
    }
};

// The nearest solid surface of another body that the swept shape runs into head-on.
struct SolidSweep : btCollisionWorld::ClosestConvexResultCallback {
    SolidSweep(int self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), _self(self), _direction((to - from).normalized())
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return ClosestConvexResultCallback::needsCollision(proxy) && object->getUserIndex() != _self &&
               object->hasContactResponse();
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Sliding along a surface already touched is the solver's business, not a new arrival.
        if (normal.dot(_direction) > -1e-3f) {
            return m_closestHitFraction;
        }
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    int _self;
    btVector3 _direction;
};

struct TriggerHit {
    const btCollisionObject* object;
    btScalar fraction;
};

// Collects every trigger that a swept shape crosses.
struct TriggerSweep : btCollisionWorld::ConvexResultCallback {
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override
    {
        hits.push_back({result.m_hitCollisionObject, result.m_hitFraction});
        return m_closestHitFraction;
    }

    std::vector<TriggerHit> hits;
};

// Collects every trigger that a ray crosses.
struct TriggerRay : btCollisionWorld::RayResultCallback {
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool) override
    {
        m_collisionObject = result.m_collisionObject;
        hits.push_back({result.m_collisionObject, result.m_hitFraction});
        return m_closestHitFraction;
    }

    std::vector<TriggerHit> hits;
};

} // namespace

struct PhysicsWorld::Impl {
    struct TriggerPart {
        std::unique_ptr<btConvexShape> shape;
        std::unique_ptr<btCollisionObject> object;
        btTransform local;
    };

    struct Slot {
        BodyDescription description;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCollisionShape> rootShape;
        std::vector<std::unique_ptr<btCollisionShape>> childShapes;
        std::vector<TriggerPart> triggers;
        // The shape index of each child of the solid compound, in child order.
        std::vector<int> solidShapes;
        // Set when the body is one convex shape at its origin, the only form a shape can be swept in.
        btConvexShape* sweepShape = nullptr;
        // A long thin shape is swept itself; Bullet's sweep of a sphere at the centre would let its ends sink
        // into or through what it strikes. A compact one is left to Bullet's sweep, which costs far less.
        bool sweepsItsShape = false;
        // Steps since a kinematic body last moved.
        int stillSteps = 0;
        bool hasSolid = false;
        float sweepThreshold = 0.0f;
    };

    struct Sweep {
        int slot;
        btTransform from;
        btVector3 velocityBefore;
        btVector3 velocityScaled;
        bool scaled = false;
        const btCollisionObject* hitObject = nullptr;
    };

    PhysicsLayers layers;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;

    SlotMap<Slot, BodyId> slots;

    // Pairs touching after the last step, and those found so far in the current one.
    std::unordered_set<PairKey, PairKeyHash> touching;
    std::unordered_set<PairKey, PairKeyHash> nextTouching;
    std::vector<ContactEvent> contacts;
    std::vector<TriggerEvent> triggerEntries;
    std::vector<Sweep> sweeps;
    // Every trigger object in the world; fast bodies test these directly rather than the whole broadphase,
    // which in a cloud of debris is crowded with solids.
    std::vector<btCollisionObject*> triggerObjects;
    bool triggersChanged = false;

    explicit Impl(PhysicsLayers startLayers) : layers(std::move(startLayers))
    {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    }

    ~Impl()
    {
        for (Slot& slot : slots.Values()) {
            RemoveFromWorld(slot);
        }
    }

    Slot& Get(BodyId id)
    {
        Slot* slot = slots.Resolve(id);
        if (slot == nullptr) {
            throw std::invalid_argument("stale or null physics body id");
        }
        return *slot;
    }

    const Slot& Get(BodyId id) const { return const_cast<Impl*>(this)->Get(id); }

    BodyId IdOf(int slotIndex) const { return slots.IdAt(std::uint32_t(slotIndex)); }

    BodyId IdOf(const btCollisionObject* object) const { return IdOf(object->getUserIndex()); }

    void CheckLayer(int layer) const
    {
        if (layer < 0 || layer >= layers.Count()) {
            throw std::invalid_argument("no physics layer " + std::to_string(layer));
        }
    }

    static void CheckMass(float mass)
    {
        if (!std::isfinite(mass) || mass <= 0.0f) {
            throw std::invalid_argument("physics body mass must be positive");
        }
    }

    static void CheckDrag(float linearDrag, float angularDrag)
    {
        if (!std::isfinite(linearDrag) || !std::isfinite(angularDrag) || linearDrag < 0.0f || angularDrag < 0.0f) {
            throw std::invalid_argument("physics body drag must not be negative");
        }
    }

    void BuildShapes(Slot& slot, int slotIndex)
    {
        slot.triggers.clear();
        slot.sweepShape = nullptr;
        std::vector<const ShapeDescription*> solids;
        slot.solidShapes.clear();
        const auto& shapes = slot.description.shapes;
        for (int index = 0; index < int(shapes.size()); ++index) {
            const ShapeDescription& shape = shapes[index];
            if (shape.role == ShapeRole::Solid) {
                solids.push_back(&shape);
                slot.solidShapes.push_back(index);
                continue;
            }
            TriggerPart part;
            part.shape = MakeShape(shape);
            part.local = LocalTransform(shape);
            part.object = std::make_unique<btCollisionObject>();
            part.object->setCollisionShape(part.shape.get());
            part.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                           btCollisionObject::CF_KINEMATIC_OBJECT);
            part.object->forceActivationState(DISABLE_DEACTIVATION);
            part.object->setUserIndex(slotIndex);
            part.object->setUserIndex2(index);
            slot.triggers.push_back(std::move(part));
        }
        std::unique_ptr<btCollisionShape> oldRoot = std::move(slot.rootShape);
        std::vector<std::unique_ptr<btCollisionShape>> oldChildren = std::move(slot.childShapes);
        slot.childShapes.clear();
        if (solids.size() == 1 && IsIdentity(*solids.front())) {
            std::unique_ptr<btConvexShape> shape = MakeShape(*solids.front());
            slot.sweepShape = shape.get();
            slot.rootShape = std::move(shape);
        } else {
            auto compound = std::make_unique<btCompoundShape>();
            for (const ShapeDescription* solid : solids) {
                std::unique_ptr<btConvexShape> child = MakeShape(*solid);
                compound->addChildShape(LocalTransform(*solid), child.get());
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
            slot.rootShape->getAabb(btTransform::getIdentity(), low, high);
            btVector3 extent = high - low;
            smallest = std::min({extent.x(), extent.y(), extent.z()});
            largest = std::max({extent.x(), extent.y(), extent.z()});
        }
        slot.sweepThreshold = 0.5f * smallest;
        slot.sweepsItsShape = slot.sweepShape != nullptr && largest > 2.0f * smallest;
    }

    // Applies the description's motion, mass, gravity and detection to a body out of the world.
    void ApplyMotion(Slot& slot)
    {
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
            if (slot.hasSolid) {
                slot.rootShape->calculateLocalInertia(description.mass, inertia);
            }
            body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(description.mass, inertia);
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0.0f);
        }
        body.updateInertiaTensor();
        body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setInterpolationLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setInterpolationAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.clearForces();
        // Drag is applied by Step in the form the game expects.
        body.setDamping(0.0f, 0.0f);
        bool bulletSweeps = description.motion == BodyMotion::Dynamic &&
                            description.detection == CollisionDetection::Continuous && slot.hasSolid &&
                            !slot.sweepsItsShape;
        body.setCcdMotionThreshold(bulletSweeps ? slot.sweepThreshold : 0.0f);
        body.setCcdSweptSphereRadius(bulletSweeps ? slot.sweepThreshold : 0.0f);
        ApplyGravity(slot);
    }

    void ApplyGravity(Slot& slot)
    {
        btRigidBody& body = *slot.body;
        if (slot.description.gravity == GravityMode::Off || slot.description.motion == BodyMotion::Kinematic) {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
        } else {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world.getGravity());
        }
    }

    void AddToWorld(Slot& slot)
    {
        int layer = slot.description.layer;
        int group = int(1u << layer);
        int mask = int(layers.MaskOf(layer));
        world.addRigidBody(slot.body.get(), group, mask);
        SyncTriggers(slot);
        for (TriggerPart& part : slot.triggers) {
            world.addCollisionObject(part.object.get(), group, mask);
        }
        triggersChanged = true;
    }

    void RemoveFromWorld(Slot& slot)
    {
        for (TriggerPart& part : slot.triggers) {
            world.removeCollisionObject(part.object.get());
        }
        world.removeRigidBody(slot.body.get());
        triggersChanged = true;
    }

    static void SyncTriggers(Slot& slot)
    {
        const btTransform& pose = slot.body->getWorldTransform();
        for (TriggerPart& part : slot.triggers) {
            part.object->setWorldTransform(pose * part.local);
        }
    }

    // Re-adds a body so that a change of shape, motion or layer takes effect.
    template <typename Change>
    void Rebuild(BodyId id, Change change)
    {
        Slot& slot = Get(id);
        btVector3 linear = slot.body->getLinearVelocity();
        btVector3 angular = slot.body->getAngularVelocity();
        BodyMotion motion = slot.description.motion;
        RemoveFromWorld(slot);
        change(slot);
        ApplyMotion(slot);
        if (motion == slot.description.motion && motion == BodyMotion::Dynamic) {
            slot.body->setLinearVelocity(linear);
            slot.body->setAngularVelocity(angular);
        }
        AddToWorld(slot);
    }

    void ApplyLinear(Slot& slot, btVector3 amount, ForceMode mode)
    {
        if (slot.description.motion == BodyMotion::Kinematic) {
            return;
        }
        btRigidBody& body = *slot.body;
        body.activate(true);
        switch (mode) {
        case ForceMode::Force:
            body.applyCentralImpulse(amount * FixedStep);
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(amount);
            break;
        case ForceMode::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + amount);
            break;
        case ForceMode::Acceleration:
            body.setLinearVelocity(body.getLinearVelocity() + amount * FixedStep);
            break;
        }
    }

    void ApplyDrag(float dt)
    {
        for (Slot& slot : slots.Values()) {
            if (slot.description.motion != BodyMotion::Dynamic) {
                continue;
            }
            btRigidBody& body = *slot.body;
            if (slot.description.linearDrag > 0.0f) {
                body.setLinearVelocity(body.getLinearVelocity() / (1.0f + slot.description.linearDrag * dt));
            }
            if (slot.description.angularDrag > 0.0f) {
                body.setAngularVelocity(body.getAngularVelocity() / (1.0f + slot.description.angularDrag * dt));
            }
        }
    }

    // Sweeps every fast body's shape along its coming motion. A body about to run into a solid surface is slowed
    // for this step so that it stops exactly there; Bullet's own continuous detection sweeps a sphere at the
    // centre only, which lets a long thin body sink into or through a thin one.
    void SweepAhead(float dt)
    {
        sweeps.clear();
        bool boundsFresh = false;
        for (int index = 0; index < int(slots.SlotCount()); ++index) {
            if (!slots.IdAt(index)) {
                continue;
            }
            Slot& slot = slots.At(index);
            if (slot.description.motion != BodyMotion::Dynamic ||
                slot.description.detection == CollisionDetection::Discrete || !slot.hasSolid ||
                !slot.body->isActive() ||
                (slot.description.detection == CollisionDetection::Automatic && !slot.sweepsItsShape)) {
                continue;
            }
            btRigidBody& body = *slot.body;
            btVector3 velocity = body.getLinearVelocity();
            btVector3 velocityAtEnd =
                velocity + (body.getGravity() + body.getTotalForce() * body.getInvMass()) * dt;
            btVector3 motion = velocityAtEnd * dt;
            if (motion.length() <= slot.sweepThreshold) {
                continue;
            }
            if (!boundsFresh) {
                world.updateAabbs();
                boundsFresh = true;
            }
            Sweep sweep{index, body.getWorldTransform(), velocity, velocity};
            if (slot.sweepsItsShape) {
                btTransform to = sweep.from;
                to.setOrigin(sweep.from.getOrigin() + motion);
                SolidSweep result(index, sweep.from.getOrigin(), to.getOrigin());
                result.m_collisionFilterGroup = body.getBroadphaseProxy()->m_collisionFilterGroup;
                result.m_collisionFilterMask = body.getBroadphaseProxy()->m_collisionFilterMask;
                world.convexSweepTest(slot.sweepShape, sweep.from, to, result);
                if (result.hasHit()) {
                    sweep.hitObject = result.m_hitCollisionObject;
                    btScalar fraction = result.m_closestHitFraction;
                    if (fraction * motion.length() > ArrivalSlop) {
                        // Chosen so that the velocity the solver integrates with covers `fraction` of the motion.
                        sweep.velocityScaled = velocityAtEnd * fraction - (velocityAtEnd - velocity);
                        sweep.scaled = true;
                        body.setLinearVelocity(sweep.velocityScaled);
                    }
                }
            }
            sweeps.push_back(sweep);
        }
    }

    void RestoreSweptVelocities()
    {
        for (const Sweep& sweep : sweeps) {
            if (sweep.scaled) {
                btRigidBody& body = *slots.At(sweep.slot).body;
                body.setLinearVelocity(body.getLinearVelocity() + (sweep.velocityBefore - sweep.velocityScaled));
            }
        }
    }

    // Bullet names the child of a compound that touched; a single shape has no child index.
    static int ShapeOf(const Slot& slot, int childIndex)
    {
        if (slot.solidShapes.empty()) {
            return 0;
        }
        if (childIndex < 0 || childIndex >= int(slot.solidShapes.size())) {
            return slot.solidShapes.front();
        }
        return slot.solidShapes[childIndex];
    }

    ContactPoint MakePoint(const btManifoldPoint& point, bool firstIsA, const btCollisionObject* a,
                           const btCollisionObject* b) const
    {
        const Slot& slotA = slots.At(a->getUserIndex());
        const Slot& slotB = slots.At(b->getUserIndex());
        ContactPoint contact;
        int shapeA = ShapeOf(slotA, point.m_index0);
        int shapeB = ShapeOf(slotB, point.m_index1);
        contact.shapeOnFirst = firstIsA ? shapeA : shapeB;
        contact.shapeOnSecond = firstIsA ? shapeB : shapeA;
        contact.pointOnFirst = ToGlm(firstIsA ? point.getPositionWorldOnA() : point.getPositionWorldOnB());
        contact.pointOnSecond = ToGlm(firstIsA ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
        contact.normal = ToGlm(firstIsA ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
        contact.separation = point.getDistance();
        return contact;
    }

    // Returns true when the pair had not been touching, i.e. an event is due.
    bool Confirm(const PairKey& key)
    {
        return nextTouching.insert(key).second && !touching.contains(key);
    }

    void ReadManifolds()
    {
        struct Gathered {
            PairKey key;
            bool penetrating = false;
            std::vector<ContactPoint> points;
        };
        std::vector<Gathered> gathered;
        std::unordered_map<PairKey, std::size_t, PairKeyHash> indexOf;
        int count = dispatcher.getNumManifolds();
        for (int manifoldIndex = 0; manifoldIndex < count; ++manifoldIndex) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(manifoldIndex);
            if (manifold->getNumContacts() == 0) {
                continue;
            }
            const btCollisionObject* a = manifold->getBody0();
            const btCollisionObject* b = manifold->getBody1();
            int partA = a->getUserIndex2();
            int partB = b->getUserIndex2();
            if (partA != SolidPart && partB != SolidPart) {
                continue;
            }
            PairKey key;
            bool firstIsA = true;
            bool solidPair = partA == SolidPart && partB == SolidPart;
            if (solidPair) {
                if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) {
                    continue;
                }
                firstIsA = a->getUserIndex() < b->getUserIndex();
                key = {IdOf(firstIsA ? a : b), IdOf(firstIsA ? b : a), SolidPart};
            } else if (partA == SolidPart) {
                key = {IdOf(a), IdOf(b), partB};
            } else {
                key = {IdOf(b), IdOf(a), partA};
            }
            auto [found, inserted] = indexOf.try_emplace(key, gathered.size());
            if (inserted) {
                gathered.emplace_back().key = key;
            }
            Gathered& pair = gathered[found->second];
            for (int pointIndex = 0; pointIndex < manifold->getNumContacts(); ++pointIndex) {
                const btManifoldPoint& point = manifold->getContactPoint(pointIndex);
                if (point.getDistance() < 0.0f) {
                    pair.penetrating = true;
                    if (solidPair) {
                        pair.points.push_back(MakePoint(point, firstIsA, a, b));
                    }
                }
            }
        }
        for (Gathered& pair : gathered) {
            if (touching.contains(pair.key)) {
                nextTouching.insert(pair.key);
            } else if (pair.penetrating) {
                nextTouching.insert(pair.key);
                Emit(pair.key, std::move(pair.points));
            }
        }
    }

    void Emit(const PairKey& key, std::vector<ContactPoint> points)
    {
        if (key.shape == SolidPart) {
            contacts.push_back({key.first, key.second, std::move(points)});
        } else {
            triggerEntries.push_back({key.first, key.second, key.shape});
        }
    }

    std::vector<ContactPoint> PointsBetween(int firstSlot, btCollisionObject* first, btCollisionObject* second,
                                            float distance = ArrivalTouchDistance)
    {
        struct Collector : btCollisionWorld::ContactResultCallback {
            const Impl* world = nullptr;
            int firstSlot = 0;
            std::vector<ContactPoint> points;
            btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapperA, int, int,
                                     const btCollisionObjectWrapper* wrapperB, int, int) override
            {
                const btCollisionObject* a = wrapperA->getCollisionObject();
                const btCollisionObject* b = wrapperB->getCollisionObject();
                points.push_back(world->MakePoint(point, a->getUserIndex() == firstSlot, a, b));
                return 0.0f;
            }
        } collector;
        collector.world = this;
        collector.firstSlot = firstSlot;
        collector.m_closestDistanceThreshold = distance;
        world.contactPairTest(first, second, collector);
        return std::move(collector.points);
    }

    void ReportArrivals()
    {
        for (const Sweep& sweep : sweeps) {
            if (sweep.hitObject == nullptr) {
                continue;
            }
            int self = sweep.slot;
            int other = sweep.hitObject->getUserIndex();
            PairKey key = self < other ? PairKey{IdOf(self), IdOf(other), SolidPart}
                                       : PairKey{IdOf(other), IdOf(self), SolidPart};
            if (!Confirm(key)) {
                continue;
            }
            int firstSlot = int(key.first.index);
            auto* first = slots.At(firstSlot).body.get();
            auto* second = slots.At(key.second.index).body.get();
            Emit(key, PointsBetween(firstSlot, first, second));
        }
    }

    void CollectTriggerObjects()
    {
        if (!triggersChanged) {
            return;
        }
        triggerObjects.clear();
        for (Slot& slot : slots.Values()) {
            for (TriggerPart& part : slot.triggers) {
                triggerObjects.push_back(part.object.get());
            }
        }
        triggersChanged = false;
    }

    // Catches trigger entries that a fast body made and left between two steps.
    void SweepTriggers()
    {
        CollectTriggerObjects();
        if (triggerObjects.empty()) {
            return;
        }
        for (const Sweep& sweep : sweeps) {
            Slot& slot = slots.At(sweep.slot);
            btRigidBody& body = *slot.body;
            btTransform to = sweep.from;
            to.setOrigin(body.getWorldTransform().getOrigin());
            const btBroadphaseProxy* proxy = body.getBroadphaseProxy();
            btVector3 low, high, endLow, endHigh;
            slot.rootShape->getAabb(sweep.from, low, high);
            slot.rootShape->getAabb(to, endLow, endHigh);
            low.setMin(endLow);
            high.setMax(endHigh);
            TriggerSweep shapeHits;
            TriggerRay rayHits;
            for (btCollisionObject* trigger : triggerObjects) {
                const btBroadphaseProxy* other = trigger->getBroadphaseHandle();
                if (trigger->getUserIndex() == sweep.slot ||
                    (proxy->m_collisionFilterGroup & other->m_collisionFilterMask) == 0 ||
                    (other->m_collisionFilterGroup & proxy->m_collisionFilterMask) == 0 ||
                    !TestAabbAgainstAabb2(low, high, other->m_aabbMin, other->m_aabbMax)) {
                    continue;
                }
                if (slot.sweepShape != nullptr) {
                    btCollisionWorld::objectQuerySingle(slot.sweepShape, sweep.from, to, trigger,
                                                        trigger->getCollisionShape(), trigger->getWorldTransform(),
                                                        shapeHits, 0.0f);
                } else {
                    btCollisionWorld::rayTestSingle(sweep.from, to, trigger, trigger->getCollisionShape(),
                                                    trigger->getWorldTransform(), rayHits);
                }
            }
            std::vector<TriggerHit>& hits = slot.sweepShape != nullptr ? shapeHits.hits : rayHits.hits;
            std::stable_sort(hits.begin(), hits.end(),
                             [](const TriggerHit& a, const TriggerHit& b) { return a.fraction < b.fraction; });
            for (const TriggerHit& hit : hits) {
                PairKey key{IdOf(sweep.slot), IdOf(hit.object), hit.object->getUserIndex2()};
                if (Confirm(key)) {
                    Emit(key, {});
                }
            }
        }
    }

    // Bullet drops or has not yet made the manifold of a pair at rest now and then (compound shapes make their
    // child manifolds lazily); a pair ends only once its bodies are truly apart, so no second begin follows.
    void KeepNearPairs()
    {
        for (const PairKey& key : touching) {
            if (nextTouching.contains(key) || !IsAlive(key.first) || !IsAlive(key.second)) {
                continue;
            }
            btCollisionObject* first = slots.At(key.first.index).body.get();
            btCollisionObject* second = nullptr;
            float distance = ArrivalTouchDistance;
            if (key.shape == SolidPart) {
                second = slots.At(key.second.index).body.get();
            } else {
                distance = 0.0f;
                for (TriggerPart& part : slots.At(key.second.index).triggers) {
                    if (part.object->getUserIndex2() == key.shape) {
                        second = part.object.get();
                    }
                }
            }
            if (second != nullptr && !PointsBetween(int(key.first.index), first, second, distance).empty()) {
                nextTouching.insert(key);
            }
        }
        touching.swap(nextTouching);
        nextTouching.clear();
    }

    bool IsAlive(BodyId id) const { return slots.Contains(id); }

    // Bullet keeps awake every body that touches an awake kinematic body, so a heap of debris on a still floor
    // would never sleep. A kinematic body left in place for two steps (the second one derives a velocity of
    // zero) is put to sleep until it moves again.
    void RestStillKinematicBodies()
    {
        for (Slot& slot : slots.Values()) {
            if (slot.description.motion != BodyMotion::Kinematic) {
                continue;
            }
            int wanted = slot.stillSteps >= 2 ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
            if (slot.body->getActivationState() != wanted) {
                slot.body->forceActivationState(wanted);
            }
            ++slot.stillSteps;
        }
    }

    void Step(float dt)
    {
        contacts.clear();
        triggerEntries.clear();
        if (!(dt > 0.0f)) {
            return;
        }
        ApplyDrag(dt);
        for (Slot& slot : slots.Values()) {
            SyncTriggers(slot);
        }
        RestStillKinematicBodies();
        SweepAhead(dt);
        world.stepSimulation(dt, 0, dt);
        RestoreSweptVelocities();
        ReadManifolds();
        ReportArrivals();
        SweepTriggers();
        KeepNearPairs();
    }
};

PhysicsWorld::PhysicsWorld(PhysicsLayers layers) : _impl(std::make_unique<Impl>(std::move(layers))) {}

PhysicsWorld::~PhysicsWorld() = default;

const PhysicsLayers& PhysicsWorld::Layers() const { return _impl->layers; }

void PhysicsWorld::SetLayerCollision(int first, int second, LayerCollision collision)
{
    _impl->layers.SetCollision(first, second, collision);
    std::vector<BodyId> bodies;
    _impl->slots.ForEach([&bodies](BodyId id, const Impl::Slot&) { bodies.push_back(id); });
    for (BodyId id : bodies) {
        _impl->Rebuild(id, [](Impl::Slot&) {});
    }
}

void PhysicsWorld::SetGravity(glm::vec3 gravity)
{
    if (!IsFinite(gravity)) {
        throw std::invalid_argument("gravity must be finite");
    }
    _impl->world.setGravity(ToBullet(gravity));
    for (Impl::Slot& slot : _impl->slots.Values()) {
        _impl->ApplyGravity(slot);
    }
}

glm::vec3 PhysicsWorld::Gravity() const { return ToGlm(_impl->world.getGravity()); }

BodyId PhysicsWorld::CreateBody(const BodyDescription& description)
{
    Impl::CheckMass(description.mass);
    Impl::CheckDrag(description.linearDrag, description.angularDrag);
    _impl->CheckLayer(description.layer);
    for (const ShapeDescription& shape : description.shapes) {
        CheckShape(shape);
    }
    if (!IsFinite(description.pose.position)) {
        throw std::invalid_argument("physics body position must be finite");
    }
    const BodyId id = _impl->slots.Insert({});
    const int index = int(id.index);
    Impl::Slot& slot = _impl->slots.At(id.index);
    slot.description = description;
    slot.description.pose.rotation = glm::normalize(description.pose.rotation);
    _impl->BuildShapes(slot, index);
    btRigidBody::btRigidBodyConstructionInfo info(description.mass, nullptr, slot.rootShape.get());
    info.m_startWorldTransform = ToBullet(slot.description.pose);
    slot.body = std::make_unique<btRigidBody>(info);
    slot.body->setUserIndex(index);
    slot.body->setUserIndex2(SolidPart);
    _impl->ApplyMotion(slot);
    _impl->AddToWorld(slot);
    return id;
}

void PhysicsWorld::RemoveBody(BodyId body)
{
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

Pose PhysicsWorld::GetPose(BodyId body) const
{
    const btTransform& transform = _impl->Get(body).body->getWorldTransform();
    return Pose{ToGlm(transform.getOrigin()), ToGlm(transform.getRotation())};
}

void PhysicsWorld::SetPose(BodyId body, const Pose& pose)
{
    Impl::Slot& slot = _impl->Get(body);
    if (!IsFinite(pose.position)) {
        throw std::invalid_argument("physics body position must be finite");
    }
    Pose normalized{pose.position, glm::normalize(pose.rotation)};
    btTransform transform = ToBullet(normalized);
    if (!(slot.body->getWorldTransform() == transform)) {
        slot.stillSteps = 0;
    }
    slot.body->setWorldTransform(transform);
    if (slot.description.motion == BodyMotion::Dynamic) {
        slot.body->setInterpolationWorldTransform(transform);
        slot.body->activate(true);
    }
    Impl::SyncTriggers(slot);
}

BodyMotion PhysicsWorld::GetMotion(BodyId body) const { return _impl->Get(body).description.motion; }

void PhysicsWorld::SetMotion(BodyId body, BodyMotion motion)
{
    if (_impl->Get(body).description.motion == motion) {
        return;
    }
    _impl->Rebuild(body, [motion](Impl::Slot& slot) { slot.description.motion = motion; });
}

float PhysicsWorld::GetMass(BodyId body) const { return _impl->Get(body).description.mass; }

void PhysicsWorld::SetMass(BodyId body, float mass)
{
    Impl::CheckMass(mass);
    _impl->Rebuild(body, [mass](Impl::Slot& slot) { slot.description.mass = mass; });
}

void PhysicsWorld::SetDrag(BodyId body, float linearDrag, float angularDrag)
{
    Impl::CheckDrag(linearDrag, angularDrag);
    Impl::Slot& slot = _impl->Get(body);
    slot.description.linearDrag = linearDrag;
    slot.description.angularDrag = angularDrag;
}

void PhysicsWorld::SetGravityMode(BodyId body, GravityMode gravity)
{
    Impl::Slot& slot = _impl->Get(body);
    slot.description.gravity = gravity;
    _impl->ApplyGravity(slot);
    slot.body->activate(true);
}

int PhysicsWorld::GetLayer(BodyId body) const { return _impl->Get(body).description.layer; }

void PhysicsWorld::SetLayer(BodyId body, int layer)
{
    _impl->CheckLayer(layer);
    if (_impl->Get(body).description.layer == layer) {
        return;
    }
    _impl->Rebuild(body, [layer](Impl::Slot& slot) { slot.description.layer = layer; });
}

const std::vector<ShapeDescription>& PhysicsWorld::GetShapes(BodyId body) const
{
    return _impl->Get(body).description.shapes;
}

void PhysicsWorld::SetShapes(BodyId body, std::vector<ShapeDescription> shapes)
{
    for (const ShapeDescription& shape : shapes) {
        CheckShape(shape);
    }
    _impl->Rebuild(body, [this, body, &shapes](Impl::Slot& slot) {
        slot.description.shapes = std::move(shapes);
        _impl->BuildShapes(slot, int(body.index));
    });
}

void PhysicsWorld::SetShapeRole(BodyId body, int shapeIndex, ShapeRole role)
{
    const auto& shapes = _impl->Get(body).description.shapes;
    if (shapeIndex < 0 || shapeIndex >= int(shapes.size())) {
        throw std::out_of_range("physics body has no shape " + std::to_string(shapeIndex));
    }
    if (shapes[shapeIndex].role == role) {
        return;
    }
    _impl->Rebuild(body, [this, body, shapeIndex, role](Impl::Slot& slot) {
        slot.description.shapes[shapeIndex].role = role;
        _impl->BuildShapes(slot, int(body.index));
    });
}

glm::vec3 PhysicsWorld::GetVelocity(BodyId body) const { return ToGlm(_impl->Get(body).body->getLinearVelocity()); }

void PhysicsWorld::SetVelocity(BodyId body, glm::vec3 velocity)
{
    Impl::Slot& slot = _impl->Get(body);
    if (slot.description.motion == BodyMotion::Dynamic && IsFinite(velocity)) {
        slot.body->activate(true);
        slot.body->setLinearVelocity(ToBullet(velocity));
    }
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId body) const
{
    return ToGlm(_impl->Get(body).body->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(BodyId body, glm::vec3 velocity)
{
    Impl::Slot& slot = _impl->Get(body);
    if (slot.description.motion == BodyMotion::Dynamic && IsFinite(velocity)) {
        slot.body->activate(true);
        slot.body->setAngularVelocity(ToBullet(velocity));
    }
}

void PhysicsWorld::AddForce(BodyId body, glm::vec3 force, ForceMode mode)
{
    Impl::Slot& slot = _impl->Get(body);
    if (!IsFinite(force)) {
        throw std::invalid_argument("force must be finite");
    }
    _impl->ApplyLinear(slot, ToBullet(force), mode);
}

void PhysicsWorld::AddExplosionForce(BodyId body, float force, glm::vec3 center, float radius, float upwardsModifier,
                                     ForceMode mode)
{
    Impl::Slot& slot = _impl->Get(body);
    if (!std::isfinite(force) || !IsFinite(center) || !std::isfinite(radius) || radius < 0.0f ||
        !std::isfinite(upwardsModifier)) {
        throw std::invalid_argument("explosion needs a finite force and centre and a radius of 0 or more");
    }
    glm::vec3 position = ToGlm(slot.body->getCenterOfMassPosition());
    float distance = glm::length(position - center);
    if (radius > 0.0f && distance >= radius) {
        return;
    }
    float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    glm::vec3 away = position - (center - glm::vec3(0.0f, upwardsModifier, 0.0f));
    float length = glm::length(away);
    // A body at the very point of the explosion is thrown straight up.
    glm::vec3 direction = length > 1e-6f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
    _impl->ApplyLinear(slot, ToBullet(direction * (force * falloff)), mode);
}

void PhysicsWorld::Step(float dt) { _impl->Step(dt); }

const std::vector<ContactEvent>& PhysicsWorld::Contacts() const { return _impl->contacts; }

const std::vector<TriggerEvent>& PhysicsWorld::TriggerEntries() const { return _impl->triggerEntries; }

} // namespace platform
