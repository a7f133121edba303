#include "playfield/Knife.h"

#include "game/SoundManager.h"
#include "platform/Engine.h"
#include "platform/Haptics.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Apple.h"
#include "playfield/GiftPiece.h"
#include "playfield/HitFeedback.h"
#include "playfield/LotterySection.h"
#include "playfield/Target.h"
#include "playfield/TargetBase.h"

using namespace platform;

namespace {
// A stick is a light tick under the finger; a bounce, which ends the attempt, a buzz that cannot be missed.
constexpr int StickPulseMilliseconds = 18;
constexpr int BouncePulseMilliseconds = 70;
}  // namespace

void Knife::Awake() { _rigidbody = Ref<Rigidbody>(Owner().GetComponent<Rigidbody>()); }

void Knife::RemapReferences(const ReferenceMap& map) { map.Remap(_rigidbody); }

void Knife::Throw() {
    SoundManager::PlaySound(SoundNames::KnifeThrow);
    _rigidbody->SetIsKinematic(false);
    // Straight ahead along the world's forward axis, whichever way the knife points.
    _rigidbody->AddForce(Vec3(0, 0, 1) * ThrowForce, ForceMode::Impulse);
}

void Knife::OnCollisionEnter(const Collision& collision) {
    if (_isCollided) return;
    GameObject* other = collision.gameObject.Get();
    if (!other) return;
    if (Target* target = other->GetComponent<Target>()) {
        TargetBase* body = target->Base().Get();
        if (!body) throw std::out_of_range("a knife struck a target without a body");
        Stuck(body->Owner());
        // Before the hit is counted: the last hit takes the body away with it.
        const Vec3 point = collision.contacts.empty() ? Owner().Position() : collision.contacts.front().point;
        hit_feedback::ShowStick(_stuckEffect.Get(), point, body->Owner());
        target->TakeHit();
        _isCollided = true;
        return;
    }
    if (LotterySection* touched = other->GetComponent<LotterySection>()) {
        // Knives fly straight along their axis, so where the knife is, projected on the wheel, is where it strikes.
        LotterySection& section = LotterySection::AtPoint(*touched, Owner().Position());
        Stuck(section.Owner());
        section.TakeReward();
        _isCollided = true;
        return;
    }
    if (Knife* knife = other->GetComponent<Knife>()) {
        Bounced(knife->Owner().Position());
        for (const CollisionContact& contact : collision.contacts)
            if (_stuckEffect) Engine::Current().Instantiate(*_stuckEffect, contact.point, Quat(1, 0, 0, 0), nullptr);
        _isCollided = true;
    }
}

// Cutting does not change the knife's flight.
void Knife::OnTriggerEnter(Collider& other) {
    if (Apple* apple = other.Owner().GetComponent<Apple>()) apple->Sliced();
    if (GiftPiece* piece = other.Owner().GetComponent<GiftPiece>()) piece->Slice();
}

void Knife::Stuck(GameObject& parent) {
    SoundManager::PlaySound(SoundNames::TargetHit);
    Haptics::Pulse(StickPulseMilliseconds);
    MakeObstacle(parent);
    IsStuck.Raise();
}

void Knife::MakeObstacle(GameObject& parent) {
    Owner().SetLayer(PhysicsSystem::NameToLayer("Obstacle"));
    _rigidbody->SetIsKinematic(true);
    Owner().SetParent(&parent, ParentMode::KeepWorld);
}

void Knife::MakeDefaultObstacle(GameObject& parent) {
    MakeObstacle(parent);
    Owner().SetLocalEuler(_obstacleRotation);
}

void Knife::MakeDebris() {
    _isCollided = true;
    Owner().SetLayer(PhysicsSystem::NameToLayer("Debris"));
    _rigidbody->SetUseGravity(true);
}

void Knife::Bounced(const Vec3& position) {
    if (Owner().Layer() == PhysicsSystem::NameToLayer("Bounced")) return;
    SoundManager::PlaySound(SoundNames::ObstacleHit);
    // An obstacle knife struck for the first time clangs too, but it is fixed on its target and
    // goes on blocking for as long as it is there.
    if (Owner().Layer() != PhysicsSystem::NameToLayer("Obstacle")) {
        MakeBounced(position);
        // Only the knife knocked away buzzes: the obstacle it struck clangs, but it is the same bounce.
        Haptics::Pulse(BouncePulseMilliseconds);
        hit_feedback::FlashBounced(Owner());
        IsBounced.Raise();
        AnyBounced().Raise();
        return;
    }
    IsBounced.Raise();
}

void Knife::MakeBounced(const Vec3& position) {
    Owner().SetLayer(PhysicsSystem::NameToLayer("Bounced"));
    // Knives fly straight; one knocked away falls.
    _rigidbody->SetUseGravity(true);
    _rigidbody->SetVelocity(Vec3(0));
    _rigidbody->AddExplosionForce(BounceForce, position, 5, 0, ForceMode::Impulse);
    // Tumbling end over end as it goes, so that it reads as knocked away, not dropped.
    _rigidbody->SetAngularVelocity(Vec3(SpinAway, 0, SpinAway / 4));
}
