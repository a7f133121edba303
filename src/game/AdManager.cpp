/*
 * Keeps one interstitial and one rewarded advertisement in per-game state and replaces the pair
 * after a show. Awake fills the state through InitializeAds; the two show methods use what is
 * loaded there and then call InitializeAds again. A caller therefore has to add its handlers
 * before the show.
 */
#include "game/AdManager.h"

#include "game/InterstitialGuard.h"
#include "game/MetricaManager.h"
#include "platform/Engine.h"
#include "platform/Services.h"
#include "platform/ads/AdNetwork.h"

void AdManager::Awake() {
    if (platform::AdNetwork* network = platform::Services::GetAds())
        network->Initialize([] {});
    else
        platform::Engine::Current().Log("advertising: no advertising network; no advertisements will load");
    InitializeAds();
}

void AdManager::InitializeAds() {
    Own().interstitial = platform::InterstitialAd::Create(InterstitialAdUnitId);
    Own().rewardedAd = platform::RewardedAd::Create(RewardedAdUnitId);
    Own().interstitial->LoadAd(platform::AdRequest::Default());
    Own().rewardedAd->LoadAd(platform::AdRequest::Default());
}

bool AdManager::ShowInterstitial() {
    if (!Own().interstitial || !Own().interstitial->IsLoaded()) return false;
    // A copy, so that the guard and Show work on the same object even if a handler run during the
    // show replaces the stored one.
    const std::shared_ptr<platform::InterstitialAd> shown = Own().interstitial;
    MetricaManager::SendEvent("ad_int_start");
    // Watched from before the show, so the guard's own handlers come after the waiters'.
    InterstitialGuard::Watch(shown, InterstitialTimeout);
    shown->Show();
    // Replaces the rewarded advertisement too, even one already loaded, so both kinds start
    // loading anew.
    InitializeAds();
    return true;
}

bool AdManager::ShowRewardVideo() {
    if (!Own().rewardedAd || !Own().rewardedAd->IsLoaded()) return false;
    MetricaManager::SendEvent("ad_rew_start");
    Own().rewardedAd->Show();
    InitializeAds();
    return true;
}

void AdManager::Reset() {
    Own().interstitial.reset();
    Own().rewardedAd.reset();
}
