#pragma once

#include "playfield/Target.h"

// A round target facing the player, turning about the line of throw.
class Mark : public platform::Cloneable<Mark, Target> {
public:
    void Awake() override;
    platform::Event<Target, int>& IsTargetBreak() override { return _isTargetBreak; }
    void BreakTarget() override;
    void SpawnTargetBase(const MarkConfig* markConfig, const CubeLevel* level, const FlatConfig* flatConfig) override;

private:
    const float _explosionForce = 1500;
    const platform::Vec3 _explosionPosition{0, 2.5f, 11};
    platform::Event<Target, int> _isTargetBreak;
};
