#pragma once

#include "content/ContentData.h"
#include "platform/Object.h"
#include "platform/Scene.h"

class AppleHandler;
class LotteryHandler;
class LotteryScreen;
class Player;

namespace scenes {

// The apple template under `templatesHolder`, a spawner with it on every apple spawn point of the templates there,
// the apple counter on the hud (hidden until the session opens) and the apple handler on `sessionObject` with the
// content's apple indexes. The caller sets the handler's target and session references.
AppleHandler& BuildApples(platform::Scene& scene, platform::GameObject& templatesHolder, platform::GameObject& hud,
                          platform::GameObject& sessionObject, const ContentData& content);

// The list of lottery rewards on the screens' canvas, with its collect and continue buttons. Hidden when built;
// BuildLottery sets its references.
LotteryScreen& BuildLotteryScreen(platform::Scene& scene, platform::GameObject& canvas);

// The wheel template under `templatesHolder`, its spawner on `field`, the words of its sections on the hud, and the
// lottery handler and rewarder on `sessionObject`, wired to `screen`. The caller sets the handler's play-field
// and lose-screen references.
LotteryHandler& BuildLottery(platform::Scene& scene, platform::GameObject& templatesHolder, platform::GameObject& field,
                             platform::GameObject& hud, platform::GameObject& sessionObject, LotteryScreen& screen,
                             Player& player, const ContentData& content);

namespace names {
inline constexpr const char* AppleCounter = "AppleCounter";
inline constexpr const char* AppleCountText = "AppleCountText";
inline constexpr const char* LotteryScreen = "LotteryScreen";
inline constexpr const char* LotteryCollect = "LotteryCollect";
inline constexpr const char* LotteryContinue = "LotteryContinue";
// "LotteryReward0", "LotteryReward1", ...: one line a reward.
inline constexpr const char* LotteryRewardPrefix = "LotteryReward";
inline constexpr const char* LotterySpawner = "LotterySpawner";
inline constexpr const char* LotteryLabels = "LotteryLabels";
// "LotteryLabel0", ...: the word (an image for Death) on each section of the wheel, in section order.
inline constexpr const char* LotteryLabelPrefix = "LotteryLabel";
// The pointer under the wheel where knives strike.
inline constexpr const char* LotteryMarker = "LotteryMarker";
}  // namespace names

}  // namespace scenes
