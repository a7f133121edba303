#pragma once

#include "platform/ads/FullScreenAd.h"

namespace platform {

// An advertisement the player chooses to watch. It reports an earned reward at most once per
// show, when its countdown ends; closed before that, it reports none.
class RewardedAd final : public FullScreenAd {
public:
    static std::shared_ptr<RewardedAd> Create(std::string adUnitId);

    // Also cleared by Destroy.
    Event<const AdReward&> OnUserEarnedReward;

protected:
    void ClearHandlers() override;

private:
    explicit RewardedAd(std::string adUnitId) : FullScreenAd(AdKind::Rewarded, std::move(adUnitId)) {}
};

}  // namespace platform
