/*
 * Carries a lottery round from the wheel's spawn to its collection, loss or continue. Each reward
 * reported by the wheel goes into _rewards; Death marks the round lost, and reaching
 * _maxRewardCount opens the list. Lost and collected are separate flags, because a Death that
 * fills the list leaves both the list and the lose screen in play, and closing either one has to
 * settle the other.
 */
#include "session/LotteryHandler.h"

#include "platform/Engine.h"
#include "playfield/HitScoreDisplayer.h"
#include "playfield/KnifeHandler.h"
#include "playfield/LevelProgressDisplayer.h"
#include "playfield/Lottery.h"
#include "playfield/LotterySpawner.h"
#include "screens/LoseScreen.h"
#include "session/LotteryScreen.h"

using namespace platform;

void LotteryHandler::OnEnable() {
    if (_loseScreen) _loseScreen->IsScreenDisabled.Add(this, &LotteryHandler::OnLoseScreenDisabled);
}

void LotteryHandler::OnDisable() {
    if (_loseScreen) _loseScreen->IsScreenDisabled.Remove(this, &LotteryHandler::OnLoseScreenDisabled);
    if (_lottery) _lottery->IsRewardTook.Remove(this, &LotteryHandler::OnRewardTook);
}

void LotteryHandler::MarkCollected() {
    // Set before the lose screen is closed, so that OnLoseScreenDisabled sees the round as
    // collected and leaves the list alone.
    _isCollected = true;
    if (!_isLost) return;
    if (LoseScreen* loseScreen = _loseScreen.Get()) {
        // Its sequence may still be waiting to open it.
        loseScreen->StopAllCoroutines();
        if (loseScreen->IsShown()) loseScreen->Disable();
    }
}

void LotteryHandler::OnLoseScreenDisabled(bool) {
    if (!_isLost || _isCollected) return;
    if (LotteryScreen* screen = _lotteryScreen.Get(); screen && screen->IsShown()) screen->Disable();
}

void LotteryHandler::StartLottery() {
    if (_isRunning) return;
    Lottery* lottery = Need(_lotterySpawner, "_lotterySpawner").SpawnLottery();
    if (!lottery) {
        Engine::Current().Log("lottery: the spawner has no wheel");
        return;
    }
    // Set only once a wheel exists, so a failed spawn can be tried again.
    _isRunning = true;
    _lottery = Ref<Lottery>(lottery);
    lottery->IsRewardTook.Add(this, &LotteryHandler::OnRewardTook);
    // After a lost level the knife in hand still shows the lost attempt; the round is a fresh start.
    if (Need(_knifeHandler, "_knifeHandler").IsAttemptOver()) _knifeHandler->SecondLife();
    _knifeHandler->SetKnifeAmount(lottery->HitToBreak);
    _knifeHandler->AllowThrow();
    Need(_hitScoreDisplayer, "_hitScoreDisplayer").SpawnHitScores(lottery->HitToBreak);
    Need(_levelProgressDisplayer, "_levelProgressDisplayer").DisableDisplayer();
}

void LotteryHandler::OnRewardTook(RewardName reward) {
    // A knife that sticks after the round was lost (one already in flight) takes nothing.
    if (_isLost) return;
    _rewards.push_back(reward);
    // Death is handled before the cap, so the list opens knowing the round is lost. At a cap of 3,
    // Death as the third reward brings both screens; Death as the first brings only the lose
    // screen.
    if (reward == RewardName::Death) LoseLottery();
    if (_rewards.size() >= std::size_t(_maxRewardCount)) EndLottery();
}

void LotteryHandler::LoseLottery() {
    if (_isLost) return;
    _isLost = true;
    Need(_knifeHandler, "_knifeHandler").DisallowThrow();
    Need(_loseScreen, "_loseScreen").LotteryLose();
}

// The rewards are kept and stay uncollected here, so a continue can still resume the same round.
void LotteryHandler::EndLottery() { Need(_lotteryScreen, "_lotteryScreen").Enable(); }

bool LotteryHandler::CanContinue() const {
    const std::size_t lines = _lotteryScreen ? _lotteryScreen->LineCount() : 0;
    // With six lines and a cap of 3, one continue fits (3 + 3); at a cap of 6 the next would need
    // nine lines and is refused. Without a list screen the line count is 0, which refuses too.
    return !_isCollected && !_isLost && std::size_t(_maxRewardCount + _knifeAmount) <= lines;
}

void LotteryHandler::ContinuePlay() {
    if (!_lottery || !CanContinue()) return;
    Need(_lotteryScreen, "_lotteryScreen").Disable();
    _lottery->HitToBreak += 3;
    // Earlier rewards stay in the list, so the cap grows instead of the count starting over: from
    // 3 to 6, three more rewards open the list again.
    _maxRewardCount += _knifeAmount;
    Need(_knifeHandler, "_knifeHandler").SetKnifeAmount(_lottery->HitToBreak);
    Need(_hitScoreDisplayer, "_hitScoreDisplayer").SpawnHitScores(_lottery->HitToBreak);
}
