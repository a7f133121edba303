#pragma once

#include "platform/Object.h"
#include "platform/Scene.h"

class Player;
class StartScreen;
class SettingsScreen;
class WinScreen;
class RewardScreen;
class LoseScreen;
class DoubleReward;
class SecondLife;
class GiftScreen;
class LotteryScreen;
namespace Project::Scripts::Handlers {
class KnifeHandler;
}

namespace scenes {

// The screens built into a scene, for the session and the reward controller to hold.
struct ScreenHandles {
    platform::Ref<StartScreen> startScreen;
    platform::Ref<SettingsScreen> settingsScreen;
    platform::Ref<WinScreen> winScreen;
    platform::Ref<RewardScreen> rewardScreen;
    platform::Ref<LoseScreen> loseScreen;
    platform::Ref<DoubleReward> doubleReward;
    platform::Ref<SecondLife> secondLife;
    platform::Ref<GiftScreen> giftScreen;
    platform::Ref<LotteryScreen> lotteryScreen;
};

// Builds the screens' canvas (above the play field's, below the advertisement overlay) with the start, settings,
// win, reward and lose screens, their buttons, texts and cups. The start screen is shown, the others hidden. Call
// it after the save record, the sound players and the level catalogue have been placed in the scene: the settings
// screen applies the stored volumes when it starts. `player` receives the double reward's coins; `knifeHandler`
// resumes play after a second life.
ScreenHandles BuildScreens(platform::Scene& scene, Player& player,
                           Project::Scripts::Handlers::KnifeHandler& knifeHandler);

// The scene names of the screens and of the widgets a script presses or reads.
namespace names {
inline constexpr const char* ScreensCanvas = "ScreensCanvas";
inline constexpr const char* StartScreen = "StartScreen";
inline constexpr const char* SettingsScreen = "SettingsScreen";
inline constexpr const char* WinScreen = "WinScreen";
inline constexpr const char* RewardScreen = "RewardScreen";
inline constexpr const char* LoseScreen = "LoseScreen";
inline constexpr const char* SettingsButton = "SettingsButton";
inline constexpr const char* ShopButton = "ShopButton";
inline constexpr const char* SettingsClose = "SettingsClose";
inline constexpr const char* SoundToggle = "SoundToggle";
inline constexpr const char* MusicToggle = "MusicToggle";
inline constexpr const char* WinRewardText = "WinRewardText";
inline constexpr const char* WinContinue = "WinContinue";
inline constexpr const char* DoubleRewardButton = "DoubleRewardButton";
inline constexpr const char* DoubleRewardText = "DoubleRewardText";
inline constexpr const char* RewardClose = "RewardClose";
inline constexpr const char* SecondLifeButton = "SecondLifeButton";
inline constexpr const char* SecondLifeNote = "SecondLifeNote";
inline constexpr const char* LoseNoThanks = "LoseNoThanks";
inline constexpr const char* LoseRestart = "LoseRestart";
// Scene objects that are not widgets.
inline constexpr const char* WinCup = "WinCup";
inline constexpr const char* LoseCup = "LoseCup";
inline constexpr const char* RewardPreview = "RewardPreview";
}  // namespace names

}  // namespace scenes
