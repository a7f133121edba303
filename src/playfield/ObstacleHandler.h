#pragma once

#include <vector>

#include "economy/GameMode.h"
#include "platform/Component.h"

class ObstacleSpawner;

namespace Project::Scripts::Handlers {
class KnifeHandler;
class TargetHandler;
}  // namespace Project::Scripts::Handlers

// Fills the obstacle slots of the level on the field with the player's selected knife, when a
// level is spawned and whenever the selected knife changes.
class ObstacleHandler : public platform::Cloneable<ObstacleHandler> {
public:
    platform::Ref<Project::Scripts::Handlers::TargetHandler> _targetHandler;
    platform::Ref<Project::Scripts::Handlers::KnifeHandler> _knifeHandler;

    void OnEnable() override;
    void OnDisable() override;

private:
    GameMode Gamemod() const;
    void OnLevelSpawned();
    void SpawnObstacles();

    std::vector<platform::Ref<ObstacleSpawner>> _obstacleSpawners;
};
