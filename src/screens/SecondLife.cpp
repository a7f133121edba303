/*
 * Turns a paid advertisement into another try, closing the lose screen before the knife handler
 * resumes.
 */
#include "screens/SecondLife.h"

#include "services/MetricaManager.h"

void SecondLife::WatchAd() {
    MetricaManager::SendEvent("btn_repeat");
    AdButton::WatchAd();
}

void SecondLife::HandleUserEarnReward(const platform::AdReward& reward) {
    // Unlike Restart, this does not raise IsScreenDisabled.
    if (LoseScreen* loseScreen = _loseScreen.Get()) loseScreen->Disable();
    if (auto* knifeHandler = _knifeHandler.Get()) knifeHandler->SecondLife();
    AdButton::HandleUserEarnReward(reward);
}
