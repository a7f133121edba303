#include "screens/OpenGift.h"

#include "game/AdManager.h"
#include "game/MetricaManager.h"
#include "game/SoundManager.h"
#include "platform/GameObject.h"

void OpenGift::Awake() { _button = platform::Ref<platform::Button>(Owner().GetComponent<platform::Button>()); }

void OpenGift::OnEnable() {
    const std::shared_ptr<platform::RewardedAd> ad = AdManager::RewardedAd();
    _followed = ad;
    if (!ad) return;
    ad->OnAdFailedToLoad.Add(this, &OpenGift::HandleAdFailedToLoad);
    ad->OnAdLoaded.Add(this, &OpenGift::HandleAdLoaded);
    // The screen is built long after the first request: a result already in is not reported again.
    if (ad->State() == platform::AdState::Loaded) SetInteractable(true);
    if (ad->State() == platform::AdState::FailedToLoad) SetInteractable(false);
}

void OpenGift::OnDisable() {
    if (const std::shared_ptr<platform::RewardedAd> ad = _followed.lock()) {
        ad->OnAdFailedToLoad.Remove(this, &OpenGift::HandleAdFailedToLoad);
        ad->OnAdLoaded.Remove(this, &OpenGift::HandleAdLoaded);
    }
    _followed.reset();
    RemoveRewardHandlers();
}

void OpenGift::OpenGiftForAd() {
    MetricaManager::SendEvent("btn_open_gift");
    SoundManager::PlaySound(SoundNames::AdButtonPress);
    // A show closed before it paid leaves them on its object; they have nothing more to wait for.
    RemoveRewardHandlers();
    if (const std::shared_ptr<platform::RewardedAd> ad = AdManager::RewardedAd()) {
        ad->OnUserEarnedReward.Add(this, &OpenGift::HandleUserEarnReward);
        ad->OnAdFailedToShow.Add(this, &OpenGift::HandleFailedToShow);
        _watched = ad;
    }
    // Added before the show so the object shown reports to them; kept only when this press showed it.
    if (!AdManager::ShowRewardVideo()) RemoveRewardHandlers();
    SetInteractable(false);
}

void OpenGift::HandleUserEarnReward(const platform::AdReward&) {
    RemoveRewardHandlers();
    IsGiftOpened.Raise();
}

void OpenGift::HandleFailedToShow(const platform::AdError&) { RemoveRewardHandlers(); }

void OpenGift::HandleAdLoaded() { SetInteractable(true); }

void OpenGift::HandleAdFailedToLoad(const platform::AdError&) { SetInteractable(false); }

void OpenGift::SetInteractable(bool interactable) {
    if (platform::Button* button = _button.Get()) button->interactable = interactable;
}

void OpenGift::RemoveRewardHandlers() {
    if (const std::shared_ptr<platform::RewardedAd> ad = _watched.lock()) {
        ad->OnUserEarnedReward.Remove(this, &OpenGift::HandleUserEarnReward);
        ad->OnAdFailedToShow.Remove(this, &OpenGift::HandleFailedToShow);
    }
    _watched.reset();
}
