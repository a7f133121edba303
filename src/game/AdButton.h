#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ads/RewardedAd.h"
#include "platform/ui/Button.h"

// The base of every button that offers a rewarded advertisement. While enabled, the button follows the loaded
// state of the rewarded advertisement held when it was enabled. A press adds the button's reward handlers to the
// current rewarded advertisement and asks for it to be shown; the handlers stay only if it was shown, so an
// earned reward pays exactly once per press that showed it, however often the button was pressed while none was
// loaded. Every handler is bound to the button: none runs once the button no longer exists.
class AdButton : public platform::Cloneable<AdButton> {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Bound to the button, or called by a subclass.
    virtual void WatchAd();

protected:
    // The button on the same object, looked up when created.
    platform::Ref<platform::Button> Button;

    // Overrides do their own steps first and call the base last, which removes both reward handlers.
    virtual void HandleFailedToShow(const platform::AdError& error);
    virtual void HandleUserEarnReward(const platform::AdReward& reward);
    // Every change of the button's interactable state goes through here; a button usable without an
    // advertisement overrides it.
    virtual void SetInteractable(bool interactable);
    // Moves the loaded and failed-to-load handlers to the rewarded advertisement on offer now and takes its state,
    // for a button that offers an advertisement again after its own was shown.
    void FollowRewardedAd();

private:
    void StopFollowing();
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const platform::AdError& error);
    void RemoveRewardHandlers();

    // The advertisement whose loaded state the button follows, and the one its reward handlers wait on.
    std::weak_ptr<platform::RewardedAd> _followed;
    std::weak_ptr<platform::RewardedAd> _watched;
};
