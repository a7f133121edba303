/*
 * Hands the current cube level to the target spawned at index 0.
 */
#include "playfield/CubeSpawner.h"

#include "playfield/LevelManager.h"
#include "playfield/Target.h"

void CubeSpawner::SpawnLevel() {
    const CubeLevel level = LevelManager::CurrentCubeLevel();
    TryCleanTargets();
    SpawnAt(0).SpawnTargetBase(nullptr, &level, nullptr);
}
