#pragma once

#include "content/ContentData.h"
#include "content/JsonFieldReader.h"

#include <nlohmann/json.hpp>

#include <optional>

// Upper limits that keep authored levels playable; the lower limits are what the game needs to work.
inline constexpr int MaximumTargetsPerLevel = 5;  // the progress display has five points
inline constexpr int CubeFaceCount = 6;
inline constexpr int MaximumObstacleCount = 4;
// A gift index counts spawn points: at most five targets, or six cube faces of at most eight slots.
inline constexpr int MaximumGiftIndex = 47;
// Apples a level may carry: one on every spawn point of the largest level.
inline constexpr int MaximumAppleCount = 48;
// Sections of the lottery wheel: fewer would be too coarse to aim at, more too thin for a knife.
inline constexpr std::size_t MinimumLotterySections = 4;
inline constexpr std::size_t MaximumLotterySections = 12;
inline constexpr std::size_t MaximumLotterySteps = 32;
inline constexpr int MaximumHitToBreak = 20;
inline constexpr int MaximumSlotsPerGroup = 8;

// Reads the parsed levels.json into content (curves, bodies and the three level lists). knifeCount is the number
// of knives in the catalogue, or nothing when knives.json could not be read (knife rewards are then only checked
// for sign). Fields that are read past rather than refused are named in warnings, when given.
void ReadLevelsFile(const nlohmann::json& root, std::optional<int> knifeCount, JsonFieldReader& reader,
                    ContentData& content, std::vector<ContentError>* warnings = nullptr);
