#pragma once

#include "platform/Component.h"
#include "platform/Event.h"

class RewardScreen;

// Every knife reward goes through here: the knife is added, made the knife in use and shown on
// the reward screen; closing that screen raises IsRewardGiven.
class RewardHandler : public platform::Cloneable<RewardHandler> {
public:
    static constexpr int FirstGiftKnife = 29;
    static constexpr int LastGiftKnife = 44;
    static constexpr int FirstLotteryKnife = 45;
    static constexpr int LastLotteryKnife = 62;

    platform::Ref<RewardScreen> _rewardScreen;
    platform::Event<RewardHandler> IsRewardGiven;

    void OnEnable() override;
    void OnDisable() override;

    void GiveLevelCompleteReward(int knifeIndex);
    // The lowest knife of 29 to 44 not owned; false, and no screen, when all are owned.
    bool GiveGiftReward();
    // A random knife of 45 to 62 not owned; false, and no screen, when all are owned.
    bool GiveLotteryReward();
    // The lowest knife of 29 to 44 not owned, or -1.
    static int NextGiftKnife();
    static bool IsOwned(int knifeIndex);

private:
    void OnScreenDisabled();
};
