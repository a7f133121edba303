/*
 * Fills the obstacle slots of the spawned targets with the selected knife. A spawned level and a
 * changed knife both run OnLevelSpawned, which collects the slot groups afresh and then has
 * SpawnObstacles fill them. A group's index also finds its count, so both steps rely on the same
 * order.
 */
#include "playfield/ObstacleHandler.h"

#include "economy/DataManager.h"
#include "economy/KnifeStorage.h"
#include "playfield/KnifeHandler.h"
#include "playfield/ObstacleSpawner.h"
#include "playfield/Target.h"
#include "playfield/TargetHandler.h"

using platform::Ref;

GameMode ObstacleHandler::Gamemod() const { return CurrentMode(DataManager::GameData().ProgressData); }

void ObstacleHandler::OnEnable() {
    Need(_targetHandler, "_targetHandler").IsLevelSpawned.Add(this, &ObstacleHandler::OnLevelSpawned);
    KnifeStorage::IsKnifeChanged().Add(this, &ObstacleHandler::OnLevelSpawned);
}

void ObstacleHandler::OnDisable() {
    if (_targetHandler) _targetHandler->IsLevelSpawned.Remove(this, &ObstacleHandler::OnLevelSpawned);
    KnifeStorage::IsKnifeChanged().Remove(this, &ObstacleHandler::OnLevelSpawned);
}

void ObstacleHandler::OnLevelSpawned() {
    // Without this a knife change would list the same groups twice, and the second copies would
    // index past the counts or targets.
    _obstacleSpawners.clear();
    const auto& targets = _targetHandler->Targets();
    if (Gamemod() != GameMode::Cube) {
        for (const Ref<Target>& target : targets) {
            ObstacleSpawner* group = target ? target->Owner().GetComponentInChildren<ObstacleSpawner>() : nullptr;
            if (!group) throw std::out_of_range("a target has no obstacle slots");
            _obstacleSpawners.emplace_back(group);
        }
    } else if (!targets.empty()) {
        for (ObstacleSpawner* group : targets[0]->Owner().GetComponentsInChildren<ObstacleSpawner>())
            _obstacleSpawners.emplace_back(group);
    }
    SpawnObstacles();
}

void ObstacleHandler::SpawnObstacles() {
    const auto& targets = _targetHandler->Targets();
    for (std::size_t i = 0; i < _obstacleSpawners.size(); ++i) {
        // A cube is one target with a count per group, so group 2 reads entry 2 of target 0, and a
        // seventh group would throw. In the other modes group 2 belongs to target 2, whose count
        // is in entry 0.
        const int count =
            Gamemod() == GameMode::Cube ? targets.at(0)->ObstacleCount().at(i) : targets.at(i)->ObstacleCount()[0];
        _obstacleSpawners[i]->SpawnObstacles(_knifeHandler->CurrentKnifeTemplate(), count);
    }
}
