#pragma once

// The coins of the level that is current in the level catalogue for the saved game mode: the Flat level for
// mode 2, the Cube level for mode 1, the Mark level for any other value. Read at the moment of the call, so after
// a won level has advanced the index it is the next level's reward (or the won one's, if it was the last).
int CurrentLevelCoinReward();
