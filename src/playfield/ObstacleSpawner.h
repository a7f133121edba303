#pragma once

#include <vector>

#include "platform/Component.h"

class Knife;
class Obstacle;

// A group of obstacle slots; the first `count` in hierarchy order are filled, always the same ones.
class ObstacleSpawner : public platform::Cloneable<ObstacleSpawner> {
public:
    void Awake() override;
    void SpawnObstacles(const Knife& obstacleTemplate, int count);
    void RemapReferences(const platform::ReferenceMap& map) override;

private:
    std::vector<platform::Ref<Obstacle>> _obstacles;
};
