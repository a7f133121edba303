#include "session/ExperienceHandler.h"

#include <algorithm>
#include <limits>

#include "economy/DataManager.h"
#include "session/ExperienceBar.h"
#include "session/GiftHandler.h"
#include "session/RewardHandler.h"
#include "session/SessionHandler.h"

void ExperienceHandler::Start() { CheckForFull(); }

void ExperienceHandler::AddExp(int value) {
    PlayerData& player = DataManager::GameData().PlayerData;
    // Held to the int range: a save edited near the limit must not wrap round to a negative bar.
    const long long sum = static_cast<long long>(player.Experience) + value;
    player.Experience = int(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
    DataManager::Save();
    CheckForFull();
    if (_expBar) _expBar->ShowExpBar(value);
}

void ExperienceHandler::CheckForFull() {
    // The full bar stays in the saved experience until its reward is handed out, so a game
    // killed or quit before the end of the session keeps it: the next session starts with the
    // reward pending. One reward a session however full; the rest waits for the next.
    if (DataManager::GameData().PlayerData.Experience >= Capacity) _hasReward = true;
}

void ExperienceHandler::GiveReward(bool isLevelCompleted) {
    _isLevelComplete = isLevelCompleted;
    PlayerData& player = DataManager::GameData().PlayerData;
    player.Experience = std::max(0, player.Experience - Capacity);
    if (RewardHandler::NextGiftKnife() < 0) {
        // Every reward knife is owned: no knife and no screen, and the session goes on as it
        // does after the reward.
        DataManager::Save();
        OnRewardGiven();
        return;
    }
    // Adding the knife saves the spent bar with it, in one write.
    _rewardHandler->GiveGiftReward();
    _rewardHandler->IsRewardGiven.Add(this, &ExperienceHandler::OnRewardGiven);
}

void ExperienceHandler::OnRewardGiven() {
    if (_rewardHandler) _rewardHandler->IsRewardGiven.Remove(this, &ExperienceHandler::OnRewardGiven);
    _hasReward = false;
    if (_giftHandler && _giftHandler->HasGift()) {
        _giftHandler->ShowGiftScreen(_isLevelComplete);
        return;
    }
    if (_isLevelComplete)
        _sessionHandler->WinGame();
    else
        _sessionHandler->LoseGame();
}
