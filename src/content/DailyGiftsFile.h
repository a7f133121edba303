#pragma once

#include "content/ContentData.h"
#include "content/JsonFieldReader.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// The longest series of daily gifts: the screen shows two rows of four.
inline constexpr int MaximumDailyGifts = 8;
inline constexpr int MaximumDailyCoins = 1000000;

// Reads the parsed dailygifts.json. knifeCount, when known, bounds the knife indexes a gift may give.
std::vector<DailyGiftData> ReadDailyGiftsFile(const nlohmann::json& root, std::optional<int> knifeCount,
                                              JsonFieldReader& reader);
