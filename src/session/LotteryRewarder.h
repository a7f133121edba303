#pragma once

#include <vector>

#include "platform/Component.h"
#include "playfield/RewardName.h"

class Player;
class RewardHandler;

// Grants the rewards taken in the lottery and releases the prepared scene load: at once, or when the reward
// screen of a won skin is closed.
class LotteryRewarder : public platform::Cloneable<LotteryRewarder> {
public:
    // Scene references.
    platform::Ref<Player> _player;
    platform::Ref<RewardHandler> _rewardHandler;

    void OnDisable() override;

    // Throws std::out_of_range, before granting anything, when a value is outside the enumeration.
    void SendRewards(const std::vector<RewardName>& rewards);
    bool HasSkinReward() const { return _hasSkinReward; }

private:
    void OnRewardGiven();

    bool _hasSkinReward = false;
};
