#pragma once

#include <vector>

#include "platform/Component.h"
#include "playfield/RewardName.h"

class HitScoreDisplayer;
class LevelProgressDisplayer;
class LoseScreen;
class Lottery;
class LotteryScreen;
class LotterySpawner;

namespace Project::Scripts::Handlers {
class KnifeHandler;
}

// Runs the lottery round: spawns the wheel, gives the knives, collects the reward of each knife that sticks, opens
// the list when the cap is reached, ends on the lose screen on Death, and gives three knives more on a continue.
class LotteryHandler : public platform::Cloneable<LotteryHandler> {
public:
    // Scene references.
    platform::Ref<Project::Scripts::Handlers::KnifeHandler> _knifeHandler;
    platform::Ref<LoseScreen> _loseScreen;
    platform::Ref<HitScoreDisplayer> _hitScoreDisplayer;
    platform::Ref<LevelProgressDisplayer> _levelProgressDisplayer;
    platform::Ref<LotterySpawner> _lotterySpawner;
    platform::Ref<LotteryScreen> _lotteryScreen;
    // How much each continue raises the cap, and the cap: the list opens when this many rewards have been taken.
    int _knifeAmount = 3;
    int _maxRewardCount = 3;

    void OnEnable() override;
    void OnDisable() override;

    void StartLottery();
    void OnRewardTook(RewardName reward);
    // The continue advertisement has paid: the list is hidden and three more knives given. Nothing unless
    // CanContinue.
    void ContinuePlay();
    // Whether three more knives can still be worth an advertisement: the rewards are not collected, the round is
    // not lost, and the list has a line for each reward of one more round.
    bool CanContinue() const;
    void EndLottery();
    // A knife bounced with no second life left: throwing stops and the lose screen follows, as on Death.
    void LoseLottery();
    // The player collected the rewards: the round is over, a later continue gives nothing, and the lose screen of
    // a Death that filled the list goes (or never comes), so the round ends once.
    void MarkCollected();

    const std::vector<RewardName>& Rewards() const { return _rewards; }
    bool IsRunning() const { return _isRunning; }
    bool IsLost() const { return _isLost; }
    bool IsCollected() const { return _isCollected; }
    platform::Ref<Lottery> CurrentLottery() const { return _lottery; }
    int MaxRewardCount() const { return _maxRewardCount; }

private:
    // The lose screen's restart over a list that Death filled: the list goes, so the round ends once.
    void OnLoseScreenDisabled(bool isAdShowed);

    platform::Ref<Lottery> _lottery;
    std::vector<RewardName> _rewards;
    bool _isRunning = false;
    bool _isLost = false;
    bool _isCollected = false;
};
