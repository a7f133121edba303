/*
 * Maps reward values to their content name, label and analytics event through one table, and names
 * back to values. The lookups by value go through TextOf, which rejects values outside the
 * enumeration before indexing.
 */
#include "playfield/RewardName.h"

#include <array>
#include <stdexcept>
#include <string>

namespace {

struct RewardText {
    std::string_view name;
    std::string_view label;
    std::string_view event;
};

// Rows must stay in the order of the enumeration, because the value is the index: LevelPass is 4
// and reads the fifth row. A new reward needs a row here and a higher RewardNameCount.
constexpr std::array<RewardText, RewardNameCount> Texts = {{
    {"TenCoins", "10 coins", "bns_lvl_10"},
    {"TwentyCoins", "20 coins", "bns_lvl_20"},
    {"ThirtyCoins", "30 coins", "bns_lvl_30"},
    {"Slow", "Slow", "bns_lvl_slow"},
    {"LevelPass", "Level Pass", "bns_lvl_skip"},
    {"SecondChance", "Second Chance", "bns_lvl_chance"},
    {"Skin", "Skin", "bns_lvl_skin"},
    {"Death", "", ""},
}};

const RewardText& TextOf(RewardName reward) {
    const auto value = static_cast<std::int32_t>(reward);
    if (!IsRewardName(value)) throw std::out_of_range("no lottery reward has the value " + std::to_string(value));
    return Texts[static_cast<std::size_t>(value)];
}

}  // namespace

bool IsRewardName(std::int32_t value) { return value >= 0 && value < RewardNameCount; }

std::string_view RewardNameText(RewardName reward) { return TextOf(reward).name; }

// Matches the content name exactly, including case: "Slow" gives index 3, while the label "10
// coins" gives nullopt.
std::optional<RewardName> ParseRewardName(std::string_view name) {
    for (std::size_t i = 0; i < Texts.size(); ++i)
        if (Texts[i].name == name) return static_cast<RewardName>(i);
    return std::nullopt;
}

std::string_view RewardLabel(RewardName reward) { return TextOf(reward).label; }

std::string_view RewardEvent(RewardName reward) { return TextOf(reward).event; }
