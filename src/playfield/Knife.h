#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"

namespace platform {
class Rigidbody;
}

// Every knife: the one in hand, the ones stuck in targets and the obstacle knives. The knife
// decides what a contact means: a target makes it stick and counts a hit, another knife makes
// it bounce off.
class Knife : public platform::Cloneable<Knife> {
public:
    static constexpr float ThrowForce = 40;
    static constexpr float BounceForce = 10;
    // Radians a second a knocked-away knife tumbles at.
    static constexpr float SpinAway = 16;

    // Authored per knife template: the effect cloned where it strikes another knife, and its
    // local rotation when placed as an obstacle.
    platform::Ref<platform::GameObject> _stuckEffect;
    platform::Vec3 _obstacleRotation{0, 0, 0};

    platform::Event<Knife> IsStuck;
    platform::Event<Knife> IsBounced;
    // Any thrown knife of the scene knocked away, for what shows the miss beyond the knife.
    static platform::Event<Knife>& AnyBounced() { return platform::GameContext::Current().Get<Bounces>().event; }

    void Awake() override;
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnTriggerEnter(platform::Collider& other) override;
    void RemapReferences(const platform::ReferenceMap& map) override;

    void Throw();
    void MakeDefaultObstacle(platform::GameObject& parent);
    // A knife on a target that has just broken: it flies and falls with the debris, meets only
    // the debris, and no longer reacts to contacts.
    void MakeDebris();
    bool IsCollided() const { return _isCollided; }

private:
    struct Bounces {
        platform::Event<Knife> event;
    };
    void Stuck(platform::GameObject& parent);
    void MakeObstacle(platform::GameObject& parent);
    void Bounced(const platform::Vec3& position);
    void MakeBounced(const platform::Vec3& position);

    platform::Ref<platform::Rigidbody> _rigidbody;
    bool _isCollided = false;
};
