/*
 * Drives a level by events. SpawnLevel fills the saved mode's spawner and subscribes to its first
 * target; that target's break or edge event then adds experience, disallows throwing and starts
 * the mover. The mover's IsTargetChanged allows throwing again, so the player waits for each
 * motion to end. When a break leaves the list empty, no motion starts and IsLevelComplete is
 * raised instead.
 */
#include "playfield/TargetHandler.h"

#include "economy/DataManager.h"
#include "playfield/ExperienceCounter.h"
#include "playfield/HitScoreDisplayer.h"
#include "playfield/KnifeHandler.h"
#include "playfield/LevelProgressDisplayer.h"
#include "playfield/ModeSelector.h"
#include "playfield/Target.h"
#include "playfield/TargetBase.h"
#include "playfield/TargetMover.h"
#include "playfield/TargetSpawner.h"

namespace Project::Scripts::Handlers {

using platform::Ref;

GameMode TargetHandler::Gamemod() const { return CurrentMode(DataManager::GameData().ProgressData); }

// Looks the spawner up from the saved mode at each call, while OnTargetBreak removes from
// _currentSpawner. The two agree once SpawnLevel has run for a new mode, so a mode change has to
// pass through it.
const std::vector<Ref<Target>>& TargetHandler::Targets() const { return _spawners.at(ModeIndex(Gamemod()))->Targets(); }

int TargetHandler::CurrentHitToBreak() const { return _currentTarget ? _currentTarget->HitToBreak() : _lastHitToBreak; }

void TargetHandler::OnEnable() {
    Need(_targetMover, "_targetMover").IsTargetChanged.Add(this, &TargetHandler::OnTargetChanged);
    Need(_gamemodHandler, "_gamemodHandler").IsModChanged.Add(this, &TargetHandler::SpawnLevel);
}

void TargetHandler::OnDisable() {
    if (_targetMover) _targetMover->IsTargetChanged.Remove(this, &TargetHandler::OnTargetChanged);
    if (_gamemodHandler) _gamemodHandler->IsModChanged.Remove(this, &TargetHandler::SpawnLevel);
    if (_currentTarget) Unsubscribe(*_currentTarget);
}

void TargetHandler::Start() { SpawnLevel(); }

void TargetHandler::SpawnLevel() {
    // Cleans through the old reference before it is replaced: after a mode change the old targets
    // sit in a spawner that Gamemod() no longer selects.
    if (_currentSpawner) _currentSpawner->TryCleanTargets();
    _currentSpawner = _spawners.at(ModeIndex(Gamemod()));
    _currentSpawner->SpawnLevel();
    // A cube is one target whose six faces are played in turn.
    constexpr int CubeFaces = 6;
    // Counted after the spawner has run, since Targets() holds the new level only then.
    _levelTargetCount = Gamemod() == GameMode::Cube ? CubeFaces : int(Targets().size());
    _targetNumber = 1;
    _levelProgressDisplayer->ShowLevelDisplay();
    SetCurrentTarget();
    IsLevelSpawned.Raise();
}

void TargetHandler::SetCurrentTarget() {
    _currentTarget = Targets().at(0);
    _currentTarget->IsTargetBreak().Add(this, &TargetHandler::OnTargetBreak);
    _currentTarget->IsEdgePass().Add(this, &TargetHandler::OnEdgePass);
    SendHitScore();
}

void TargetHandler::SendHitScore() {
    _hitScoreDisplayer->SpawnHitScores(_currentTarget->HitToBreak());
    _knifeHandler->SetKnifeAmount(_currentTarget->HitToBreak());
}

void TargetHandler::Unsubscribe(Target& target) {
    target.IsTargetBreak().Remove(this, &TargetHandler::OnTargetBreak);
    target.IsEdgePass().Remove(this, &TargetHandler::OnEdgePass);
}

void TargetHandler::OnTargetBreak(int exp) {
    if (_experienceHandler) _experienceHandler->AddExp(exp);
    _knifeHandler->DisallowThrow();
    Unsubscribe(*_currentTarget);
    // Removal comes before the test for emptiness, so index 0 is then the next target. With three
    // targets the first break leaves two and the number goes from 1 to 2; the third leaves none
    // and the number stays 3. The broken target is still read below, so removal must leave it
    // readable until then.
    _currentSpawner->RemoveTarget(*_currentTarget);
    if (!Targets().empty()) {
        ++_targetNumber;
        _levelProgressDisplayer->NextPoint();
        _targetMover->MoveTargets(Targets());
        SetCurrentTarget();
        AnnounceBoss();
        return;
    }
    // The broken target stays current: a second life taken later reads its remaining hits.
    _lastHitToBreak = _currentTarget->HitToBreak();
    IsLevelComplete.Raise();
}

void TargetHandler::OnEdgePass(int exp, int currentEdge) {
    if (_experienceHandler) _experienceHandler->AddExp(exp);
    _knifeHandler->DisallowThrow();
    ++_targetNumber;
    _levelProgressDisplayer->NextPoint();
    _targetMover->RotateCube(*_currentTarget->Base(), currentEdge);
    // The target is the same, but its hit count is now that of the new face, so marks and knives
    // are dealt again.
    SendHitScore();
    AnnounceBoss();
}

// The progress row has just lit the point of the new target or face: the boss's is the last.
void TargetHandler::AnnounceBoss() {
    const LevelProgressDisplayer& row = *_levelProgressDisplayer;
    if (row.LitPoints() == int(row.Points().size())) IsBossArrived.Raise();
}

void TargetHandler::OnTargetChanged() { _knifeHandler->AllowThrow(); }

void TargetHandler::ClearTargets() {
    _spawners.at(ModeIndex(Gamemod()))->TryCleanTargets();
    // The field is the wheel's now: no target of the level is in play.
    _targetNumber = 0;
    _levelTargetCount = 0;
}

}  // namespace Project::Scripts::Handlers
