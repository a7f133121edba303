#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What a section of the lottery wheel gives.
enum class RewardName : std::int32_t {
    TenCoins = 0,
    TwentyCoins = 1,
    ThirtyCoins = 2,
    Slow = 3,
    LevelPass = 4,
    SecondChance = 5,
    Skin = 6,
    Death = 7,
};

inline constexpr int RewardNameCount = 8;

bool IsRewardName(std::int32_t value);
// The name as written in content ("TenCoins", ...); throws std::out_of_range for a value outside the enumeration.
std::string_view RewardNameText(RewardName reward);
std::optional<RewardName> ParseRewardName(std::string_view name);
// What the list screen shows; empty for Death. Throws std::out_of_range outside the enumeration.
std::string_view RewardLabel(RewardName reward);
// The analytics event sent when it is collected; empty for Death, which sends none. Throws std::out_of_range
// outside the enumeration.
std::string_view RewardEvent(RewardName reward);
