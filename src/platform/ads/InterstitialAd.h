#pragma once

#include "platform/ads/FullScreenAd.h"

namespace platform {

// An advertisement shown between sessions; the player closes it once its countdown allows.
class InterstitialAd final : public FullScreenAd {
public:
    static std::shared_ptr<InterstitialAd> Create(std::string adUnitId);

private:
    explicit InterstitialAd(std::string adUnitId) : FullScreenAd(AdKind::Interstitial, std::move(adUnitId)) {}
};

}  // namespace platform
