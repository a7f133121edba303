#pragma once

#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;

struct CollisionContact {
    // Halfway between the two surfaces.
    Vec3 point{0, 0, 0};
    // Unit normal pointing from the other body towards the one told of the contact.
    Vec3 normal{0, 0, 0};
    // Negative when the bodies overlap.
    float separation = 0;
};

// What a component is told when its body begins to touch another: the other side's collider, its object and
// its rigid body (empty for a collider without one), and every contact point. Valid for the call only; keep the
// handles, not the structure.
struct Collision {
    Ref<GameObject> gameObject;
    Ref<Rigidbody> rigidbody;
    Ref<Collider> collider;
    std::vector<CollisionContact> contacts;
};

}  // namespace platform
