#pragma once

#include "content/ContentData.h"
#include "content/JsonFieldReader.h"

#include <nlohmann/json.hpp>

#include <vector>

// A page shows its items in a grid of three rows of three.
inline constexpr int MaximumKnivesPerPage = 9;
// Each page has a dot under the strip; more than this would not fit across the screen.
inline constexpr int MaximumPagesPerTab = 12;

// Reads the parsed shop.json. knives is the catalogue as read from knives.json, or nothing when that file could not
// be read: then the pages are checked only for their shape, not for which knives they hold.
ShopContent ReadShopFile(const nlohmann::json& root, const std::vector<KnifeLook>* knives, JsonFieldReader& reader);

// The shop of a content folder without shop.json: every knife on the tab of its section, nine to a page, in index
// order, with the default price and timings.
ShopContent DefaultShop(const std::vector<KnifeLook>& knives);
