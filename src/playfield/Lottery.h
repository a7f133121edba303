#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Tween.h"
#include "playfield/RewardName.h"
#include "playfield/RotateDefinition.h"

class LotterySection;

// The lottery wheel: it spins by steps drawn at random from its definitions for as long as it exists, and passes
// on the reward of each section a knife sticks in.
class Lottery : public platform::Cloneable<Lottery> {
public:
    // Set in the scene: the spin steps to draw from.
    std::vector<RotateDefinition> _definitions;
    // Knives the wheel still takes before the list is due.
    int HitToBreak = 3;

    platform::Event<Lottery, RewardName> IsRewardTook;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // One spin step, and the next when it is done.
    void Rotate();
    void OnRewardTook(RewardName reward);
    void AddHits() { HitToBreak += 3; }

    const std::vector<platform::Ref<LotterySection>>& Sections() const { return _sections; }

private:
    std::vector<platform::Ref<LotterySection>> _sections;
    platform::HeldTween _rotator;
};
