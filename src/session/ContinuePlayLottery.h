#pragma once

#include "game/AdButton.h"

class LotteryHandler;

// The lottery list's offer of three more knives for a rewarded advertisement.
class ContinuePlayLottery : public platform::Cloneable<ContinuePlayLottery, AdButton> {
public:
    // Set in the scene.
    platform::Ref<LotteryHandler> _lotteryHandler;

    // Sends "btn_repeat", whether or not an advertisement is loaded, then offers the advertisement; nothing at
    // all when a continue can give nothing. After a show the button follows the fresh advertisement, so the
    // list of a later round offers it again.
    void WatchAd() override;

protected:
    void HandleUserEarnReward(const platform::AdReward& reward) override;
    // Out of use once a continue can give nothing, whatever the advertisement does.
    void SetInteractable(bool interactable) override;
};
