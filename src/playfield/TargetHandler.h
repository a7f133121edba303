#pragma once

#include <vector>

#include "economy/GameMode.h"
#include "platform/Component.h"
#include "platform/Event.h"

class ExperienceCounter;
class ModeSelector;
class LevelProgressDisplayer;
class HitScoreDisplayer;
class TargetMover;
class TargetSpawner;
class Target;

namespace Project::Scripts::Handlers {

class KnifeHandler;

// Spawns the level of the saved mode and runs it target by target: experience and the move-up
// after a break, the turn after a cube face, the level's completion after the last break.
class TargetHandler : public platform::Cloneable<TargetHandler> {
public:
    // Scene references.
    platform::Ref<ExperienceCounter> _experienceHandler;
    platform::Ref<KnifeHandler> _knifeHandler;
    platform::Ref<ModeSelector> _gamemodHandler;
    platform::Ref<LevelProgressDisplayer> _levelProgressDisplayer;
    platform::Ref<HitScoreDisplayer> _hitScoreDisplayer;
    platform::Ref<TargetMover> _targetMover;
    // Indexed by game mode: Mark, Cube, Flat.
    std::vector<platform::Ref<TargetSpawner>> _spawners;

    platform::Event<TargetHandler> IsLevelSpawned;
    platform::Event<TargetHandler> IsLevelComplete;
    // The boss (the last target, or a cube's last face) has come up after the targets before it and is current;
    // a level that starts on its only target raises nothing.
    platform::Event<TargetHandler> IsBossArrived;

    platform::Ref<Target> CurrentTarget() const { return _currentTarget; }
    // The remaining hits of the current target; once the last target has broken (and its
    // object is gone) the value it had when it broke.
    int CurrentHitToBreak() const;
    const std::vector<platform::Ref<Target>>& Targets() const;
    // How far the player has got in the level spawned last: the target (a cube: the face) in play, counted from 1,
    // of how many the level has. A broken last target stays counted as the one in play; both are 0 once the targets
    // have been cleared for the lottery.
    int CurrentTargetNumber() const { return _targetNumber; }
    int LevelTargetCount() const { return _levelTargetCount; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void SpawnLevel();
    void ClearTargets();

private:
    GameMode Gamemod() const;
    void SetCurrentTarget();
    void SendHitScore();
    void OnTargetBreak(int exp);
    void OnEdgePass(int exp, int currentEdge);
    void OnTargetChanged();
    void Unsubscribe(Target& target);
    void AnnounceBoss();

    platform::Ref<TargetSpawner> _currentSpawner;
    platform::Ref<Target> _currentTarget;
    int _lastHitToBreak = 0;
    int _targetNumber = 0;
    int _levelTargetCount = 0;
};

}  // namespace Project::Scripts::Handlers
