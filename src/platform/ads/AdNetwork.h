#pragma once

#include <functional>

#include "platform/ads/FullScreenAd.h"
#include "platform/ads/RewardedAd.h"

namespace platform {

// The advertising service as the game's advertisement objects use it. Every notification it
// sends reaches the objects' handlers on the frame thread, in a later frame phase than the call
// that caused it: never from inside LoadAd, Show or Destroy.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // Starts the service; `onComplete` runs once, on the frame thread. Advertisements may be
    // requested before it has run.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual void Load(FullScreenAd& ad, const AdRequest& request) = 0;
    virtual void Show(FullScreenAd& ad) = 0;
    // Forgets the advertisement: no further notifications, and its overlay goes if it is shown.
    virtual void Destroy(FullScreenAd& ad) = 0;

protected:
    // Only a network moves an advertisement from state to state and reports what became of it.
    static void SetState(FullScreenAd& ad, AdState state) { ad._state = state; }
    static void ReportLoaded(FullScreenAd& ad) { ad.ReportLoaded(); }
    static void ReportFailedToLoad(FullScreenAd& ad, const AdError& error) { ad.ReportFailedToLoad(error); }
    static void ReportFailedToShow(FullScreenAd& ad, const AdError& error) { ad.ReportFailedToShow(error); }
    static void ReportOpening(FullScreenAd& ad) { ad.ReportOpening(); }
    static void ReportClosed(FullScreenAd& ad) { ad.ReportClosed(); }
    static void ReportEarned(RewardedAd& ad, const AdReward& reward) { ad.ReportEarned(reward); }
};

}  // namespace platform
