#pragma once

#include "platform/Component.h"
#include "playfield/ExperienceCounter.h"

class ExperienceBar;
class GiftHandler;
class RewardHandler;
class SessionHandler;

// Experience from broken targets and cube faces fills a bar of 200; each full bar turns into a
// pending experience reward.
class ExperienceHandler : public platform::Cloneable<ExperienceHandler, ExperienceCounter> {
public:
    static constexpr int Capacity = 200;
    platform::Ref<RewardHandler> _rewardHandler;
    platform::Ref<SessionHandler> _sessionHandler;
    platform::Ref<GiftHandler> _giftHandler;
    platform::Ref<ExperienceBar> _expBar;

    void Start() override;
    bool HasReward() const { return _hasReward; }
    void AddExp(int value) override;
    void CheckForFull();
    // Hands out the pending experience reward at the end of a session, then goes on to the
    // gift box, if one was cut, or to the level's own end.
    void GiveReward(bool isLevelCompleted);

private:
    void OnRewardGiven();
    bool _isLevelComplete = false;
    bool _hasReward = false;
};
