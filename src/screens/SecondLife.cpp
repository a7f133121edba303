/*
 * Rewrites the note under the button every frame from the button, the knife handler and the
 * advertisement's state, so no change has to be announced to it. When the reward comes, the lose
 * screen is hidden first, then the knife handler is revived, and the base class has its turn last.
 */
#include "screens/SecondLife.h"

#include "game/AdManager.h"
#include "game/MetricaManager.h"

void SecondLife::Update() {
    if (platform::Text* note = _note.Get()) note->text = OfferNote();
}

std::string SecondLife::OfferNote() const {
    const platform::Button* button = Button.Get();
    if (!button || button->interactable) return "";
    // The button's own advertisement was watched in this scene: it offers no other.
    if (_knifeHandler && _knifeHandler->LifeNumber() > 0) return "SECOND CHANCE ALREADY USED";
    // No advertisement at all, or one in any state but these two, falls through to the last
    // answer.
    const std::shared_ptr<platform::RewardedAd> ad = AdManager::RewardedAd();
    if (ad && (ad->State() == platform::AdState::Idle || ad->State() == platform::AdState::Loading))
        return "LOADING A VIDEO...";
    return "NO VIDEO AVAILABLE RIGHT NOW";
}

void SecondLife::WatchAd() {
    MetricaManager::SendEvent("btn_repeat");
    AdButton::WatchAd();
}

void SecondLife::HandleUserEarnReward(const platform::AdReward& reward) {
    if (LoseScreen* loseScreen = _loseScreen.Get()) loseScreen->Disable();
    if (auto* knifeHandler = _knifeHandler.Get()) knifeHandler->SecondLife();
    AdButton::HandleUserEarnReward(reward);
}
