#pragma once

#include <functional>

#include "platform/ads/FullScreenAd.h"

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
    // Only a network moves an advertisement from state to state.
    static void SetState(FullScreenAd& ad, AdState state) { ad._state = state; }
};

}  // namespace platform
