#include "playfield/LevelManager.h"

#include <string>

#include "economy/DataManager.h"
#include "economy/GameMode.h"
#include "platform/Engine.h"

namespace {

// A saved index outside its list (the lists were shortened, or the file was edited) is brought
// back into it and saved, so the player resumes on the nearest real level.
template <class Level>
Level Select(const std::shared_ptr<std::vector<Level>>& levels, GameMode gameMode) {
    int& savedIndex = SavedLevel(DataManager::GameData().ProgressData, gameMode);
    const std::string mode(ModeInfo(gameMode).Name);
    if (!levels || levels->empty()) throw std::out_of_range("the " + mode + " level list is empty");
    const int count = int(levels->size());
    if (savedIndex < 0 || savedIndex >= count) {
        const int clamped = savedIndex < 0 ? 0 : count - 1;
        platform::Engine::Current().Log("save: " + mode + " level index " + std::to_string(savedIndex) +
                                        " is outside the " + std::to_string(count) + " levels; using " +
                                        std::to_string(clamped));
        savedIndex = clamped;
        DataManager::Save();
    }
    return levels->at(std::size_t(savedIndex));
}

}  // namespace

void LevelManager::Awake() {
    Own().markLvls = _markLevels;
    Own().cubeLvls = _cubeLevels;
    Own().flatLvls = _flatLevels;
    Own().markLevelCount = int(_markLevels->size());
    Own().cubeLevelCount = int(_cubeLevels->size());
    Own().flatLevelCount = int(_flatLevels->size());
}

void LevelManager::Start() { LoadLevel(); }

void LevelManager::LoadLevel() {
    Own().currentMarkLevel = Select(Own().markLvls, GameMode::Mark);
    Own().currentCubeLevel = Select(Own().cubeLvls, GameMode::Cube);
    Own().currentFlatLevel = Select(Own().flatLvls, GameMode::Flat);
}

// On the last level the index stays: nothing is saved or reloaded and that level is played
// again and again.
void LevelManager::Advance(int& savedIndex, int count) {
    if (savedIndex == count - 1) return;
    savedIndex += 1;
    DataManager::Save();
    LoadLevel();
}

void LevelManager::NextMarkLevel() {
    Advance(SavedLevel(DataManager::GameData().ProgressData, GameMode::Mark), Own().markLevelCount);
}
void LevelManager::NextCubeLevel() {
    Advance(SavedLevel(DataManager::GameData().ProgressData, GameMode::Cube), Own().cubeLevelCount);
}
void LevelManager::NextFlatLevel() {
    Advance(SavedLevel(DataManager::GameData().ProgressData, GameMode::Flat), Own().flatLevelCount);
}
