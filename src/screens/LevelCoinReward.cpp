/*
 * Goes from saved progress to mode to level, and keeps nothing between calls.
 */
#include "screens/LevelCoinReward.h"

#include "economy/DataManager.h"
#include "economy/GameMode.h"
#include "playfield/ModeLevel.h"

int CurrentLevelCoinReward() { return CurrentLevelOf(CurrentMode(DataManager::GameData().ProgressData)).Reward; }
