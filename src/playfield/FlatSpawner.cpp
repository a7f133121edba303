/*
 * Clears the old targets, then spawns one target per config of the current flat level, matching
 * spawn place to list index.
 */
#include "playfield/FlatSpawner.h"

#include "playfield/LevelManager.h"
#include "playfield/Target.h"

void FlatSpawner::SpawnLevel() {
    const auto flats = LevelManager::CurrentFlatLevel().Flats;
    TryCleanTargets();
    for (std::size_t i = 0; i < flats->size(); ++i)
        SpawnAt(int(i)).SpawnTargetBase(nullptr, nullptr, (*flats)[i].get());
}
