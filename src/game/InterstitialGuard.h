#pragma once

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/ads/InterstitialAd.h"

// Sees that a shown interstitial always ends for the game: when it fails to show, or has not reported closed
// within its timeout (real time), the guard has it report closed at once and drop every closed handler
// (ForceClosed), so the waiters run exactly once and a late close runs none. Lives on an object of its own in the scene
// that survives loads, since the interstitial outlasts the scene that showed it.
class InterstitialGuard : public platform::Cloneable<InterstitialGuard> {
public:
    // Starts watching `ad`, which is about to be shown.
    static void Watch(const std::shared_ptr<platform::InterstitialAd>& ad, double timeoutSeconds);
    // Stops watching everything, as at application start.
    static void Reset();

    void Update() override;

private:
    struct Watched {
        std::shared_ptr<platform::InterstitialAd> ad;
        double secondsLeft = 0;
        platform::HeldSubscription failedToShow;
        platform::HeldSubscription closed;
    };

    void Add(const std::shared_ptr<platform::InterstitialAd>& ad, double timeoutSeconds);
    // Stops watching `ad`; with `reason` set, logs it and ends the advertisement for its waiters.
    void Finish(const platform::InterstitialAd* ad, const char* reason);

    std::vector<Watched> _watched;
    struct State {
        platform::Ref<InterstitialGuard> instance;
    };
    static State& Own() { return platform::GameContext::Current().Get<State>(); }
};
