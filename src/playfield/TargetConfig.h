#pragma once

#include <memory>
#include <vector>

#include "platform/Object.h"
#include "playfield/RotateDefinition.h"

class TargetBase;

using RotateProgramme = std::shared_ptr<const std::vector<RotateDefinition>>;

// Configuration of one face of a cube: authored data, shared by reference, never changed at
// run time.
class CubeConfig {
public:
    CubeConfig(int obstacleCount, int hitToBreak, int experience, RotateProgramme rotateDefinitions)
        : _obstacleCount(obstacleCount),
          _hitToBreak(hitToBreak),
          _experience(experience),
          _rotateDefinitions(std::move(rotateDefinitions)) {}
    int ObstacleCount() const { return _obstacleCount; }
    int HitToBreak() const { return _hitToBreak; }
    int Experience() const { return _experience; }
    const RotateProgramme& RotateDefinitions() const { return _rotateDefinitions; }

private:
    int _obstacleCount;
    int _hitToBreak;
    int _experience;
    RotateProgramme _rotateDefinitions;
};

// Configuration of one target of a Mark or Flat level: a face's values plus the body.
class MarkConfig : public CubeConfig {
public:
    MarkConfig(platform::Ref<TargetBase> base, int obstacleCount, int hitToBreak, int experience,
               RotateProgramme rotateDefinitions)
        : CubeConfig(obstacleCount, hitToBreak, experience, std::move(rotateDefinitions)), _base(base) {}
    platform::Ref<TargetBase> Base() const { return _base; }

private:
    platform::Ref<TargetBase> _base;
};

class FlatConfig : public MarkConfig {
public:
    using MarkConfig::MarkConfig;
};
