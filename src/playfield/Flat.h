#pragma once

#include "playfield/Target.h"

// A disc lying flat, turning about the vertical axis; knives strike its rim.
class Flat : public platform::Cloneable<Flat, Target> {
public:
    void Awake() override;
    platform::Event<Target, int>& IsTargetBreak() override { return _isTargetBreak; }
    void BreakTarget() override;
    void SpawnTargetBase(const MarkConfig* markConfig, const CubeLevel* level, const FlatConfig* flatConfig) override;

private:
    const float _explosionForce = 700;
    const platform::Vec3 _explosionPosition{0, 0.65f, 10};
    platform::Event<Target, int> _isTargetBreak;
};
