#pragma once

#include "playfield/Target.h"

// A six-faced body whose faces are played one after another: five face passes, then the break.
class Cube : public platform::Cloneable<Cube, Target> {
public:
    void Awake() override;
    platform::Event<Target, int>& IsTargetBreak() override { return _isTargetBreak; }
    platform::Event<Target, int, int>& IsEdgePass() override { return _isEdgePass; }
    void BreakTarget() override;
    void SpawnTargetBase(const MarkConfig* markConfig, const CubeLevel* level, const FlatConfig* flatConfig) override;

private:
    void SetNextEdge();

    const float _explosionForce = 1500;
    const platform::Vec3 _explosionPosition{0, 3, 10};
    const int _maxEdgeCount = 6;
    CubeLevel _currentCubeLevel;
    platform::Event<Target, int> _isTargetBreak;
    platform::Event<Target, int, int> _isEdgePass;
};
