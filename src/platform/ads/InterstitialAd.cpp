/*
 * Makes interstitials only as shared objects, because the network takes weak and shared references
 * from them.
 */
#include "platform/ads/InterstitialAd.h"

namespace platform {

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string adUnitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(adUnitId)));
}

}  // namespace platform
