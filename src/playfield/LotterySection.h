#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "playfield/RewardName.h"

// A section of the lottery wheel: a knife that sticks in it takes its reward.
class LotterySection : public platform::Cloneable<LotterySection> {
public:
    // Set in the scene.
    RewardName _name = RewardName::TenCoins;

    platform::Event<RewardName> IsRewardTook;

    // Called by a knife that sticks in the section.
    void TakeReward();
};
