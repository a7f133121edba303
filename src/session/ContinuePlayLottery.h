#pragma once

#include "services/AdButton.h"

class LotteryHandler;

// The lottery list's offer of three more knives for a rewarded advertisement.
class ContinuePlayLottery : public platform::Cloneable<ContinuePlayLottery, AdButton> {
public:
    // Set in the scene.
    platform::Ref<LotteryHandler> _lotteryHandler;

    // Sends "btn_repeat", whether or not an advertisement is loaded, then offers the advertisement.
    void WatchAd() override;

protected:
    void HandleUserEarnReward(const platform::AdReward& reward) override;
    // Out of use once the rewards are collected, whatever the advertisement does.
    void SetInteractable(bool interactable) override;
};
