#include "session/LotteryRewarder.h"

#include <string>

#include "economy/DataManager.h"
#include "economy/Player.h"
#include "game/AsyncLoader.h"
#include "game/MetricaManager.h"
#include "session/RewardHandler.h"

void LotteryRewarder::OnDisable() {
    if (_hasSkinReward && _rewardHandler) _rewardHandler->IsRewardGiven.Remove(this, &LotteryRewarder::OnRewardGiven);
}

void LotteryRewarder::SendRewards(const std::vector<RewardName>& rewards) {
    // A bad value is refused before anything is granted, so a list is granted whole or not at all.
    for (RewardName reward : rewards) RewardEvent(reward);
    PlayerData& player = DataManager::GameData().PlayerData;
    // The whole list in one write: the round is in no save until it is collected, so a kill before this write
    // loses the round as a whole, and one after it keeps every reward.
    DataManager::SaveGroup collect;
    for (RewardName reward : rewards) {
        if (const std::string_view event = RewardEvent(reward); !event.empty())
            MetricaManager::SendEvent(std::string(event));
        switch (reward) {
            case RewardName::TenCoins: Need(_player, "_player").DepositMoney(10); break;
            case RewardName::TwentyCoins: Need(_player, "_player").DepositMoney(20); break;
            case RewardName::ThirtyCoins: Need(_player, "_player").DepositMoney(30); break;
            case RewardName::Slow: Player::AddBooster(player.SlowMode); break;
            case RewardName::LevelPass: Player::AddBooster(player.LevelPass); break;
            case RewardName::SecondChance: Player::AddBooster(player.SecondLife); break;
            case RewardName::Skin:
                // With every lottery knife owned there is no knife and no reward screen, so nothing would
                // release the load: the skin is skipped and the reload goes on.
                if (!_hasSkinReward && Need(_rewardHandler, "_rewardHandler").GiveLotteryReward()) {
                    _hasSkinReward = true;
                    _rewardHandler->IsRewardGiven.Add(this, &LotteryRewarder::OnRewardGiven);
                } else if (_hasSkinReward) {
                    // A second skin while the first one's screen is up: the knife is added and shown in its place.
                    _rewardHandler->GiveLotteryReward();
                }
                break;
            case RewardName::Death: break;
        }
        if (!_hasSkinReward) AsyncLoader::LoadScene();
        DataManager::Save();
    }
}

void LotteryRewarder::OnRewardGiven() {
    if (_rewardHandler) _rewardHandler->IsRewardGiven.Remove(this, &LotteryRewarder::OnRewardGiven);
    AsyncLoader::LoadScene();
}
