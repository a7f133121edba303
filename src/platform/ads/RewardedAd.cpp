/*
 * Makes rewarded advertisements as shared objects and adds the reward handlers to those dropped at
 * the end.
 */
#include "platform/ads/RewardedAd.h"

namespace platform {

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string adUnitId) {
    return std::shared_ptr<RewardedAd>(new RewardedAd(std::move(adUnitId)));
}

void RewardedAd::ClearHandlers() {
    FullScreenAd::ClearHandlers();
    OnUserEarnedReward.Clear();
}

}  // namespace platform
