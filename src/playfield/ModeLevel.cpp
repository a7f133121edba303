/*
 * Gives callers one view of the current level whatever its mode, and one call to advance it, by
 * switching on the mode and forwarding to LevelManager.
 */
#include "playfield/ModeLevel.h"

#include "playfield/LevelManager.h"

namespace {

template <class Level, class Configs>
ModeLevel Summary(const Level& level, const Configs& configs) {
    // A null list counts as zero entries instead of being dereferenced.
    return {level.Reward, level.KnifeReward, configs ? configs->size() : 0};
}

}  // namespace

ModeLevel CurrentLevelOf(GameMode mode) {
    switch (mode) {
        case GameMode::Flat: {
            const FlatLevel level = LevelManager::CurrentFlatLevel();
            return Summary(level, level.Flats);
        }
        case GameMode::Cube: {
            const CubeLevel level = LevelManager::CurrentCubeLevel();
            return Summary(level, level.Cubes);
        }
        // Leaves the switch for the Mark code below, which a value matching no case also reaches.
        case GameMode::Mark: break;
    }
    const MarkLevel level = LevelManager::CurrentMarkLevel();
    return Summary(level, level.Marks);
}

void NextLevelOf(GameMode mode) {
    switch (mode) {
        case GameMode::Mark: LevelManager::NextMarkLevel(); return;
        case GameMode::Cube: LevelManager::NextCubeLevel(); return;
        case GameMode::Flat: LevelManager::NextFlatLevel(); return;
    }
}
