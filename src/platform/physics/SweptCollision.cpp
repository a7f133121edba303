/*
 * Keeps fast dynamic bodies from passing through solids and triggers between two physics steps.
 * SweepAhead runs before the step: it casts the shape of a fast body along its predicted motion,
 * notes the nearest solid in the way and slows the body so that the step ends at that surface. The
 * later passes read the records it leaves in `sweeps`: RestoreSweptVelocities gives back the
 * withheld speed, ReportArrivals emits solid contacts, and SweepTriggers emits the triggers on the
 * path really taken. They belong after the step and before the next SweepAhead, which clears the
 * records.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <vector>

namespace platform {

using namespace physics_detail;

namespace {

// The nearest solid surface of another body that the swept shape runs into head-on.
struct SolidSweep : btCollisionWorld::ClosestConvexResultCallback {
    SolidSweep(int self, int family, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), _self(self), _family(family), _direction((to - from).normalized()) {}

    // The body itself must be left out because the sweep starts inside its own shape. Family 0
    // means no family, so two bodies that both have 0 still collide. Objects without contact
    // response, such as triggers, cannot stop a body.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return ClosestConvexResultCallback::needsCollision(proxy) && object->getUserIndex() != _self &&
               (_family == 0 || object->getUserIndex3() != _family) && object->hasContactResponse();
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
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
    int _family;
    // Unit vector of the motion. It needs `from` and `to` to differ, since a zero motion cannot be
    // normalized.
    btVector3 _direction;
};

struct TriggerHit {
    const btCollisionObject* object;
    btScalar fraction;
};

// Collects every trigger that a swept shape crosses.
struct TriggerSweep : btCollisionWorld::ConvexResultCallback {
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
        hits.push_back({result.m_hitCollisionObject, result.m_hitFraction});
        // The fraction stays at its initial 1, so a near trigger does not hide the ones behind it.
        return m_closestHitFraction;
    }

    std::vector<TriggerHit> hits;
};

// Collects every trigger that a ray crosses.
struct TriggerRay : btCollisionWorld::RayResultCallback {
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool) override {
        m_collisionObject = result.m_collisionObject;
        hits.push_back({result.m_collisionObject, result.m_hitFraction});
        return m_closestHitFraction;
    }

    std::vector<TriggerHit> hits;
};

}  // namespace

void PhysicsWorld::Impl::SweepAhead(float dt) {
    sweeps.clear();
    bool boundsFresh = false;
    for (int index = 0; index < int(slots.SlotCount()); ++index) {
        if (!slots.IdAt(index)) {
            continue;
        }
        Slot& slot = slots.At(index);
        // An Automatic body takes part only if it sweeps its shape. Other bodies that pass may
        // lack one; they still get a record, which SweepTriggers uses.
        if (slot.description.motion != BodyMotion::Dynamic ||
            slot.description.detection == CollisionDetection::Discrete || !slot.hasSolid || !slot.body->isActive() ||
            (slot.description.detection == CollisionDetection::Automatic && !slot.sweepsItsShape)) {
            continue;
        }
        btRigidBody& body = *slot.body;
        btVector3 velocity = body.getLinearVelocity();
        btVector3 velocityAtEnd = velocity + (body.getGravity() + body.getTotalForce() * body.getInvMass()) * dt;
        btVector3 motion = velocityAtEnd * dt;
        if (motion.length() <= slot.sweepThreshold) {
            continue;
        }
        // The sweep finds candidates by their broadphase boxes, so these must match the current
        // transforms. One refresh serves the whole pass, and a pass without fast bodies skips it.
        if (!boundsFresh) {
            world.updateAabbs();
            boundsFresh = true;
        }
        Sweep sweep{index, body.getWorldTransform(), velocity, velocity};
        if (slot.sweepsItsShape) {
            btTransform to = sweep.from;
            to.setOrigin(sweep.from.getOrigin() + motion);
            SolidSweep result(index, body.getUserIndex3(), sweep.from.getOrigin(), to.getOrigin());
            // Without these two the callback would use Bullet's default filter and stop the body
            // at things it is set to pass through.
            result.m_collisionFilterGroup = body.getBroadphaseProxy()->m_collisionFilterGroup;
            result.m_collisionFilterMask = body.getBroadphaseProxy()->m_collisionFilterMask;
            world.convexSweepTest(slot.sweepShape, sweep.from, to, result);
            if (result.hasHit()) {
                sweep.hitObject = result.m_hitCollisionObject;
                btScalar fraction = result.m_closestHitFraction;
                // A body already this close to the surface keeps its full velocity and is left to
                // the solver. The hit is recorded all the same, so ReportArrivals still sees it.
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

void PhysicsWorld::Impl::RestoreSweptVelocities() {
    for (const Sweep& sweep : sweeps) {
        if (sweep.scaled) {
            btRigidBody& body = *slots.At(sweep.slot).body;
            // Adds the withheld part instead of setting the old velocity, so whatever the step
            // changed is kept. A second call for the same sweeps would add it twice.
            body.setLinearVelocity(body.getLinearVelocity() + (sweep.velocityBefore - sweep.velocityScaled));
        }
    }
}

void PhysicsWorld::Impl::ReportArrivals() {
    for (const Sweep& sweep : sweeps) {
        if (sweep.hitObject == nullptr) {
            continue;
        }
        int self = sweep.slot;
        int other = sweep.hitObject->getUserIndex();
        // The lower slot comes first, so a pair has one key whichever body did the sweeping: slot
        // 7 hitting slot 3 gives (3, 7). The contact points below are then taken from the key's
        // first body, not from the swept one.
        PairKey key =
            self < other ? PairKey{IdOf(self), IdOf(other), SolidPart} : PairKey{IdOf(other), IdOf(self), SolidPart};
        if (!Confirm(key)) {
            continue;
        }
        int firstSlot = int(key.first.index);
        auto* first = slots.At(firstSlot).body.get();
        auto* second = slots.At(key.second.index).body.get();
        Emit(key, PointsBetween(firstSlot, first, second));
    }
}

void PhysicsWorld::Impl::CollectTriggerObjects() {
    // The list holds plain pointers to objects the slots own, so the flag has to be set whenever a
    // trigger part is added or removed.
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

void PhysicsWorld::Impl::SweepTriggers() {
    CollectTriggerObjects();
    if (triggerObjects.empty()) {
        return;
    }
    for (const Sweep& sweep : sweeps) {
        Slot& slot = slots.At(sweep.slot);
        btRigidBody& body = *slot.body;
        btTransform to = sweep.from;
        // The end is where the step really left the body, so a trigger behind the wall that
        // stopped it is not reported. Rotation during the step is ignored.
        to.setOrigin(body.getWorldTransform().getOrigin());
        const btBroadphaseProxy* proxy = body.getBroadphaseProxy();
        btVector3 low, high, endLow, endHigh;
        slot.rootShape->getAabb(sweep.from, low, high);
        slot.rootShape->getAabb(to, endLow, endHigh);
        // One box around both ends of the path rejects far triggers before the costly shape test.
        low.setMin(endLow);
        high.setMax(endHigh);
        TriggerSweep shapeHits;
        TriggerRay rayHits;
        for (btCollisionObject* trigger : triggerObjects) {
            const btBroadphaseProxy* other = trigger->getBroadphaseHandle();
            if (trigger->getUserIndex() == sweep.slot ||
                (body.getUserIndex3() != 0 && trigger->getUserIndex3() == body.getUserIndex3()) ||
                (proxy->m_collisionFilterGroup & other->m_collisionFilterMask) == 0 ||
                (other->m_collisionFilterGroup & proxy->m_collisionFilterMask) == 0 ||
                !TestAabbAgainstAabb2(low, high, other->m_aabbMin, other->m_aabbMax)) {
                continue;
            }
            // Without a sweep shape only the path of the body's origin is tested, as a ray.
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
        // Events go out in the order the body met the triggers; equal fractions keep the order of
        // the hits.
        std::stable_sort(hits.begin(), hits.end(),
                         [](const TriggerHit& a, const TriggerHit& b) { return a.fraction < b.fraction; });
        for (const TriggerHit& hit : hits) {
            // The moving body comes first here whatever the slot numbers, and the trigger's own
            // part number takes the place of SolidPart.
            PairKey key{IdOf(sweep.slot), IdOf(hit.object), hit.object->getUserIndex2()};
            if (Confirm(key)) {
                Emit(key, {});
            }
        }
    }
}

}  // namespace platform
