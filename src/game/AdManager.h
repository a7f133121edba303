#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"

// Holds the one interstitial and the one rewarded advertisement of the application, requests them, shows them
// and requests fresh ones after every show. Its state belongs to the running game: it outlives the component (which
// belongs to the loading scene) and scene loads.
class AdManager : public platform::Cloneable<AdManager> {
public:
    // The ad units of this build, in the simulated network's format.
    static constexpr const char* InterstitialAdUnitId = "sim-app-knife/interstitial-0001";
    static constexpr const char* RewardedAdUnitId = "sim-app-knife/rewarded-0001";
    // Real seconds a shown interstitial may take to report closed before its waiters go on without it.
    static constexpr double InterstitialTimeout = 30;

    // Null until an AdManager has been created. Replaced after every show: a handler added before a show stays
    // with the object shown.
    static const std::shared_ptr<platform::InterstitialAd>& Interstitial() { return Own().interstitial; }
    static const std::shared_ptr<platform::RewardedAd>& RewardedAd() { return Own().rewardedAd; }

    // Initialises the advertising service and, without waiting for it, requests both advertisements.
    void Awake() override;

    // If the interstitial is loaded: sends "ad_int_start", shows it, then requests fresh advertisements; answers
    // whether it showed. The handlers added to the closed notification of Interstitial() before the call are its
    // waiters, and each runs exactly once however the advertisement ends: closed; failed to show (then raised by
    // this class); or not closed within InterstitialTimeout (likewise, and a later close runs none of them).
    static bool ShowInterstitial();
    // If the rewarded advertisement is loaded: sends "ad_rew_start", shows it, then requests fresh advertisements;
    // answers whether it showed.
    static bool ShowRewardVideo();
    static bool ShowRewardedAd() { return ShowRewardVideo(); }

    // Drops both objects, as at application start.
    static void Reset();

private:
    static void InitializeAds();

    struct State {
        std::shared_ptr<platform::InterstitialAd> interstitial;
        std::shared_ptr<platform::RewardedAd> rewardedAd;
    };
    static State& Own() { return platform::GameContext::Current().Get<State>(); }
};
