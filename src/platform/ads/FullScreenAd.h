#pragma once

#include <memory>
#include <string>

#include "platform/Event.h"
#include "platform/ads/AdTypes.h"

namespace platform {

class AdNetwork;

// One full-screen advertisement of one ad unit: made with Create, loaded once with a request,
// shown at most once. It talks to the network installed in Services at the time of each call.
// The network keeps an advertisement that is on screen alive until it has closed, so handlers
// added to it still hear its notifications after the game has dropped its own reference; one
// dropped while it loads is forgotten.
//
// Notifications are Event lists that only the network raises (through AdNetwork): a handler added
// twice runs twice, and one owned by a destroyed component never runs.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;
    virtual ~FullScreenAd() = default;

    AdKind Kind() const { return _kind; }
    const std::string& AdUnitId() const { return _adUnitId; }
    AdState State() const { return _state; }
    bool IsLoaded() const { return _state == AdState::Loaded; }

    // Asks the network for an advertisement. Only an object that is idle or failed to load asks;
    // on any other the call does nothing.
    void LoadAd(const AdRequest& request);
    // Shows a loaded advertisement. One that is not loaded reports failed-to-show.
    void Show();
    // Ends this object: its handlers are dropped and nothing more is reported.
    void Destroy();
    // Ends the advertisement for the game while the network may still hold it, for a watcher that stops waiting:
    // the closed handlers run once and are dropped, so a close the network reports later reaches none. The state
    // and the other notifications are left as they are.
    void ForceClosed();

    Event<FullScreenAd> OnAdLoaded;
    Event<FullScreenAd, const AdError&> OnAdFailedToLoad;
    Event<FullScreenAd, const AdError&> OnAdFailedToShow;
    Event<FullScreenAd> OnAdOpening;
    Event<FullScreenAd> OnAdClosed;

protected:
    FullScreenAd(AdKind kind, std::string adUnitId) : _kind(kind), _adUnitId(std::move(adUnitId)) {}
    // Drops every handler; kinds with notifications of their own extend it.
    virtual void ClearHandlers();

private:
    // The network's notifications reach the handlers through these alone.
    friend class AdNetwork;
    void ReportLoaded() { OnAdLoaded.Raise(); }
    void ReportFailedToLoad(const AdError& error) { OnAdFailedToLoad.Raise(error); }
    void ReportFailedToShow(const AdError& error) { OnAdFailedToShow.Raise(error); }
    void ReportOpening() { OnAdOpening.Raise(); }
    void ReportClosed() { OnAdClosed.Raise(); }

    AdKind _kind;
    std::string _adUnitId;
    AdState _state = AdState::Idle;
};

}  // namespace platform
