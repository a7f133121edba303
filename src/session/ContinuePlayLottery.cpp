/*
 * Ties the advertisement button to whether the lottery can still continue: when it cannot, a press
 * only switches the button off, and a request to enable the button disables it instead.
 */
#include "session/ContinuePlayLottery.h"

#include "game/MetricaManager.h"
#include "session/LotteryHandler.h"

void ContinuePlayLottery::WatchAd() {
    const LotteryHandler* handler = _lotteryHandler.Get();
    if (handler && !handler->CanContinue()) {
        SetInteractable(false);
        return;
    }
    MetricaManager::SendEvent("btn_repeat");
    AdButton::WatchAd();
    // The shown object is spent: its loaded notification will never come again.
    FollowRewardedAd();
}

void ContinuePlayLottery::HandleUserEarnReward(const platform::AdReward& reward) {
    if (LotteryHandler* handler = _lotteryHandler.Get()) handler->ContinuePlay();
    AdButton::HandleUserEarnReward(reward);
}

void ContinuePlayLottery::SetInteractable(bool interactable) {
    const LotteryHandler* handler = _lotteryHandler.Get();
    // The handler can turn a true into false but never the reverse; without a handler the argument
    // passes unchanged.
    AdButton::SetInteractable(interactable && !(handler && !handler->CanContinue()));
}
