#pragma once

#include <cstddef>

#include "economy/GameMode.h"

// What the catalogue's current level of a mode holds, whatever the mode's level record: read at the moment of the
// call. A value outside the three modes reads the Mark level, as the read-outs always have.
struct ModeLevel {
    int Reward = 0;
    int KnifeReward = 0;
    // Entries of the level's target list: targets, or a cube's one configuration list.
    std::size_t TargetConfigCount = 0;
};

ModeLevel CurrentLevelOf(GameMode mode);

// Advances the saved level of `mode` (LevelManager's Next…Level); nothing for a value outside the three.
void NextLevelOf(GameMode mode);
