#pragma once

#include "content/ContentData.h"
#include "platform/Scene.h"

class Player;
class ShopScreen;

namespace scenes {

// Builds the knife shop onto the screens' canvas, asleep until it is first opened: the preview of the selected
// knife, a tab per section, each tab's strip of pages with its dots, and on the common tab the buy button. Call it
// after the knife collection and the wallet exist; `player` pays for the purchases.
ShopScreen& BuildShopScreen(platform::Scene& scene, platform::GameObject& canvas, Player& player,
                            const ShopContent& shop);

namespace names {
inline constexpr const char* ShopScreen = "ShopScreen";
inline constexpr const char* ShopClose = "ShopClose";
inline constexpr const char* ShopBuy = "ShopBuy";
inline constexpr const char* ShopBuyText = "ShopBuyText";
inline constexpr const char* ShopPreview = "ShopPreview";
// By section: common, reward, lottery.
inline constexpr const char* ShopTabs[3] = {"ShopTabCommon", "ShopTabReward", "ShopTabLottery"};
inline constexpr const char* ShopSwipeAreas[3] = {"ShopSwipeCommon", "ShopSwipeReward", "ShopSwipeLottery"};
// An item is "ShopItem" followed by its knife index.
inline constexpr const char* ShopItemPrefix = "ShopItem";
// The count of owned knives of a tab: the prefix and the tab title ("ShopCountCOMMON").
inline constexpr const char* ShopCountPrefix = "ShopCount";
}  // namespace names

}  // namespace scenes
