/*
 * Converts advertisement kinds to and from their text names; parsing matches the exact lowercase
 * spelling, and other text gives nullopt.
 */
#include "platform/ads/AdTypes.h"

namespace platform {

const char* AdKindName(AdKind kind) { return kind == AdKind::Interstitial ? "interstitial" : "rewarded"; }

std::optional<AdKind> ParseAdKind(std::string_view name) {
    if (name == "interstitial") return AdKind::Interstitial;
    if (name == "rewarded") return AdKind::Rewarded;
    return std::nullopt;
}

}  // namespace platform
