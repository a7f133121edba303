#include "screens/DoubleReward.h"

#include <algorithm>
#include <climits>
#include <string>

#include "game/MetricaManager.h"
#include "platform/Random.h"
#include "screens/LevelCoinReward.h"

namespace {
// A roll below this, out of 100, pays four times the coins.
constexpr int ChanceOfFourTimes = 20;
}  // namespace

void DoubleReward::OnEnable() { ApplyRoll(platform::Random::Range(0, 100)); }

void DoubleReward::ApplyRoll(int roll) {
    _chanceGiveX5 = roll;
    _coefficient = roll < ChanceOfFourTimes ? 4 : 1;
    if (platform::Text* text = _text.Get()) text->text = "Watch X" + std::to_string(_coefficient + 1);
}

void DoubleReward::HandleUserEarnReward(const platform::AdReward& reward) {
    // Held in the int range, as the wallet holds its balance, however large a designer makes a level's reward.
    const long long amount = static_cast<long long>(CurrentLevelCoinReward()) * _coefficient;
    const int coins = static_cast<int>(std::clamp<long long>(amount, INT_MIN, INT_MAX));
    if (Player* player = _player.Get()) player->DepositMoney(coins);
    MetricaManager::SendEvent("ev_rew_show");
    IsWatchedReward.Raise();
    AdButton::HandleUserEarnReward(reward);
}

void DoubleReward::HandleFailedToShow(const platform::AdError& error) {
    MetricaManager::SendEvent("ev_rew_fail");
    AdButton::HandleFailedToShow(error);
}
