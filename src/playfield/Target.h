#pragma once

#include <array>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "playfield/LevelRecords.h"

class TargetBase;
class TargetRotator;

// What the player throws at. Each kind keeps its own list of break subscribers; a subscription
// to face passes on a Mark or Flat lands in the base's list, which nothing raises.
class Target : public platform::Component {
public:
    int HitToBreak() const { return _hitToBreak; }
    const std::array<int, 6>& ObstacleCount() const { return _obstacleCount; }
    platform::Ref<TargetBase> Base() const { return _base; }

    // Raised once when the target breaks, with the experience reward.
    virtual platform::Event<Target, int>& IsTargetBreak() { return _isTargetBreak; }
    // Raised by a cube passing to its next face: experience reward, number of the face now current.
    virtual platform::Event<Target, int, int>& IsEdgePass() { return _isEdgePass; }

    virtual void BreakTarget() = 0;
    // Each kind uses its own argument; spawners pass null for the others.
    virtual void SpawnTargetBase(const MarkConfig* markConfig, const CubeLevel* level,
                                 const FlatConfig* flatConfig) = 0;

    // Counts one hit of a knife that has just stuck.
    void TakeHit();

protected:
    // The full break: sound, debris blown apart, IsTargetBreak, the target removed.
    void BreakApart(const platform::Vec3& explosionPosition, float explosionForce);
    // Clones the body template under this target and starts the programme of `config`.
    void SpawnBody(const MarkConfig& config);
    void SetHitToBreak(int value) { _hitToBreak = value; }
    std::array<int, 6>& MutableObstacleCount() { return _obstacleCount; }
    void SetBase(platform::Ref<TargetBase> base) { _base = base; }
    // Raises IsEdgePass for a kind that passes faces; the target family's events are raised by Target alone.
    void RaiseEdgePass(int expReward, int face) { IsEdgePass().Raise(expReward, face); }

    platform::Ref<TargetRotator> Rotator;
    int EdgeCount = 0;
    int ExpReward = 0;

private:
    int _hitToBreak = 0;
    std::array<int, 6> _obstacleCount{};
    platform::Ref<TargetBase> _base;
    platform::Event<Target, int> _isTargetBreak;
    platform::Event<Target, int, int> _isEdgePass;
};
