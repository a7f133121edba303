#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdOverlay.h"

namespace platform {

class AdNetworkPump;
class GameObject;

// How the simulated network behaves: `Auto` loads every request after LoadDelay and shows
// fine; `Never` fails every load after LoadDelay; `Flaky` fails loads and shows at random and
// sometimes leaves an advertisement open until the player closes it; `Manual` waits for
// Script to say what happens.
enum class AdNetworkMode { Auto, Never, Flaky, Manual };

std::optional<AdNetworkMode> ParseAdNetworkMode(std::string_view name);

// An advertising network that runs inside the game. A shown advertisement is an AdOverlay with a
// countdown in real time; a rewarded one pays when its countdown ends, and the close button
// works for it at any time (closed early, it pays nothing) but for an interstitial only once the
// countdown is over. In Auto and Flaky modes the viewer closes an advertisement AutoCloseDelay
// after its countdown; in Manual mode only the close button or the script does.
//
// All notifications are raised from Pump, which its AdNetworkPump runs in the tick phase of every
// frame; calls from the game only record what is to happen. Every request, load, failure, show,
// earned reward and close writes the trace record "ad" with "ad" (the kind) and "action".
// Flaky outcomes come from a generator of its own seeded with the run's seed, so the game's
// random numbers are the same whatever the mode and a run repeats exactly.
class SimulatedAdNetwork final : public AdNetwork {
public:
    // Real seconds.
    static constexpr double LoadDelay = 1.0;
    static constexpr double InterstitialCountdown = 3.0;
    static constexpr double RewardedCountdown = 5.0;
    static constexpr double AutoCloseDelay = 1.0;
    // Flaky loads take between these.
    static constexpr float FlakyMinLoadDelay = 0.5f;
    static constexpr float FlakyMaxLoadDelay = 2.0f;
    // Chances of each flaky failure.
    static constexpr float FlakyLoadFailure = 0.3f;
    static constexpr float FlakyShowFailure = 0.2f;
    static constexpr float FlakyStaysOpen = 0.25f;

    SimulatedAdNetwork(AdNetworkMode mode, std::uint64_t seed);
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    AdNetworkMode Mode() const { return _mode; }

    void Initialize(std::function<void()> onComplete) override;
    void Load(FullScreenAd& ad, const AdRequest& request) override;
    void Show(FullScreenAd& ad) override;
    void Destroy(FullScreenAd& ad) override;

    // The driver's `ad KIND OUTCOME` in Manual mode; false in any other mode or for a kind or
    // outcome it does not know. Each outcome acts at once if the network is in the matching
    // state, or else waits for the next occasion of that kind (docs/ads.md):
    //   loaded, failed-to-load: ends the oldest request of that kind still waiting, or the next one;
    //   failed-to-show: the next show of that kind fails;
    //   earned: ends the countdown of the rewarded advertisement on screen (so it pays), or of the
    //           next one to open;
    //   closed: closes the advertisement of that kind on screen, or the next one as it opens.
    bool Script(std::string_view kind, std::string_view outcome);

    // Moves the network on by that many real seconds and raises what is due.
    void Pump(double realSeconds);

    // The advertisement on screen, or null.
    const FullScreenAd* AdOnScreen() const { return _onScreen ? _onScreen->ad.get() : nullptr; }

    // The network of the run: made, installed in Services and owned until Uninstall (or the
    // next Install).
    static SimulatedAdNetwork& Install(AdNetworkMode mode, std::uint64_t seed);
    static void Uninstall();
    static SimulatedAdNetwork* Installed();

private:
    struct PendingLoad {
        // A request the game has dropped is forgotten.
        std::weak_ptr<FullScreenAd> ad;
        double remaining = 0;
        bool succeeds = true;
        bool waitingForScript = false;
    };
    struct PendingShow {
        std::shared_ptr<FullScreenAd> ad;
        // Set when the show cannot even begin (not loaded).
        std::optional<AdError> error;
    };
    struct OnScreen {
        // Kept alive until closed, whoever else still holds it.
        std::shared_ptr<FullScreenAd> ad;
        double countdown = 0;
        bool countdownEnded = false;
        bool closesItself = true;
        double autoCloseLeft = AutoCloseDelay;
        bool closeRequested = false;
    };
    // Per-kind instructions of the script that wait for their occasion.
    struct Scripted {
        std::vector<bool> loadOutcomes;  // true: loaded
        int showFailures = 0;
        int earnOnOpen = 0;
        int closeOnOpen = 0;
    };

    void EnsurePump();
    void Trace(AdKind kind, const char* action) const;
    void Open(const std::shared_ptr<FullScreenAd>& ad);
    void FailToShow(FullScreenAd& ad, const AdError& error);
    void AdvanceLoads(double seconds);
    void AdvanceOnScreen(double seconds);
    void CloseOnScreen();
    void RequestCloseByPlayer();
    Scripted& ScriptFor(AdKind kind) { return _scripted[kind == AdKind::Interstitial ? 0 : 1]; }

    AdNetworkMode _mode;
    Rng _random;
    Ref<GameObject> _pumpObject;
    std::vector<std::function<void()>> _initializeCallbacks;
    std::vector<PendingLoad> _loading;
    std::vector<PendingShow> _showing;
    std::optional<OnScreen> _onScreen;
    AdOverlay _overlay;
    std::array<Scripted, 2> _scripted;
};

}  // namespace platform
