#pragma once

#include <vector>

#include "platform/Component.h"

class Target;

// Turns the current level of one mode into targets in a line in front of the player.
class TargetSpawner : public platform::Component {
public:
    const std::vector<platform::Ref<Target>>& Targets() const { return _targets; }
    virtual void SpawnLevel() = 0;
    void TryCleanTargets();
    void RemoveTarget(const Target& target);

    // Scene data.
    platform::Ref<Target> _template;
    float _spawnY = 0;

protected:
    static constexpr float SpawnZ = 10;
    static constexpr float SpawnStep = 25;
    // Clones the template at the i-th place of the line, as a child of the spawner.
    Target& SpawnAt(int index);
    std::vector<platform::Ref<Target>> _targets;
};
