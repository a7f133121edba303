/*
 * Plays a cube through its six faces: spawning copies the level and loads face 0, and each
 * BreakTarget then loads the next face's hits and rotation or, after the sixth, blows the body
 * apart. EdgeCount, the number of faces left, drives this, so SpawnTargetBase must run before the
 * first break.
 */
#include "playfield/Cube.h"

#include "game/SoundManager.h"
#include "platform/Engine.h"
#include "playfield/TargetBase.h"
#include "playfield/TargetRotator.h"

using namespace platform;

void Cube::Awake() { Rotator = Ref<TargetRotator>(Owner().GetComponent<TargetRotator>()); }

void Cube::SpawnTargetBase(const MarkConfig*, const CubeLevel* level, const FlatConfig*) {
    if (!level || !level->_base) return;
    _currentCubeLevel = *level;
    TargetBase& body =
        Engine::Current().Instantiate(*level->_base, Owner().Position(), EulerToQuat({0, 0, 0}), &Owner());
    SetBase(Ref<TargetBase>(body));
    EdgeCount = _maxEdgeCount;
    const auto& faces = *_currentCubeLevel.Cubes;
    SetHitToBreak(faces.at(0)->HitToBreak());
    // More than six faces overflows the six obstacle counts.
    for (std::size_t i = 0; i < faces.size(); ++i) MutableObstacleCount().at(i) = faces[i]->ObstacleCount();
    Rotator->StartRotate(faces.at(0)->RotateDefinitions());
}

void Cube::BreakTarget() {
    EdgeCount -= 1;
    if (EdgeCount <= 0) {
        BreakApart(_explosionPosition, _explosionForce);
        return;
    }
    // Comes before the event, because it sets the ExpReward raised below.
    SetNextEdge();
    SoundManager::PlaySound(SoundNames::FaceTurn);
    RaiseEdgePass(ExpReward, _maxEdgeCount - EdgeCount);
}

void Cube::SetNextEdge() {
    // Faces left turned into an index: after the first break EdgeCount is 5, giving face 1; the
    // last pass gives face 5.
    const std::size_t face = std::size_t(_maxEdgeCount - EdgeCount);
    const CubeConfig& config = *_currentCubeLevel.Cubes->at(face);
    SetHitToBreak(config.HitToBreak());
    Rotator->StartRotate(config.RotateDefinitions());
    ExpReward = config.Experience();
}
