#include "playfield/ObstacleSpawner.h"

#include "platform/GameObject.h"
#include "playfield/Obstacle.h"

void ObstacleSpawner::Awake() {
    _obstacles.clear();
    for (Obstacle* slot : Owner().GetComponentsInChildren<Obstacle>()) _obstacles.emplace_back(slot);
}

void ObstacleSpawner::SpawnObstacles(const Knife& obstacleTemplate, int count) {
    // A count beyond the slots fails at the first missing one, after filling those before it.
    for (int i = 0; i < count; ++i) _obstacles.at(std::size_t(i))->Initialize(obstacleTemplate);
}

void ObstacleSpawner::RemapReferences(const platform::ReferenceMap& map) {
    for (auto& slot : _obstacles) map.Remap(slot);
}
