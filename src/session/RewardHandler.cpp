/*
 * Hands out reward knives: each grant adds the knife to the storage, then shows it on the reward
 * screen. Closing that screen raises IsRewardGiven, on which the experience, gift and lottery
 * steps wait to go on. The save's opened knives decide what is still free.
 */
#include "session/RewardHandler.h"

#include <algorithm>

#include "economy/DataManager.h"
#include "economy/KnifeStorage.h"
#include "platform/Random.h"
#include "screens/RewardScreen.h"

bool RewardHandler::IsOwned(int knifeIndex) {
    const auto& owned = DataManager::GameData().ShopData.OpenedKnives;
    return std::find(owned.begin(), owned.end(), knifeIndex) != owned.end();
}

// The lowest unowned knife of the gift range, or -1 when none is left: with 29 first and 29 and 31
// owned, it is 30.
int RewardHandler::NextGiftKnife() {
    for (int index = FirstGiftKnife; index <= LastGiftKnife; ++index)
        if (!IsOwned(index)) return index;
    return -1;
}

void RewardHandler::OnEnable() {
    Need(_rewardScreen, "_rewardScreen").IsScreenDisabled.Add(this, &RewardHandler::OnScreenDisabled);
}

void RewardHandler::OnDisable() {
    if (_rewardScreen) _rewardScreen->IsScreenDisabled.Remove(this, &RewardHandler::OnScreenDisabled);
}

void RewardHandler::GiveLevelCompleteReward(int knifeIndex) {
    KnifeStorage::AddKnife(knifeIndex);
    _rewardScreen->ShowReward(knifeIndex);
}

bool RewardHandler::GiveGiftReward() {
    const int index = NextGiftKnife();
    if (index < 0) return false;
    KnifeStorage::AddKnife(index);
    _rewardScreen->ShowReward(index);
    return true;
}

bool RewardHandler::GiveLotteryReward() {
    int index = platform::Random::Range(FirstLotteryKnife, LastLotteryKnife + 1);
    int free = 0;
    for (int i = FirstLotteryKnife; i <= LastLotteryKnife; ++i) free += IsOwned(i) ? 0 : 1;
    // Must come before the redraw loop, which would never end with every lottery knife owned.
    if (free == 0) return false;
    while (IsOwned(index)) index = platform::Random::Range(FirstLotteryKnife, LastLotteryKnife + 1);
    KnifeStorage::AddKnife(index);
    _rewardScreen->ShowReward(index);
    return true;
}

// The event does not say which grant it closes, so listeners subscribe for their own reward and
// remove themselves when it arrives.
void RewardHandler::OnScreenDisabled() { IsRewardGiven.Raise(); }
