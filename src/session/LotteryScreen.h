#pragma once

#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widget.h"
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
    // Both go out of use once the rewards are collected; the continue is not offered at all once it can give
    // nothing.
    platform::Ref<platform::Button> _collectButton;
    platform::Ref<platform::Button> _continueButton;
    // Keeps presses from the play field while the list is up; over a lost round it lets them through to the lose
    // screen beneath.
    platform::Ref<platform::Widget> _catcher;

    void Awake() override;
    // Shows the screen, then the list.
    void Enable() override;
    void ShowRewards();
    // Bound to the collect button: the reload is prepared and the rewards granted, once.
    void Collect();

    const std::vector<RewardName>& Rewards() const;
    std::size_t LineCount() const { return _rewardsTexts.size(); }
    bool IsCollected() const { return _isCollected; }

private:
    bool _isCollected = false;
};
