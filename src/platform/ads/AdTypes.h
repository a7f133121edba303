#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class AdKind { Interstitial, Rewarded };

// "interstitial" or "rewarded", as the trace and the driver's script spell them.
const char* AdKindName(AdKind kind);
std::optional<AdKind> ParseAdKind(std::string_view name);

// What an advertisement object is doing. Each object loads once and shows at most once.
enum class AdState { Idle, Loading, Loaded, FailedToLoad, Showing, FailedToShow, Closed, Destroyed };

// The settings of a load. The game only ever asks for the defaults: no targeting, no extras.
struct AdRequest {
    static AdRequest Default() { return {}; }
};

enum class AdErrorCode {
    NoFill,      // the network had no advertisement to give
    NotReady,    // shown before it loaded, or shown a second time
    AdOnScreen,  // another advertisement is on screen
    ShowFailed,  // the network could not show a loaded advertisement
    NoNetwork,   // no advertising network is installed
};

struct AdError {
    AdErrorCode code = AdErrorCode::NoFill;
    std::string message;
};

// What a rewarded advertisement grants, as the network reports it; the game pays its own reward.
struct AdReward {
    std::string type;
    double amount = 0;
};

}  // namespace platform
