#pragma once

#include <array>
#include <optional>
#include <vector>

#include "economy/GameMode.h"
#include "platform/Component.h"

class Apple;
class AppleCounter;
class AppleSpawner;
class SessionHandler;

namespace Project::Scripts::Handlers {
class TargetHandler;
}

// Places the apples whenever a level is spawned, counts the ones cut in this session and shows the count.
class AppleHandler : public platform::Cloneable<AppleHandler> {
public:
    // Scene references.
    platform::Ref<Project::Scripts::Handlers::TargetHandler> _targetHandler;
    platform::Ref<SessionHandler> _sessionHandler;
    platform::Ref<AppleCounter> _appleCounter;
    // Scene data: the positions in a level's list of apple spawn points that get an apple, by mode (Mark, Cube,
    // Flat), and a level's own list where it has one (indexed by level).
    std::array<std::vector<int>, GameModeCount> _indexesWhereSpawn;
    std::array<std::vector<std::optional<std::vector<int>>>, GameModeCount> _levelIndexesWhereSpawn;

    GameMode Gamemod() const;
    int SlicedAppleCount() const { return _slicedAppleCount; }
    const std::vector<platform::Ref<Apple>>& Apples() const { return _apples; }

    void OnEnable() override;
    void OnDisable() override;

    // The lottery begins: the count goes back to 0 and the counter is hidden.
    void DisableCounter();

private:
    void OnLevelSpawned();
    void SpawnApples();
    void OnSessionStarted();
    void OnAppleSliced();
    const std::vector<int>& IndexesWhereSpawn() const;

    // One entry per target for Mark and Flat (empty where a target has none), every point of the cube for Cube.
    std::vector<platform::Ref<AppleSpawner>> _appleSpawners;
    std::vector<platform::Ref<Apple>> _apples;
    int _slicedAppleCount = 0;
};
