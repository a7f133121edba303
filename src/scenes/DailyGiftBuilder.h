#pragma once

#include "content/ContentData.h"
#include "platform/Object.h"
#include "platform/Scene.h"

class Player;
class DailyGiftScreen;

namespace scenes {

struct ScreenHandles;

// The daily-gift screen on the screens' canvas, above the other screens (hidden when built), with the countdown
// and one button for each gift of the content's series; and on the start screen the button that opens it with the
// badge that tells of a waiting gift. Call it after BuildScreens.
DailyGiftScreen& BuildDailyGifts(platform::Scene& scene, const ScreenHandles& screens, Player& player,
                                 const ContentData& content);

namespace names {
inline constexpr const char* DailyGiftScreen = "DailyGiftScreen";
inline constexpr const char* DailyGiftButton = "DailyGiftButton";
inline constexpr const char* DailyGiftBadge = "DailyGiftBadge";
inline constexpr const char* DailyGiftClose = "DailyGiftClose";
inline constexpr const char* DailyGiftTimer = "DailyGiftTimer";
// "DailyGift1" for the first day's button, and so on.
inline constexpr const char* DailyGiftPrefix = "DailyGift";
}  // namespace names

}  // namespace scenes
