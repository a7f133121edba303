/*
 * Keeps the wheel turning through an endless chain of tweens and relays the rewards of its
 * sections. Awake collects the sections that OnEnable subscribes to, so it has to run first. A
 * section's event reaches OnRewardTook, which raises the wheel's own event and counts the knife.
 */
#include "playfield/Lottery.h"

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "playfield/LotterySection.h"

using namespace platform;

void Lottery::Awake() {
    _sections.clear();
    for (LotterySection* section : Owner().GetComponentsInChildren<LotterySection>()) _sections.emplace_back(section);
    Rotate();
}

void Lottery::OnEnable() {
    for (const Ref<LotterySection>& section : _sections)
        if (section) section->IsRewardTook.Add(this, &Lottery::OnRewardTook);
}

void Lottery::OnDisable() {
    for (const Ref<LotterySection>& section : _sections)
        if (section) section->IsRewardTook.Remove(this, &Lottery::OnRewardTook);
}

void Lottery::Rotate() {
    // A wheel with no steps stands still.
    if (_definitions.empty()) return;
    const RotateDefinition& step = _definitions[std::size_t(Random::Range(0, int(_definitions.size())))];
    const Vec3 from = Owner().Euler();
    // The curve is copied into the easing function, which outlives this call and so must not hold
    // a reference into _definitions.
    const AnimationCurve curve = step.EaseCurve;
    Ref<Lottery> self(this);
    // The angle is added to the present one: from 30 degrees, a step of -90 aims at -60.
    _rotator = Tween::Rotate(Owner(), from + Vec3(0, 0, step.Angle), step.Duration, RotateMode::FullTurns)
                   .SetEase([curve](float u) { return curve.Evaluate(u); })
                   .SetLink(Owner())
                   .OnComplete([self] {
                       if (Lottery* lottery = self.Get()) lottery->Rotate();
                   });
}

// Listeners run before the count drops, so the first knife is reported while HitToBreak is still
// 3. If a listener calls AddHits at 1, the count goes to 4 and then 3.
void Lottery::OnRewardTook(RewardName reward) {
    IsRewardTook.Raise(reward);
    HitToBreak -= 1;
}
