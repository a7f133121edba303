#include "playfield/Target.h"

#include "game/SoundManager.h"
#include "platform/Engine.h"
#include "playfield/Apple.h"
#include "playfield/ComponentsBelow.h"
#include "playfield/Gift.h"
#include "playfield/TargetBase.h"
#include "playfield/TargetRotator.h"

using namespace platform;

void Target::TakeHit() {
    _hitToBreak -= 1;
    // A target without a body has nothing to recoil: that is an error of its configuration.
    if (!_base) throw std::out_of_range("the target has no body");
    _base->SpringBack();
    _base->Punch();
    if (_hitToBreak <= 0) BreakTarget();
}

void Target::SpawnBody(const MarkConfig& config) {
    const Ref<TargetBase> base = config.Base();
    if (!base) throw std::out_of_range("the target configuration has no body");
    Engine& engine = Engine::Current();
    TargetBase& body = engine.Instantiate(*base, Owner().Position(), EulerToQuat({0, 180, 0}), &Owner());
    _base = Ref<TargetBase>(body);
    _hitToBreak = config.HitToBreak();
    _obstacleCount[0] = config.ObstacleCount();
    ExpReward = config.Experience();
    Rotator->StartRotate(config.RotateDefinitions());
}

void Target::BreakApart(const Vec3& explosionPosition, float explosionForce) {
    SoundManager::PlaySound(SoundNames::TargetBreak);
    Engine& engine = Engine::Current();
    GameObject& body = _base->Owner();
    // The body itself becomes the debris, with everything attached to it now: stuck knives, obstacle knives. It
    // leaves the target as a root in the pose it shows, and the target's motions (recoil, a face turning) end
    // with the target, as they would on a copy; moving it costs nothing like copying every piece and knife.
    const Vec3 position = body.Position();
    const Quat rotation = body.Rotation();
    engine.Tweens().KillInHierarchy(body);
    const auto [gifts, apples] = ComponentsBelow<Gift, Apple>(body);
    for (Gift* gift : gifts) engine.Destroy(gift->Owner());
    for (Apple* apple : apples) apple->LeaveTheLevel();
    body.SetParent(nullptr, ParentMode::KeepLocal);
    body.SetPosition(position);
    body.SetRotation(rotation);
    _base->Detonate(explosionPosition, explosionForce);
    IsTargetBreak().Raise(ExpReward);
    engine.Destroy(Owner());
}
