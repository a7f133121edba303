/*
 * Shows and hides the cup along with the panel, and remembers whether the doubling advertisement
 * has paid so that the closing event can carry the answer. Continue closes through Disable, so
 * either call raises that event.
 */
#include "screens/WinScreen.h"

#include <string>

#include "game/SoundManager.h"
#include "screens/LevelCoinReward.h"

void WinScreen::OnEnable() {
    if (DoubleReward* button = _doubleReward.Get()) button->IsWatchedReward.Add(this, &WinScreen::OnWatchedReward);
}

void WinScreen::OnDisable() {
    if (DoubleReward* button = _doubleReward.Get()) button->IsWatchedReward.Remove(this, &WinScreen::OnWatchedReward);
}

void WinScreen::Enable() {
    UIScreen::Enable();
    SoundManager::PlaySound(SoundNames::Win);
    if (platform::GameObject* cup = _cup.Get()) cup->SetActive(true);
    if (platform::Text* text = _rewardText.Get()) text->text = std::to_string(CurrentLevelCoinReward());
}

void WinScreen::Continue() {
    SoundManager::PlaySound(SoundNames::ButtonClick);
    Disable();
}

void WinScreen::Disable() {
    UIScreen::Disable();
    if (platform::GameObject* cup = _cup.Get()) cup->SetActive(false);
    // Raised last, so its handlers find the panel and the cup already hidden.
    IsScreenDisabled.Raise(_isShowedDoubleReward);
}
