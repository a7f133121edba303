#pragma once

#include "platform/ads/FullScreenAd.h"

namespace platform {

// An advertisement the player chooses to watch. It reports an earned reward at most once per
// show, when its countdown ends; closed before that, it reports none.
class RewardedAd final : public FullScreenAd {
public:
    static std::shared_ptr<RewardedAd> Create(std::string adUnitId);

    // Also cleared by Destroy.
    Event<RewardedAd, const AdReward&> OnUserEarnedReward;

protected:
    void ClearHandlers() override;

private:
    friend class AdNetwork;
    void ReportEarned(const AdReward& reward) { OnUserEarnedReward.Raise(reward); }

    explicit RewardedAd(std::string adUnitId) : FullScreenAd(AdKind::Rewarded, std::move(adUnitId)) {}
};

}  // namespace platform
