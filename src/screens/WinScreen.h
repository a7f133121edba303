#pragma once

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/ui/Text.h"
#include "screens/DoubleReward.h"
#include "screens/UIScreen.h"

// Closes a won level: a cup, the coins of the level now current, and the double-reward button. It pays nothing
// itself; the coins reach the wallet only through the advertisement. Leaving it tells the session whether a
// rewarded advertisement was watched, so no interstitial follows one.
class WinScreen : public platform::Cloneable<WinScreen, UIScreen> {
public:
    // Set in the scene.
    platform::Ref<platform::GameObject> _cup;
    platform::Ref<platform::Text> _rewardText;
    platform::Ref<DoubleReward> _doubleReward;

    // Raised when the screen is hidden; true once the double-reward advertisement has paid in this scene.
    platform::Event<WinScreen, bool> IsScreenDisabled;

    void Awake() override { LookUpPanel(); }
    void OnEnable() override;
    void OnDisable() override;

    // Called by the session when a level is won, after it has advanced the level index.
    void Win() { Enable(); }
    // Shows the screen, plays the win sound, shows the cup and the coin reward of the level current now.
    void Enable() override;
    // Bound to the continue button: the click, then Disable.
    void Continue();
    // Hides the screen and the cup, then raises IsScreenDisabled.
    void Disable() override;

    void OnWatchedReward() { _isShowedDoubleReward = true; }
    bool IsShowedDoubleReward() const { return _isShowedDoubleReward; }

private:
    // Never reset: the main scene is loaded anew after every session.
    bool _isShowedDoubleReward = false;
};
