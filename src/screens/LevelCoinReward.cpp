#include "screens/LevelCoinReward.h"

#include "economy/DataManager.h"
#include "playfield/LevelManager.h"

int CurrentLevelCoinReward() {
    switch (DataManager::GameData().ProgressData.CurrentGamemod) {
        case 2: return LevelManager::CurrentFlatLevel().Reward;
        case 1: return LevelManager::CurrentCubeLevel().Reward;
        default: return LevelManager::CurrentMarkLevel().Reward;
    }
}
