#pragma once

#include <string>
#include <string_view>

#include "economy/GameMode.h"
#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/Event.h"

class AppleHandler;
class ExperienceHandler;
class GiftHandler;
class InputField;
class LoseScreen;
class LotteryHandler;
class RewardHandler;
class StartScreen;
class WinScreen;

namespace Project::Scripts::Handlers {
class KnifeHandler;
class TargetHandler;
}  // namespace Project::Scripts::Handlers

// Turns the play field into a session: the first tap opens it, the last break or a failure runs
// the end sequence through the pending rewards to the win or lose screen, and closing that
// screen starts the lottery (three apples or more cut) or reloads the main scene, with an
// interstitial in between when the policy allows one.
class SessionHandler : public platform::Cloneable<SessionHandler> {
public:
    // Scene references.
    platform::Ref<InputField> _inputField;
    platform::Ref<RewardHandler> _rewardHandler;
    platform::Ref<Project::Scripts::Handlers::TargetHandler> _targetHandler;
    platform::Ref<Project::Scripts::Handlers::KnifeHandler> _knifeHandler;
    platform::Ref<LotteryHandler> _lotteryHandler;
    platform::Ref<AppleHandler> _appleHandler;
    platform::Ref<GiftHandler> _giftHandler;
    platform::Ref<ExperienceHandler> _experienceHandler;
    platform::Ref<StartScreen> _startScreen;
    platform::Ref<LoseScreen> _loseScreen;
    platform::Ref<WinScreen> _winScreen;

    platform::Event<SessionHandler> IsSessionStarted;
    platform::Event<SessionHandler> IsLotteryStarted;

    GameMode Gamemod() const;
    void OnEnable() override;
    void OnDisable() override;

    void WinGame();
    void LoseGame();

private:
    void OnSessionStart();
    void OnLevelComplete();
    void OnLevelFailed();
    void StartEnding(bool isLevelComplete);
    platform::Routine EnableEndScreen(bool isLevelComplete);
    void OnRewardGiven();
    void OnScreenDisabled(bool isAdShowed);
    void HandleOnAdClosed();
    // The mode's event of that kind (start, complete, fail) + the mode's saved level index + ")", or empty for a
    // value outside the modes.
    std::string LevelEvent(std::string_view GameModeInfo::*event) const;

    // The life of the knife handler whose ending has begun, or none yet.
    int _endingLife = -1;
};
