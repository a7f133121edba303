#include "game/AdButton.h"

#include "game/AdManager.h"
#include "game/SoundManager.h"
#include "platform/GameObject.h"

void AdButton::Awake() { Button = platform::Ref<platform::Button>(Owner().GetComponent<platform::Button>()); }

void AdButton::OnEnable() { FollowRewardedAd(); }

void AdButton::OnDisable() { StopFollowing(); }

void AdButton::FollowRewardedAd() {
    const std::shared_ptr<platform::RewardedAd> ad = AdManager::RewardedAd();
    if (ad && ad == _followed.lock()) return;
    StopFollowing();
    _followed = ad;
    if (!ad) return;
    ad->OnAdFailedToLoad.Add(this, &AdButton::HandleAdFailedToLoad);
    ad->OnAdLoaded.Add(this, &AdButton::HandleAdLoaded);
    // A result that came before the button followed the object is not reported again.
    if (ad->State() == platform::AdState::Loaded) SetInteractable(true);
    if (ad->State() == platform::AdState::FailedToLoad) SetInteractable(false);
}

void AdButton::StopFollowing() {
    // From the object they were added to, which after a show is no longer the one AdManager holds.
    if (const std::shared_ptr<platform::RewardedAd> ad = _followed.lock()) {
        ad->OnAdFailedToLoad.Remove(this, &AdButton::HandleAdFailedToLoad);
        ad->OnAdLoaded.Remove(this, &AdButton::HandleAdLoaded);
    }
    _followed.reset();
}

void AdButton::WatchAd() {
    SoundManager::PlaySound(SoundNames::AdButtonPress);
    // A show closed before it paid leaves them on its object; they have nothing more to wait for.
    RemoveRewardHandlers();
    const std::shared_ptr<platform::RewardedAd> ad = AdManager::RewardedAd();
    if (ad) {
        ad->OnUserEarnedReward.Add(this, &AdButton::HandleUserEarnReward);
        ad->OnAdFailedToShow.Add(this, &AdButton::HandleFailedToShow);
        _watched = ad;
    }
    // Added before the show, so the object shown reports to them; kept only if this press showed it.
    if (!AdManager::ShowRewardVideo()) RemoveRewardHandlers();
    SetInteractable(false);
}

void AdButton::HandleFailedToShow(const platform::AdError&) { RemoveRewardHandlers(); }

void AdButton::HandleUserEarnReward(const platform::AdReward&) { RemoveRewardHandlers(); }

void AdButton::HandleAdLoaded() { SetInteractable(true); }

void AdButton::HandleAdFailedToLoad(const platform::AdError&) { SetInteractable(false); }

void AdButton::SetInteractable(bool interactable) {
    if (platform::Button* button = Button.Get()) button->interactable = interactable;
}

void AdButton::RemoveRewardHandlers() {
    if (const std::shared_ptr<platform::RewardedAd> ad = _watched.lock()) {
        ad->OnUserEarnedReward.Remove(this, &AdButton::HandleUserEarnReward);
        ad->OnAdFailedToShow.Remove(this, &AdButton::HandleFailedToShow);
    }
    _watched.reset();
}
