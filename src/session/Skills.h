#pragma once

#include "platform/Component.h"
#include "platform/Coroutine.h"

class SessionHandler;
class SkipTarget;
class SlowMode;

// The booster panel: shows the slow-mode button (when a booster is stored) and the skip button a moment after the
// session opens, and hides itself, buttons and all, when the lottery begins.
class Skills : public platform::Cloneable<Skills> {
public:
    static constexpr double PanelDelay = 2;  // seconds of game time after the session opens

    // Set in the scene.
    platform::Ref<SessionHandler> _sessionHandler;
    platform::Ref<SlowMode> _slowMode;
    platform::Ref<SkipTarget> _skipTarget;

    void OnEnable() override;
    void OnDisable() override;

    void OnSessionStarted();
    platform::Routine TryEnableButtons();
    void OnLotteryStarted();
};
