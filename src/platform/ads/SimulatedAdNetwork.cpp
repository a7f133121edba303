/*
 * Plays the part of an advertising service without a real one, driven by Pump with the real time
 * passed. Load, Show and Initialize queue work, and Pump later runs the callbacks, opens or
 * refuses shows, advances loads and then the advertisement on screen. The mode decides the
 * outcomes: fixed, drawn from the seeded random source, or supplied through Script. One
 * advertisement at most is on screen, held in _onScreen and drawn by _overlay. Handlers may call
 * back into the network, so queues are detached and state is updated before notifications go out.
 */
#include "platform/ads/SimulatedAdNetwork.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Services.h"
#include "platform/ads/AdNetworkPump.h"
#include "platform/ads/RewardedAd.h"

namespace platform {

namespace {
// Frame steps of 1/60 s do not add up to whole seconds exactly.
constexpr double TimeEpsilon = 1e-6;

// The network the running game installed.
struct InstalledSlot {
    std::unique_ptr<SimulatedAdNetwork> network;
};
// Returned by reference so that Install and Uninstall can replace the owner kept in the current
// game context; Services gets just a raw pointer to the same network.
std::unique_ptr<SimulatedAdNetwork>& InstalledNetwork() { return GameContext::Current().Get<InstalledSlot>().network; }

void Log(const std::string& line) {
    if (Engine::HasCurrent()) Engine::Current().Log(line);
}
}  // namespace

std::optional<AdNetworkMode> ParseAdNetworkMode(std::string_view name) {
    if (name == "auto") return AdNetworkMode::Auto;
    if (name == "never") return AdNetworkMode::Never;
    if (name == "flaky") return AdNetworkMode::Flaky;
    if (name == "manual") return AdNetworkMode::Manual;
    return std::nullopt;
}

SimulatedAdNetwork::SimulatedAdNetwork(AdNetworkMode mode, std::uint64_t seed) : _mode(mode), _random(seed) {
    // Does nothing when no engine is current yet, which is why the entry points below call it
    // again.
    EnsurePump();
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    _overlay.Close();
    if (GameObject* object = _pumpObject.Get()) {
        // The pump's pointer is cleared before its object is handed to the engine, and also when
        // no engine is current, so it does not outlive the network it names.
        if (auto* pump = object->GetComponent<AdNetworkPump>()) pump->network = nullptr;
        if (Engine::HasCurrent()) Engine::Current().Destroy(*object);
    }
}

SimulatedAdNetwork& SimulatedAdNetwork::Install(AdNetworkMode mode, std::uint64_t seed) {
    // The old network goes before the new one is constructed, so its overlay and pump are
    // dismissed first.
    Uninstall();
    InstalledNetwork() = std::make_unique<SimulatedAdNetwork>(mode, seed);
    Services::SetAds(InstalledNetwork().get());
    return *InstalledNetwork();
}

void SimulatedAdNetwork::Uninstall() {
    // Services is cleared only if it still points at this network, so another one set there since
    // stays installed. It must happen before the reset, which would leave Services with a dangling
    // pointer.
    if (Services::GetAds() == InstalledNetwork().get()) Services::SetAds(nullptr);
    InstalledNetwork().reset();
}

// Null where no game runs on this thread, as where none was installed.
SimulatedAdNetwork* SimulatedAdNetwork::Installed() {
    GameContext* context = GameContext::Active();
    return context ? context->Get<InstalledSlot>().network.get() : nullptr;
}

void SimulatedAdNetwork::EnsurePump() {
    // A live pump object is kept, so repeated calls do not add a second one; if it has been
    // destroyed, the next call makes a new one.
    if (_pumpObject || !Engine::HasCurrent()) return;
    GameObject& object = Engine::Current().PersistentScene().CreateObject("AdNetwork");
    object.AddComponent<AdNetworkPump>()->network = this;
    _pumpObject = Ref<GameObject>(object);
}

void SimulatedAdNetwork::Trace(AdKind kind, const char* action) const {
    Services::TraceRecord("ad", {{"ad", AdKindName(kind)}, {"action", action}});
}

void SimulatedAdNetwork::Initialize(std::function<void()> onComplete) {
    EnsurePump();
    if (onComplete) _initializeCallbacks.push_back(std::move(onComplete));
}

void SimulatedAdNetwork::Load(FullScreenAd& ad, const AdRequest&) {
    EnsurePump();
    Trace(ad.Kind(), "request");
    SetState(ad, AdState::Loading);
    // The load holds a weak reference, so an advertisement the game drops while it loads simply
    // disappears. The defaults are the standard delay, success, and no waiting for a script.
    PendingLoad load{ad.weak_from_this(), LoadDelay, true, false};
    switch (_mode) {
        case AdNetworkMode::Auto: break;
        case AdNetworkMode::Never: load.succeeds = false; break;
        case AdNetworkMode::Flaky:
            load.remaining = _random.Range(FlakyMinLoadDelay, FlakyMaxLoadDelay);
            load.succeeds = _random.Value() >= FlakyLoadFailure;
            break;
        case AdNetworkMode::Manual: {
            // Outcomes scripted ahead are used up oldest first and finish at the next
            // AdvanceLoads. With none stored, the load waits untimed until Script answers it.
            auto& outcomes = ScriptFor(ad.Kind()).loadOutcomes;
            if (outcomes.empty()) {
                load.waitingForScript = true;
            } else {
                load.remaining = 0;
                load.succeeds = outcomes.front();
                outcomes.erase(outcomes.begin());
            }
            break;
        }
    }
    _loading.push_back(std::move(load));
}

void SimulatedAdNetwork::Show(FullScreenAd& ad) {
    EnsurePump();
    if (ad.State() != AdState::Loaded) {
        const char* why = ad.State() == AdState::Showing || ad.State() == AdState::Closed
                              ? "this advertisement has already been shown"
                              : "this advertisement has not loaded";
        // The refusal is decided now but reported by the next Pump, so the handler does not run
        // inside the caller's Show.
        _showing.push_back({ad.shared_from_this(), AdError{AdErrorCode::NotReady, why}});
        return;
    }
    // The state changes at once, before the overlay opens, so a second Show in the same frame is
    // already refused. The queue's shared reference keeps the advertisement alive until then.
    SetState(ad, AdState::Showing);
    _showing.push_back({ad.shared_from_this(), std::nullopt});
}

// Removes the advertisement from wherever it is held: loading, queued to show, or on screen. No
// closed notification is sent; FullScreenAd::Destroy sets the final state after this returns.
void SimulatedAdNetwork::Destroy(FullScreenAd& ad) {
    std::erase_if(_loading, [&](const PendingLoad& load) { return load.ad.lock().get() == &ad; });
    std::erase_if(_showing, [&](const PendingShow& show) { return show.ad.get() == &ad; });
    if (_onScreen && _onScreen->ad.get() == &ad) {
        _overlay.Close();
        _onScreen.reset();
    }
}

// Feeds one outcome to the manual mode. It applies to a matching advertisement that is waiting or
// on screen, or else is stored for the next one of that kind. False means the mode, kind or
// outcome was not accepted; an earned outcome that is logged and ignored still returns true.
bool SimulatedAdNetwork::Script(std::string_view kindName, std::string_view outcome) {
    if (_mode != AdNetworkMode::Manual) return false;
    const std::optional<AdKind> kind = ParseAdKind(kindName);
    if (!kind) return false;
    EnsurePump();
    Scripted& scripted = ScriptFor(*kind);
    const bool onScreen = _onScreen && _onScreen->ad->Kind() == *kind;
    if (outcome == "loaded" || outcome == "failed-to-load") {
        const bool succeeds = outcome == "loaded";
        // The oldest waiting load of this kind takes the outcome; if none waits, it is stored for
        // a later Load.
        for (PendingLoad& load : _loading) {
            auto ad = load.ad.lock();
            if (load.waitingForScript && ad && ad->Kind() == *kind) {
                load.waitingForScript = false;
                load.remaining = 0;
                load.succeeds = succeeds;
                return true;
            }
        }
        scripted.loadOutcomes.push_back(succeeds);
    } else if (outcome == "failed-to-show") {
        ++scripted.showFailures;
    } else if (outcome == "earned") {
        if (*kind != AdKind::Rewarded) {
            Log("ad interstitial earned: an interstitial pays no reward; ignored");
        } else if (onScreen && _onScreen->countdownEnded) {
            Log("ad rewarded earned: the advertisement on screen has already paid; ignored");
        } else if (onScreen) {
            // Ending the countdown lets AdvanceOnScreen pay the reward on its usual path in the
            // next pump.
            _onScreen->countdown = 0;
        } else {
            ++scripted.earnOnOpen;
        }
    } else if (outcome == "closed") {
        if (onScreen)
            _onScreen->closeRequested = true;
        else
            ++scripted.closeOnOpen;
    } else {
        return false;
    }
    return true;
}

void SimulatedAdNetwork::Pump(double realSeconds) {
    // What the game asked for before this pump; whatever its handlers ask for now waits for the
    // next one, so a handler that shows again cannot spin here.
    auto callbacks = std::exchange(_initializeCallbacks, {});
    auto shows = std::exchange(_showing, {});
    for (auto& callback : callbacks) callback();
    for (PendingShow& show : shows) {
        // The shows were moved out of _showing, so a Destroy called by an earlier handler in this
        // pump cannot remove them there; the state tells instead.
        if (show.ad->State() == AdState::Destroyed) continue;
        if (show.error)
            FailToShow(*show.ad, *show.error);
        else
            Open(show.ad);
    }
    // Loads come after shows, so a Show called from a loaded handler opens in the next pump. An
    // advertisement opened above already counts down by this step.
    AdvanceLoads(realSeconds);
    AdvanceOnScreen(realSeconds);
}

void SimulatedAdNetwork::FailToShow(FullScreenAd& ad, const AdError& error) {
    if (ad.State() == AdState::Showing) SetState(ad, AdState::FailedToShow);
    Trace(ad.Kind(), "failed-to-show");
    ReportFailedToShow(ad, error);
}

void SimulatedAdNetwork::Open(const std::shared_ptr<FullScreenAd>& ad) {
    if (ad->State() != AdState::Showing) return;
    // Checked before the random draw and the scripted failures, so a show refused for this reason
    // uses up neither.
    if (_onScreen) {
        FailToShow(*ad, {AdErrorCode::AdOnScreen, "another advertisement is on screen"});
        return;
    }
    Scripted& scripted = ScriptFor(ad->Kind());
    bool closesItself = true;
    if (_mode == AdNetworkMode::Flaky) {
        if (_random.Value() < FlakyShowFailure) {
            FailToShow(*ad, {AdErrorCode::ShowFailed, "the advertisement could not be shown"});
            return;
        }
        // When this is false, the advertisement stays until the player presses the close button.
        closesItself = _random.Value() >= FlakyStaysOpen;
    } else if (_mode == AdNetworkMode::Manual) {
        closesItself = false;
        if (scripted.showFailures > 0) {
            --scripted.showFailures;
            FailToShow(*ad, {AdErrorCode::ShowFailed, "the script failed this show"});
            return;
        }
    }

    const bool rewarded = ad->Kind() == AdKind::Rewarded;
    OnScreen screen;
    screen.ad = ad;
    screen.countdown = rewarded ? RewardedCountdown : InterstitialCountdown;
    screen.closesItself = closesItself;
    if (_mode == AdNetworkMode::Manual) {
        // Stored outcomes are consumed one per show. With both an earn and a close stored,
        // AdvanceOnScreen ends the countdown and pays before it closes, in the same pump.
        if (rewarded && scripted.earnOnOpen > 0) {
            --scripted.earnOnOpen;
            screen.countdown = 0;
        }
        if (scripted.closeOnOpen > 0) {
            --scripted.closeOnOpen;
            screen.closeRequested = true;
        }
    }
    // Set before the opening is reported, since a handler may destroy the advertisement and
    // Destroy must find it here to remove the overlay.
    _onScreen = std::move(screen);
    _overlay.Open(ad->Kind(), [this] { RequestCloseByPlayer(); });
    _overlay.SetSecondsLeft(_onScreen->countdown);
    Trace(ad->Kind(), "shown");
    ReportOpening(*ad);
}

void SimulatedAdNetwork::AdvanceLoads(double seconds) {
    // Finished loads are collected first and reported after the loop, because a handler may call
    // LoadAd or Destroy, which change _loading and would invalidate the iterator. The shared
    // references keep the advertisements alive until they are reported.
    std::vector<std::pair<std::shared_ptr<FullScreenAd>, bool>> finished;
    for (auto it = _loading.begin(); it != _loading.end();) {
        auto ad = it->ad.lock();
        if (!ad || ad->State() != AdState::Loading) {
            it = _loading.erase(it);
            continue;
        }
        if (!it->waitingForScript) it->remaining -= seconds;
        // The tolerance matters for summed steps: a delay of 1 s less sixty steps of 1/60 s can
        // leave a tiny positive rest, which would cost one more frame.
        if (!it->waitingForScript && it->remaining <= TimeEpsilon) {
            finished.emplace_back(std::move(ad), it->succeeds);
            it = _loading.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [ad, succeeds] : finished) {
        // An earlier handler may have destroyed it.
        if (ad->State() != AdState::Loading) continue;
        if (succeeds) {
            SetState(*ad, AdState::Loaded);
            Trace(ad->Kind(), "loaded");
            ReportLoaded(*ad);
        } else {
            SetState(*ad, AdState::FailedToLoad);
            Trace(ad->Kind(), "failed-to-load");
            ReportFailedToLoad(*ad, {AdErrorCode::NoFill, "no advertisement available"});
        }
    }
}

void SimulatedAdNetwork::AdvanceOnScreen(double seconds) {
    if (!_onScreen) return;
    // Holds the advertisement through the handlers below, which may reset _onScreen.
    std::shared_ptr<FullScreenAd> ad = _onScreen->ad;
    if (!_onScreen->countdownEnded) {
        _onScreen->countdown -= seconds;
        _overlay.SetSecondsLeft(_onScreen->countdown);
        if (_onScreen->countdown <= TimeEpsilon) {
            _onScreen->countdownEnded = true;
            _overlay.AllowClose();
            if (auto* rewarded = dynamic_cast<RewardedAd*>(ad.get())) {
                Trace(ad->Kind(), "earned");
                ReportEarned(*rewarded, {"reward", 1});
                // A handler may have destroyed it.
                if (!_onScreen || _onScreen->ad != ad) return;
            }
        }
    } else if (_onScreen->closesItself) {
        _onScreen->autoCloseLeft -= seconds;
        if (_onScreen->autoCloseLeft <= TimeEpsilon) _onScreen->closeRequested = true;
    }
    // Last, so a reward that falls due in this pump is reported before the close. A rewarded
    // advertisement closed while its countdown still runs gets here without having paid.
    if (_onScreen->closeRequested) CloseOnScreen();
}

void SimulatedAdNetwork::RequestCloseByPlayer() {
    if (!_onScreen) return;
    // The button is not interactable before then; this guards against anything else calling.
    if (_onScreen->ad->Kind() == AdKind::Interstitial && !_onScreen->countdownEnded) return;
    // Just sets a flag: the overlay is removed by a later AdvanceOnScreen, not from inside the
    // click handler of its own button.
    _onScreen->closeRequested = true;
}

void SimulatedAdNetwork::CloseOnScreen() {
    // The screen is freed and the state is final before the handlers run, so a closed handler that
    // shows another advertisement finds nothing in its way at the next pump.
    std::shared_ptr<FullScreenAd> ad = std::move(_onScreen->ad);
    _onScreen.reset();
    _overlay.Close();
    SetState(*ad, AdState::Closed);
    Trace(ad->Kind(), "closed");
    ReportClosed(*ad);
}

}  // namespace platform
