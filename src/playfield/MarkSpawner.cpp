/*
 * Replaces the targets on the field with one for each configuration of the current mark level, in
 * list order.
 */
#include "playfield/MarkSpawner.h"

#include "playfield/LevelManager.h"
#include "playfield/Target.h"

void MarkSpawner::SpawnLevel() {
    const auto marks = LevelManager::CurrentMarkLevel().Marks;
    TryCleanTargets();
    for (std::size_t i = 0; i < marks->size(); ++i)
        SpawnAt(int(i)).SpawnTargetBase((*marks)[i].get(), nullptr, nullptr);
}
