#include "playfield/TargetBase.h"

#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

void TargetBase::SpringBack() {
    GameObject& body = Owner();
    const Vec3 start = body.Position();
    Ref<GameObject> self(body);
    Tween::Move(body, start + Vec3(0, 0, 0.3f), 0.05f).SetLink(body).OnComplete([self, start] {
        if (GameObject* object = self.Get()) Tween::Move(*object, start, 0.05f).SetLink(*object);
    });
}

void TargetBase::Detonate(const Vec3& explodePoint, float explosionForce) {
    for (Collider* collider : Owner().GetComponentsInChildren<Collider>()) collider->SetIsTrigger(false);
    for (Rigidbody* body : Owner().GetComponentsInChildren<Rigidbody>()) {
        body->SetIsKinematic(false);
        body->AddExplosionForce(explosionForce, explodePoint, Radius, UpForce, ForceMode::Force);
    }
}
