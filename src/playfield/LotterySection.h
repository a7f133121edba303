#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "playfield/RewardName.h"

// A section of the lottery wheel: a knife that sticks in it takes its reward.
class LotterySection : public platform::Cloneable<LotterySection> {
public:
    // Set in the scene.
    RewardName _name = RewardName::TenCoins;

    platform::Event<LotterySection, RewardName> IsRewardTook;

    // Called by a knife that sticks in the section.
    void TakeReward();

    // The section of the touched one's wheel whose slice holds the world point. Neighbouring solids overlap so that no
    // throw finds a gap, and a knife at a border touches both: the slice, not the order the physics reports the
    // contacts in, decides which reward it takes.
    static LotterySection& AtPoint(LotterySection& touched, const platform::Vec3& worldPoint);
};
