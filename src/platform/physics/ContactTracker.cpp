/*
 * Turns Bullet's contact manifolds into one-time events for pairs of bodies that begin to touch,
 * and remembers which pairs still do. `touching` holds the pairs of the previous step and
 * `nextTouching` collects those of the current one. ReadManifolds and Confirm fill the second
 * while comparing against the first, so KeepNearPairs, which swaps the two, has to come after
 * them. A pair that drops out raises no event here; it merely becomes able to begin again.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace platform {

using namespace physics_detail;

// Translates a Bullet child index into an index of the body's full shape list, where triggers may
// sit between solids. With `solidShapes` {0, 2}, child 1 gives 2, while -1, which Bullet passes
// for a shape that is no compound, gives 0.
int PhysicsWorld::Impl::ShapeOf(const Slot& slot, int childIndex) {
    if (slot.solidShapes.empty()) {
        return 0;
    }
    if (childIndex < 0 || childIndex >= int(slot.solidShapes.size())) {
        return slot.solidShapes.front();
    }
    return slot.solidShapes[childIndex];
}

ContactPoint PhysicsWorld::Impl::MakePoint(const btManifoldPoint& point, bool firstIsA, const btCollisionObject* a,
                                           const btCollisionObject* b) const {
    const Slot& slotA = slots.At(a->getUserIndex());
    const Slot& slotB = slots.At(b->getUserIndex());
    ContactPoint contact;
    int shapeA = ShapeOf(slotA, point.m_index0);
    int shapeB = ShapeOf(slotB, point.m_index1);
    contact.shapeOnFirst = firstIsA ? shapeA : shapeB;
    contact.shapeOnSecond = firstIsA ? shapeB : shapeA;
    contact.pointOnFirst = ToGlm(firstIsA ? point.getPositionWorldOnA() : point.getPositionWorldOnB());
    contact.pointOnSecond = ToGlm(firstIsA ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
    // Bullet's normal points from B towards A, so it is negated when A is the second body.
    contact.normal = ToGlm(firstIsA ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
    contact.separation = point.getDistance();
    return contact;
}

// True only the first time a pair is seen in this step and if it was not touching before. The
// insert must stay on the left of &&: a lasting pair also has to be recorded, or it would count as
// new one step later.
bool PhysicsWorld::Impl::Confirm(const PairKey& key) {
    return nextTouching.insert(key).second && !touching.contains(key);
}

void PhysicsWorld::Impl::ReadManifolds() {
    struct Gathered {
        PairKey key;
        bool penetrating = false;
        std::vector<ContactPoint> points;
    };
    std::vector<Gathered> gathered;
    // Holds positions in `gathered`, not pointers, since that vector reallocates as it grows. One
    // pair can have several manifolds, which merge into a single event here.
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
            // The lower slot goes first, so a pair has the same key whichever way Bullet orders
            // it: A in slot 7 and B in slot 3 give {3, 7}.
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
        // Starting takes real overlap, lasting only takes a contact point. A point at distance
        // 0.01 keeps an old pair but starts no new one, so a body hovering at the surface does not
        // raise events repeatedly.
        if (touching.contains(pair.key)) {
            nextTouching.insert(pair.key);
        } else if (pair.penetrating) {
            nextTouching.insert(pair.key);
            Emit(pair.key, std::move(pair.points));
        }
    }
}

void PhysicsWorld::Impl::Emit(const PairKey& key, std::vector<ContactPoint> points) {
    if (key.shape == SolidPart) {
        contacts.push_back({key.first, key.second, std::move(points)});
    } else {
        triggerEntries.push_back({key.first, key.second, key.shape});
    }
}

std::vector<ContactPoint> PhysicsWorld::Impl::PointsBetween(int firstSlot, btCollisionObject* first,
                                                            btCollisionObject* second, float distance) {
    struct Collector : btCollisionWorld::ContactResultCallback {
        const Impl* world = nullptr;
        int firstSlot = 0;
        std::vector<ContactPoint> points;
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapperA, int, int,
                                 const btCollisionObjectWrapper* wrapperB, int, int) override {
            const btCollisionObject* a = wrapperA->getCollisionObject();
            const btCollisionObject* b = wrapperB->getCollisionObject();
            // Bullet may hand the two objects over swapped, so the slot index decides which is
            // first.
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

// Gives pairs without a manifold entry this step a second chance by measuring them directly. Pairs
// with a removed body lapse, as does a trigger pair whose trigger part is no longer found.
void PhysicsWorld::Impl::KeepNearPairs() {
    for (const PairKey& key : touching) {
        if (nextTouching.contains(key) || !IsAlive(key.first) || !IsAlive(key.second)) {
            continue;
        }
        btCollisionObject* first = slots.At(key.first.index).body.get();
        // Two bodies the world does not move are never tested against each other (see PairFilter): a knife
        // that entered a trigger and then stuck beside it stays inside until one of them is let go again.
        if (first->isStaticOrKinematicObject() && slots.At(key.second.index).body->isStaticOrKinematicObject()) {
            nextTouching.insert(key);
            continue;
        }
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

}  // namespace platform
