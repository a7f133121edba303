/*
 * Compares the last level of a mode with the hardest shape the content limits allow, and returns
 * at most one warning per mode. LevelDesignWarnings hands CheckLastLevel the final level's
 * targets, or its faces for a cube, and gathers the results in the order mark, cube, flat. The
 * content is only read, and no state is kept between calls.
 */
#include "content/LevelDesign.h"

#include "content/LevelsFile.h"
#include "economy/GameMode.h"

#include <algorithm>
#include <string>

namespace {

// The highest count on a single target, not the sum: targets with 1, 3 and 2 obstacle knives give
// 3.
int MostObstacles(const std::vector<TargetConfigData>& targets) {
    int most = 0;
    for (const TargetConfigData& target : targets) most = std::max(most, target.ObstacleCount);
    return most;
}

// One warning for a last level short of the hardest shape, naming what it has.
void CheckLastLevel(GameMode mode, std::size_t levels, const std::vector<TargetConfigData>& targets, bool countTargets,
                    std::vector<ContentError>& warnings) {
    if (levels < CurveLevelCount) return;
    const int obstacles = MostObstacles(targets);
    // Either shortfall is enough to warn. The cube caller passes false for countTargets because
    // its number of faces is fixed, so only the obstacle knives are weighed there.
    const bool fewTargets = countTargets && targets.size() < std::size_t(MaximumTargetsPerLevel);
    if (!fewTargets && obstacles >= MaximumObstacleCount) return;
    const std::string shape = countTargets ? std::to_string(MaximumTargetsPerLevel) + " targets, one with " +
                                                 std::to_string(MaximumObstacleCount) + " obstacle knives"
                                           : "a face with " + std::to_string(MaximumObstacleCount) + " obstacle knives";
    const std::string has = (countTargets ? std::to_string(targets.size()) + " targets and " : std::string()) +
                            "at most " + std::to_string(obstacles) + " obstacle knives";
    // Paths count from 0, so with 12 levels the warning points at index 11.
    warnings.push_back({"levels.json", "$." + std::string(ModeInfo(mode).Key) + "[" + std::to_string(levels - 1) + "]",
                        "the last level is played again and again once it is won, so it should be the hardest of "
                        "its mode (" +
                            shape + "); it has " + has});
}

}  // namespace

std::vector<ContentError> LevelDesignWarnings(const ContentData& content) {
    std::vector<ContentError> warnings;
    if (!content.MarkLevels.empty())
        CheckLastLevel(GameMode::Mark, content.MarkLevels.size(), content.MarkLevels.back().Marks, true, warnings);
    if (!content.CubeLevels.empty())
        CheckLastLevel(GameMode::Cube, content.CubeLevels.size(), content.CubeLevels.back().Cubes, false, warnings);
    if (!content.FlatLevels.empty())
        CheckLastLevel(GameMode::Flat, content.FlatLevels.size(), content.FlatLevels.back().Flats, true, warnings);
    return warnings;
}
