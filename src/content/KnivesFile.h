#pragma once

#include "content/ContentData.h"
#include "content/JsonFieldReader.h"

#include <nlohmann/json.hpp>

#include <vector>

// The knife indexes the game hands out by rule: 0 is the starting knife, 29-44 experience and gift rewards,
// 45-62 the lottery, so the catalogue needs at least 63 looks.
inline constexpr int MinimumKnifeCount = 63;

// Reads the parsed knives.json. The result has one entry per element of "knives" (broken entries keep defaults),
// so its size is the number of knife indexes the file declares.
std::vector<KnifeLook> ReadKnivesFile(const nlohmann::json& root, JsonFieldReader& reader);

// The section a knife index belongs to, or nothing above the indexes the game hands out by rule.
std::optional<KnifeSection> SectionOfIndex(int index);
