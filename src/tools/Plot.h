#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/Simulate.h"

namespace app {

// Draws the difficulty curve as a PNG of width x height: one panel a mode, win rate (0 to 100 %)
// by level, one line a skill, with axes, ticks and a legend. False, with `error`, when the file
// cannot be written. Text needs DejaVu Sans; without it the curve is drawn without words.
bool DrawDifficultyCurve(const std::vector<LevelSummary>& summaries, const std::vector<GameMode>& modes,
                         const std::vector<double>& skills, int width, int height, const std::filesystem::path& file,
                         std::string& error);

}  // namespace app
