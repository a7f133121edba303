#pragma once

#include "economy/Player.h"
#include "game/AdButton.h"

// A rewarded-advertisement button that pays a fixed number of coins, and stays usable after every press.
class WatchAdForReward : public platform::Cloneable<WatchAdForReward, AdButton> {
public:
    // Set in the scene: the wallet that receives the coins.
    platform::Ref<Player> _player;

    // Bound to the button with the coin amount.
    void WatchAd(int value);
    using AdButton::WatchAd;

protected:
    void HandleUserEarnReward(const platform::AdReward& reward) override;

private:
    // Coins for the attempt in progress.
    int _moneyReward = 0;
};
