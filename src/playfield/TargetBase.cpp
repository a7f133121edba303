#include "playfield/TargetBase.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/ComponentsBelow.h"
#include "playfield/Debris.h"
#include "playfield/Knife.h"

using namespace platform;

void TargetBase::Awake() {
    _restPosition = Owner().LocalPosition();
    _restScale = Owner().LocalScale();
}

// The scale is computed from the rest scale, not the present one, so rapid hits cannot make the
// body grow. The peak is 1.07 times the rest scale, 0.04 s into the 0.16 s; at the end the sine is
// back at zero.
void TargetBase::Punch() {
    GameObject& body = Owner();
    _punch.Kill();
    Ref<TargetBase> self(this);
    // Up at once, then down more slowly: sin of the square root peaks at a quarter of the time.
    _punch = Tween::Float(body, 0, 1, PunchSeconds,
                          [self](float u) {
                              if (TargetBase* base = self.Get())
                                  base->Owner().SetLocalScale(base->_restScale *
                                                              (1 + PunchScale * std::sin(3.14159265f * std::sqrt(u))));
                          })
                 .SetEase(Ease::Linear)
                 .SetLink(body);
}

void TargetBase::SpringBack() {
    GameObject& body = Owner();
    _spring.Kill();
    // Out along the world's z, expressed under the parent the body rests in.
    const GameObject* parent = body.Parent();
    // The tween moves in local space, so the world offset is converted through the parent. Under a
    // turned parent, adding 0.3 to the local z would push the body in another direction.
    const Vec3 out = parent ? parent->InverseTransformPoint(parent->TransformPoint(_restPosition) + Vec3(0, 0, 0.3f))
                            : _restPosition + Vec3(0, 0, 0.3f);
    Ref<TargetBase> self(this);
    _spring = Tween::LocalMove(body, out, 0.05f).SetLink(body).OnComplete([self] {
        // The way back is stored in _spring too, so that a hit during either half can stop it.
        if (TargetBase* base = self.Get())
            base->_spring = Tween::LocalMove(base->Owner(), base->_restPosition, 0.05f).SetLink(base->Owner());
    });
}

void TargetBase::Detonate(const Vec3& explodePoint, float explosionForce) {
    // Making knives debris and turning colliders and bodies on leaves the set of components below as it was.
    const auto [knives, colliders, bodies] = ComponentsBelow<Knife, Collider, Rigidbody>(Owner());
    for (Knife* knife : knives) knife->MakeDebris();
    // The pieces start out packed together, their boxes overlapping where the pieces meet: tested against each
    // other, their first step apart cost more than a busy frame, only for the solver to shove the overlaps apart,
    // and the explosion parts them anyway. They and the knives they carry are one family; other debris still
    // meets them.
    PhysicsSystem* physics = PhysicsSystem::Current();
    const int family = physics ? physics->World().NewFamily() : 0;
    for (Collider* collider : colliders) {
        collider->SetIsTrigger(false);
        collider->SetEnabled(true);
    }
    for (Rigidbody* body : bodies) {
        body->SetFamily(family);
        body->SetIsKinematic(false);
        body->SetEnabled(true);
        body->AddExplosionForce(explosionForce, explodePoint, Radius, UpForce, ForceMode::Force);
    }
    Owner().AddComponent<Debris>();
}
