#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/ads/RewardedAd.h"
#include "platform/ui/Button.h"

// The gift screen's open button: a rewarded advertisement opens the box. While enabled it follows the loaded state
// of the rewarded advertisement held when it was enabled. A press waits on the advertisement it showed, and only
// on that one, so one earned reward opens the box once however often the button was pressed while none was
// loaded. Every handler is bound to the button and never runs once it is gone.
class OpenGift : public platform::Cloneable<OpenGift> {
public:
    // Raised when the advertisement a press showed has paid out.
    platform::Event<OpenGift> IsGiftOpened;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // "btn_open_gift", then the rewarded advertisement if one is loaded; the button is not interactable until the
    // next advertisement has loaded.
    void OpenGiftForAd();

private:
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const platform::AdError& error);
    void HandleUserEarnReward(const platform::AdReward& reward);
    void HandleFailedToShow(const platform::AdError& error);
    void RemoveRewardHandlers();
    void SetInteractable(bool interactable);

    platform::Ref<platform::Button> _button;
    // The advertisement whose loaded state the button follows, and the one a press showed.
    std::weak_ptr<platform::RewardedAd> _followed;
    std::weak_ptr<platform::RewardedAd> _watched;
};
