/*
 * Forwards an advertisement's load, show and destroy calls to the network found in Services at
 * that moment, and manages its handler lists. With no network, a load or show is only logged, if
 * an engine is current, and raises no notification.
 */
#include "platform/ads/FullScreenAd.h"

#include "platform/Engine.h"
#include "platform/Services.h"
#include "platform/ads/AdNetwork.h"

namespace platform {

namespace {
AdNetwork* InstalledNetwork(const char* operation) {
    AdNetwork* network = Services::GetAds();
    if (!network && Engine::HasCurrent())
        Engine::Current().Log(std::string("advertising: ") + operation + " with no network installed");
    return network;
}
}  // namespace

void FullScreenAd::LoadAd(const AdRequest& request) {
    // FailedToLoad is accepted too, so the same object can retry after a failure.
    if (_state != AdState::Idle && _state != AdState::FailedToLoad) return;
    if (AdNetwork* network = InstalledNetwork("load")) network->Load(*this, request);
}

void FullScreenAd::Show() {
    if (AdNetwork* network = InstalledNetwork("show")) network->Show(*this);
}

void FullScreenAd::Destroy() {
    if (_state == AdState::Destroyed) return;
    // The network lets go of the object first; the early return above keeps a repeated Destroy
    // from reaching it again.
    if (AdNetwork* network = Services::GetAds()) network->Destroy(*this);
    _state = AdState::Destroyed;
    ClearHandlers();
}

void FullScreenAd::ForceClosed() {
    OnAdClosed.Raise();
    OnAdClosed.Clear();
}

void FullScreenAd::ClearHandlers() {
    OnAdLoaded.Clear();
    OnAdFailedToLoad.Clear();
    OnAdFailedToShow.Clear();
    OnAdOpening.Clear();
    OnAdClosed.Clear();
}

}  // namespace platform
