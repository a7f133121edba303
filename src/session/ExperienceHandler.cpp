#include "session/ExperienceHandler.h"

#include "economy/DataManager.h"
#include "session/ExperienceBar.h"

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
