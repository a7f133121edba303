#include "session/LotteryScreen.h"

#include <string>

#include "game/AsyncLoader.h"
#include "game/SoundManager.h"
#include "platform/GameObject.h"
#include "session/LotteryHandler.h"
#include "session/LotteryRewarder.h"

void LotteryScreen::Awake() { LookUpPanel(); }

const std::vector<RewardName>& LotteryScreen::Rewards() const {
    return Need(_lotteryHandler, "_lotteryHandler").Rewards();
}

void LotteryScreen::Enable() {
    const LotteryHandler& handler = Need(_lotteryHandler, "_lotteryHandler");
    if (!handler.CanContinue())
        if (platform::Button* button = _continueButton.Get()) button->Owner().SetActive(false);
    // A Death that filled the list: the lose screen comes under the list, and both stay usable.
    if (platform::Widget* catcher = _catcher.Get()) catcher->raycastTarget = !handler.IsLost();
    UIScreen::Enable();
    SoundManager::PlaySound(SoundNames::ScreenOpen);
    ShowRewards();
}

void LotteryScreen::ShowRewards() {
    const std::vector<RewardName>& rewards = Rewards();
    // Stops at the shorter of the two lists; text lines beyond the last reward keep what they had.
    for (std::size_t i = 0; i < rewards.size() && i < _rewardsTexts.size(); ++i)
        if (platform::Text* text = _rewardsTexts[i].Get()) text->text = std::string(RewardLabel(rewards[i]));
}

void LotteryScreen::Collect() {
    // A second press, or a press while a continue's advertisement plays, must not grant the list again.
    if (_isCollected) return;
    _isCollected = true;
    SoundManager::PlaySound(SoundNames::ButtonClick);
    Need(_lotteryHandler, "_lotteryHandler").MarkCollected();
    if (platform::Button* button = _collectButton.Get()) button->interactable = false;
    if (platform::Button* button = _continueButton.Get()) button->interactable = false;
    // Must come before SendRewards, which may already release the prepared scene while it runs.
    AsyncLoader::PrepareScene();
    Need(_lotteryRewarder, "_lotteryRewarder").SendRewards(Rewards());
}
