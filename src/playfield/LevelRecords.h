#pragma once

#include <memory>
#include <vector>

#include "platform/Object.h"
#include "playfield/TargetConfig.h"

class TargetBase;

// Level records are values: copying one copies its integers and references; the list of
// configurations is shared.
struct MarkLevel {
    int Reward = 0;
    int KnifeReward = 0;
    std::shared_ptr<const std::vector<std::shared_ptr<const MarkConfig>>> Marks =
        std::make_shared<std::vector<std::shared_ptr<const MarkConfig>>>();
};

struct CubeLevel {
    int Reward = 0;
    int KnifeReward = 0;
    platform::Ref<TargetBase> _base;
    std::shared_ptr<const std::vector<std::shared_ptr<const CubeConfig>>> Cubes =
        std::make_shared<std::vector<std::shared_ptr<const CubeConfig>>>();
};

struct FlatLevel {
    int Reward = 0;
    int KnifeReward = 0;
    std::shared_ptr<const std::vector<std::shared_ptr<const FlatConfig>>> Flats =
        std::make_shared<std::vector<std::shared_ptr<const FlatConfig>>>();
};
