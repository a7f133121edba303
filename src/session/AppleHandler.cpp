/*
 * Turns each spawned level into apples and counts the cut ones. The level event makes it gather
 * the spawn points of the targets, choose the index list for the saved mode and level, and ask the
 * chosen points for apples; the slice event of each apple then raises the count. Mode and level
 * are read from the saved progress at each use, so the progress must already match the spawned
 * targets when the event comes.
 */
#include "session/AppleHandler.h"

#include <string>

#include "economy/DataManager.h"
#include "platform/Engine.h"
#include "playfield/Apple.h"
#include "playfield/AppleCounter.h"
#include "playfield/AppleSpawner.h"
#include "playfield/Target.h"
#include "playfield/TargetHandler.h"
#include "session/SessionHandler.h"

using namespace platform;

GameMode AppleHandler::Gamemod() const { return CurrentMode(DataManager::GameData().ProgressData); }

void AppleHandler::OnEnable() {
    Need(_targetHandler, "_targetHandler").IsLevelSpawned.Add(this, &AppleHandler::OnLevelSpawned);
    Need(_sessionHandler, "_sessionHandler").IsSessionStarted.Add(this, &AppleHandler::OnSessionStarted);
}

void AppleHandler::OnDisable() {
    if (_targetHandler) _targetHandler->IsLevelSpawned.Remove(this, &AppleHandler::OnLevelSpawned);
    if (_sessionHandler) _sessionHandler->IsSessionStarted.Remove(this, &AppleHandler::OnSessionStarted);
    for (const Ref<Apple>& apple : _apples)
        if (apple) apple->IsSliced.Remove(this, &AppleHandler::OnAppleSliced);
}

const std::vector<int>& AppleHandler::IndexesWhereSpawn() const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::vector<int> none;
    const GameMode mode = Gamemod();
    if (!IsKnownMode(mode)) return none;
    const int level = SavedLevel(DataManager::GameData().ProgressData, mode);
    const auto& own = _levelIndexesWhereSpawn[ModeIndex(mode)];
    // A level's own list wins even when it is empty, which gives a level without apples. With 3
    // entries, level 3 is past the end and takes the mode's list, as does a level whose entry is
    // unset.
    if (level >= 0 && std::size_t(level) < own.size() && own[std::size_t(level)]) return *own[std::size_t(level)];
    return _indexesWhereSpawn[ModeIndex(mode)];
}

void AppleHandler::OnLevelSpawned() {
    _appleSpawners.clear();
    const auto& targets = _targetHandler->Targets();
    if (Gamemod() == GameMode::Cube) {
        if (!targets.empty() && targets[0])
            for (AppleSpawner* spawner : targets[0]->Owner().GetComponentsInChildren<AppleSpawner>())
                _appleSpawners.emplace_back(spawner);
    } else {
        // One entry per target, kept even when a target has no spawn point, so an index always names the same
        // target.
        for (const Ref<Target>& target : targets)
            _appleSpawners.emplace_back(target ? target->Owner().GetComponentInChildren<AppleSpawner>() : nullptr);
    }
    SpawnApples();
}

void AppleHandler::SpawnApples() {
    // The apples of the level before went with its targets; forget them.
    std::erase_if(_apples, [](const Ref<Apple>& apple) { return !apple; });
    for (int index : IndexesWhereSpawn()) {
        // A bad index, an empty entry and a spawner that yields no apple all end in the log line
        // below, and the loop goes on. With 2 points, index 2 is already outside.
        AppleSpawner* spawner = index >= 0 && std::size_t(index) < _appleSpawners.size()
                                    ? _appleSpawners[std::size_t(index)].Get()
                                    : nullptr;
        Apple* apple = spawner ? spawner->SpawnApple() : nullptr;
        if (!apple) {
            Engine::Current().Log("apples: the level has " + std::to_string(_appleSpawners.size()) +
                                  " apple spawn points and no place at point " + std::to_string(index) +
                                  "; no apple there");
            continue;
        }
        _apples.emplace_back(apple);
        apple->IsSliced.Add(this, &AppleHandler::OnAppleSliced);
    }
}

void AppleHandler::OnSessionStarted() {
    if (_appleCounter) _appleCounter->Owner().SetActive(true);
}

void AppleHandler::OnAppleSliced() {
    // Runs on from level to level, with or without a counter to show it, until DisableCounter sets
    // it back to 0.
    ++_slicedAppleCount;
    if (_appleCounter) _appleCounter->SetCount(_slicedAppleCount);
}

void AppleHandler::DisableCounter() {
    _slicedAppleCount = 0;
    if (_appleCounter) _appleCounter->Owner().SetActive(false);
}
