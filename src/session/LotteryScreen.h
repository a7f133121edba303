#pragma once

#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "playfield/RewardName.h"
#include "screens/UIScreen.h"

class LotteryHandler;
class LotteryRewarder;

// The list of the rewards taken in the lottery, one line a reward, with the collect button and the continue
// advertisement.
class LotteryScreen : public platform::Cloneable<LotteryScreen, UIScreen> {
public:
    // Set in the scene.
    platform::Ref<LotteryHandler> _lotteryHandler;
    platform::Ref<LotteryRewarder> _lotteryRewarder;
    std::vector<platform::Ref<platform::Text>> _rewardsTexts;
    // Both go out of use once the rewards are collected.
    platform::Ref<platform::Button> _collectButton;
    platform::Ref<platform::Button> _continueButton;

    void Awake() override;
    // Shows the screen, then the list.
    void Enable() override;
    void ShowRewards();
    // Bound to the collect button: the reload is prepared and the rewards granted, once.
    void Collect();

    const std::vector<RewardName>& Rewards() const;
    bool IsCollected() const { return _isCollected; }

private:
    bool _isCollected = false;
};
