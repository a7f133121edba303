#pragma once

// Shared by the sources of PhysicsWorld only: the Bullet wrapper (PhysicsWorld.cpp), the swept
// continuous collision (SweptCollision.cpp) and the contact tracking (ContactTracker.cpp).

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/SlotMap.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace physics_detail {

// Marks the rigid body itself in a collision object's second user index; trigger objects hold their shape index.
inline constexpr int SolidPart = -1;
// Points this close count as touching when a swept body has just been stopped at a surface.
inline constexpr float ArrivalTouchDistance = 0.01f;
// A sweep that hits nearer than this leaves the step to the solver: the body already rests against the surface.
inline constexpr float ArrivalSlop = 1e-4f;

inline btVector3 ToBullet(glm::vec3 value) { return btVector3(value.x, value.y, value.z); }
inline glm::vec3 ToGlm(const btVector3& value) { return glm::vec3(value.x(), value.y(), value.z()); }
inline btQuaternion ToBullet(glm::quat value) { return btQuaternion(value.x, value.y, value.z, value.w); }
inline glm::quat ToGlm(const btQuaternion& value) { return glm::quat(value.w(), value.x(), value.y(), value.z()); }
inline btTransform ToBullet(const Pose& pose) { return btTransform(ToBullet(pose.rotation), ToBullet(pose.position)); }

inline bool IsFinite(glm::vec3 value) {
    return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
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
    std::size_t operator()(const PairKey& key) const noexcept {
        std::size_t hash = std::hash<BodyId>{}(key.first);
        hash ^= std::hash<BodyId>{}(key.second) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
        hash ^= std::hash<int>{}(key.shape) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
        return hash;
    }
};

// Neither triggers with triggers nor two objects that the world never moves itself (kinematic or still bodies and
// their triggers) report anything, so such pairs never reach the narrow phase; nor do the parts of one body, nor
// two bodies of one family (user index 3). A turning target's pieces and the knives stuck in it would otherwise
// be tested against each other every step, and a break's pieces in the step they are set free.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* first, btBroadphaseProxy* second) const override {
        if ((first->m_collisionFilterGroup & second->m_collisionFilterMask) == 0 ||
            (second->m_collisionFilterGroup & first->m_collisionFilterMask) == 0) {
            return false;
        }
        auto* a = static_cast<const btCollisionObject*>(first->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(second->m_clientObject);
        if (a->getUserIndex() == b->getUserIndex()) {
            return false;
        }
        if (a->getUserIndex3() != 0 && a->getUserIndex3() == b->getUserIndex3()) {
            return false;
        }
        bool triggerA = a->getUserIndex2() != SolidPart;
        bool triggerB = b->getUserIndex2() != SolidPart;
        if (triggerA && triggerB) {
            return false;
        }
        return !(OwnerOf(a)->isStaticOrKinematicObject() && OwnerOf(b)->isStaticOrKinematicObject());
    }

    // A trigger object is itself always kinematic; its user pointer names the rigid body it follows.
    static const btCollisionObject* OwnerOf(const btCollisionObject* object) {
        if (object->getUserIndex2() == SolidPart || object->getUserPointer() == nullptr) {
            return object;
        }
        return static_cast<const btCollisionObject*>(object->getUserPointer());
    }
};

}  // namespace physics_detail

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
    btDefaultCollisionConfiguration configuration{SmallPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    physics_detail::PairFilter filter;

    SlotMap<Slot, BodyId> slots;

    // Pairs touching after the last step, and those found so far in the current one.
    std::unordered_set<physics_detail::PairKey, physics_detail::PairKeyHash> touching;
    std::unordered_set<physics_detail::PairKey, physics_detail::PairKeyHash> nextTouching;
    std::vector<ContactEvent> contacts;
    std::vector<TriggerEvent> triggerEntries;
    std::vector<Sweep> sweeps;
    // Every trigger object in the world; fast bodies test these directly rather than the whole broadphase,
    // which in a cloud of debris is crowded with solids.
    std::vector<btCollisionObject*> triggerObjects;
    bool triggersChanged = false;
    int lastFamily = 0;

    // Bullet's default pools of 4,096 manifolds and collision algorithms take longer to set up than a level takes
    // to play; a game has a few hundred at most, and Bullet allocates past a full pool by itself.
    static btDefaultCollisionConstructionInfo SmallPools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }

    explicit Impl(PhysicsLayers startLayers) : layers(std::move(startLayers)) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Nearly every proxy moves every step (turning targets, their trigger parts, flying debris): one pass over
        // the trees in the step's pair search costs far less than a query of both trees for each proxy moved.
        broadphase.m_deferedcollide = true;
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    }

    ~Impl() {
        for (Slot& slot : slots.Values()) {
            RemoveFromWorld(slot);
        }
    }

    Slot& Get(BodyId id);

    const Slot& Get(BodyId id) const;

    BodyId IdOf(int slotIndex) const;

    BodyId IdOf(const btCollisionObject* object) const;

    void CheckLayer(int layer) const;

    static void CheckMass(float mass);

    static void CheckDrag(float linearDrag, float angularDrag);

    void BuildShapes(Slot& slot, int slotIndex);

    // Applies the description's motion, mass, gravity and detection to a body out of the world.
    void ApplyMotion(Slot& slot);

    void ApplyGravity(Slot& slot);

    void AddToWorld(Slot& slot);

    void RemoveFromWorld(Slot& slot);

    static void SyncTriggers(Slot& slot);

    // Re-adds a body so that a change of shape, motion or layer takes effect.
    template <typename Change>
    void Rebuild(BodyId id, Change change);

    void ApplyLinear(Slot& slot, btVector3 amount, ForceMode mode);

    void ApplyDrag(float dt);

    // Sweeps every fast body's shape along its coming motion. A body about to run into a solid surface is slowed
    // for this step so that it stops exactly there; Bullet's own continuous detection sweeps a sphere at the
    // centre only, which lets a long thin body sink into or through a thin one.
    void SweepAhead(float dt);

    void RestoreSweptVelocities();

    // Bullet names the child of a compound that touched; a single shape has no child index.
    static int ShapeOf(const Slot& slot, int childIndex);

    ContactPoint MakePoint(const btManifoldPoint& point, bool firstIsA, const btCollisionObject* a,
                           const btCollisionObject* b) const;

    // Returns true when the pair had not been touching, i.e. an event is due.
    bool Confirm(const physics_detail::PairKey& key);

    void ReadManifolds();

    void Emit(const physics_detail::PairKey& key, std::vector<ContactPoint> points);

    std::vector<ContactPoint> PointsBetween(int firstSlot, btCollisionObject* first, btCollisionObject* second,
                                            float distance = physics_detail::ArrivalTouchDistance);

    void ReportArrivals();

    void CollectTriggerObjects();

    // Catches trigger entries that a fast body made and left between two steps.
    void SweepTriggers();

    // Bullet drops or has not yet made the manifold of a pair at rest now and then (compound shapes make their
    // child manifolds lazily); a pair ends only once its bodies are truly apart, so no second begin follows.
    void KeepNearPairs();

    bool IsAlive(BodyId id) const;

    // Bullet keeps awake every body that touches an awake kinematic body, so a heap of debris on a still floor
    // would never sleep. A kinematic body left in place for two steps (the second one derives a velocity of
    // zero) is put to sleep until it moves again.
    void RestStillKinematicBodies();

    void Step(float dt);
};

}  // namespace platform
