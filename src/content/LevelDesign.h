#pragma once

#include "content/ContentData.h"
#include "content/ContentError.h"

#include <vector>

// A mode this long is a difficulty curve, which the design advice below is about; a shorter one (a test's fixture,
// a sketch) is not held to it.
inline constexpr std::size_t CurveLevelCount = 10;

// Advice on the shape of valid content that the game plays either way: `validate` prints it as warnings and still
// succeeds. The last level of a mode is played again and again once it is won, so it is the mode's hardest: the
// most targets the progress row shows (a cube has its six faces) and a target with the most obstacle knives.
std::vector<ContentError> LevelDesignWarnings(const ContentData& content);
