/*
 * Keeps a list of shown interstitials, each with a countdown and two subscriptions. Watch creates
 * the component on first use and adds an entry. After that a close, a failed show or the countdown
 * in Update calls Finish; whichever comes first removes the entry, so a later call finds nothing
 * and returns.
 */
#include "game/InterstitialGuard.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace {
// Frame steps of 1/60 s do not add up to whole seconds exactly.
constexpr double TimeEpsilon = 1e-6;
}  // namespace

void InterstitialGuard::Watch(const std::shared_ptr<platform::InterstitialAd>& ad, double timeoutSeconds) {
    if (!ad) return;
    if (!Own().instance) {
        platform::GameObject& object = platform::Engine::Current().PersistentScene().CreateObject("InterstitialGuard");
        Own().instance = platform::Ref<InterstitialGuard>(object.AddComponent<InterstitialGuard>());
    }
    Own().instance->Add(ad, timeoutSeconds);
}

void InterstitialGuard::Reset() {
    if (InterstitialGuard* guard = Own().instance.Get()) {
        guard->_watched.clear();
    }
}

void InterstitialGuard::Add(const std::shared_ptr<platform::InterstitialAd>& ad, double timeoutSeconds) {
    // The handlers capture a bare pointer, used only for comparing; a shared one, held by the
    // advertisement's own events, could keep it alive.
    const platform::InterstitialAd* key = ad.get();
    Watched watched{ad, timeoutSeconds, {}, {}};
    watched.failedToShow =
        ad->OnAdFailedToShow.Subscribe(*this, [this, key](const platform::AdError&) { Finish(key, "failed to show"); });
    watched.closed = ad->OnAdClosed.Subscribe(*this, [this, key] { Finish(key, nullptr); });
    _watched.push_back(std::move(watched));
}

void InterstitialGuard::Update() {
    const double seconds = platform::Engine::Current().GetTime().unscaledDeltaTime;
    // Finish erases from _watched, so the expired entries are collected first; erasing inside the
    // loop would invalidate its iterators.
    std::vector<const platform::InterstitialAd*> expired;
    for (Watched& watched : _watched) {
        watched.secondsLeft -= seconds;
        // After 1800 steps of 1/60 s a 30 s timeout may have a tiny remainder above zero; it
        // counts as expired now, not a frame later.
        if (watched.secondsLeft <= TimeEpsilon) expired.push_back(watched.ad.get());
    }
    for (const platform::InterstitialAd* ad : expired) Finish(ad, "did not close in time");
}

void InterstitialGuard::Finish(const platform::InterstitialAd* ad, const char* reason) {
    auto it = std::find_if(_watched.begin(), _watched.end(), [ad](const Watched& w) { return w.ad.get() == ad; });
    if (it == _watched.end()) return;
    // Moved out before the erase, so the advertisement stays owned until ForceClosed, and the
    // guard's own closed handler is ended before that raises the event.
    Watched watched = std::move(*it);
    _watched.erase(it);
    watched.failedToShow.End();
    watched.closed.End();
    if (!reason) return;
    platform::Engine::Current().Log(std::string("advertising: the interstitial ") + reason + "; the game goes on");
    watched.ad->ForceClosed();
}
