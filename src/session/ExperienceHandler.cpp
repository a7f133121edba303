#include "session/ExperienceHandler.h"

#include "economy/DataManager.h"
#include "session/ExperienceBar.h"
#include "session/RewardHandler.h"
#include "session/SessionHandler.h"

void ExperienceHandler::AddExp(int value) {
    PlayerData& player = DataManager::GameData.PlayerData;
    player.Experience += value;
    DataManager::Save();
    CheckForFull();
    if (_expBar) _expBar->ShowExpBar(value);
}

void ExperienceHandler::CheckForFull() {
    // At most one bar a call: experience beyond a second full bar waits for the next gain.
    PlayerData& player = DataManager::GameData.PlayerData;
    if (player.Experience < Capacity) return;
    player.Experience -= Capacity;
    DataManager::Save();
    _hasReward = true;
}

void ExperienceHandler::GiveReward(bool isLevelCompleted) {
    _isLevelComplete = isLevelCompleted;
    if (RewardHandler::NextGiftKnife() < 0) {
        // Every reward knife is owned: no knife and no screen, and the session goes on as it
        // does after the reward.
        OnRewardGiven();
        return;
    }
    _rewardHandler->GiveGiftReward();
    _rewardHandler->IsRewardGiven.Add(this, &ExperienceHandler::OnRewardGiven);
}

void ExperienceHandler::OnRewardGiven() {
    if (_rewardHandler) _rewardHandler->IsRewardGiven.Remove(this, &ExperienceHandler::OnRewardGiven);
    _hasReward = false;
    if (_isLevelComplete)
        _sessionHandler->WinGame();
    else
        _sessionHandler->LoseGame();
}
