/*
 * Carries the coin amount of a press over to the reward handler, which deposits it.
 */
#include "screens/WatchAdForReward.h"

void WatchAdForReward::WatchAd(int value) {
    _moneyReward = value;
    AdButton::WatchAd();
    // Undoes the SetInteractable(false) that ends the base call.
    if (platform::Button* button = Button.Get()) button->interactable = true;
}

void WatchAdForReward::HandleUserEarnReward(const platform::AdReward& reward) {
    if (Player* player = _player.Get()) player->DepositMoney(_moneyReward);
    AdButton::HandleUserEarnReward(reward);
}
