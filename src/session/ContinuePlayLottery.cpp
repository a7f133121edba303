/*
 * Lets the lottery go on once the rewarded advertisement has been earned, and keeps the button
 * disabled after the lottery is collected or lost.
 */
#include "session/ContinuePlayLottery.h"

#include "services/MetricaManager.h"
#include "session/LotteryHandler.h"

void ContinuePlayLottery::WatchAd() {
    MetricaManager::SendEvent("btn_repeat");
    AdButton::WatchAd();
}

void ContinuePlayLottery::HandleUserEarnReward(const platform::AdReward& reward) {
    if (LotteryHandler* handler = _lotteryHandler.Get()) handler->ContinuePlay();
    AdButton::HandleUserEarnReward(reward);
}

void ContinuePlayLottery::SetInteractable(bool interactable) {
    const LotteryHandler* handler = _lotteryHandler.Get();
    // Without a handler the argument alone decides.
    AdButton::SetInteractable(interactable && !(handler && (handler->IsCollected() || handler->IsLost())));
}
