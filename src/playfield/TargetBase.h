#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Tween.h"

// The visible and physical body of a target. While the target lives its pieces are drawn only:
// their colliders and rigid bodies are off, and knives strike the target's own collider.
// Detonate turns those of the debris on, solid and dynamic, and blows them apart.
class TargetBase : public platform::Cloneable<TargetBase> {
public:
    static constexpr float UpForce = 0;
    static constexpr float Radius = 20;

    void Awake() override;
    // The recoil of a hit: out 0.3 along z and back, 0.05 s each. A hit during a recoil starts
    // the next one from where the body is, and every recoil ends at the rest place.
    void SpringBack();
    // What makes a hit read from behind the knife, where a recoil along z hardly shows: the body
    // swells by PunchScale and settles back within PunchSeconds.
    void Punch();
    static constexpr float PunchScale = 0.07f;
    static constexpr float PunchSeconds = 0.16f;
    void Detonate(const platform::Vec3& explodePoint, float explosionForce);

private:
    // The body's place under its target, as it was made.
    platform::Vec3 _restPosition{0};
    platform::Vec3 _restScale{1};
    platform::HeldTween _spring;
    platform::HeldTween _punch;
};
