/*
 * Shows one daily gift's button in the look of its state and turns a press into a reward event.
 * ShowState paints each state from the look RememberLook saved, and Get passes through Pick before
 * it raises the event. The save record is only read here, to see whether the knife is owned.
 */
#include "economy/DailyGift.h"

#include <algorithm>
#include <string>

#include "economy/DataManager.h"
#include "game/SoundManager.h"

void DailyGift::Awake() { RememberLook(); }

void DailyGift::RememberLook() {
    // Read once only: after Pick the button holds the claimed sprite and an empty caption, which a
    // second reading would take for the authored look.
    if (_lookKnown) return;
    if (platform::Button* button = _button.Get()) _sprite = button->sprite;
    if (platform::Text* text = _buttonText.Get()) _caption = text->text;
    _lookKnown = true;
}

void DailyGift::ShowState(State state) {
    // Covers a showing that comes before Awake; the look must be read before the lines below
    // overwrite it.
    RememberLook();
    _state = state;
    platform::Button* button = _button.Get();
    platform::Text* text = _buttonText.Get();
    // Ownership can change while the screen is closed (a purchase), so it is asked at every showing.
    const bool coinsForKnife = GivesCoinsForOwnedKnife();
    if (button) {
        button->interactable = state == State::Claimable;
        if (state == State::Claimed)
            button->sprite = _picked;
        else
            button->sprite = coinsForKnife && !_ownedKnifeSprite.empty() ? _ownedKnifeSprite : _sprite;
    }
    if (text) {
        if (state == State::Claimed)
            text->text = "";
        else
            text->text = coinsForKnife ? std::to_string(_ownedKnifeCoins) : _caption;
    }
    if (platform::Image* tile = _tile.Get())
        tile->color = state == State::Locked ? _lockedTileColor : _unlockedTileColor;
}

void DailyGift::Get(bool isMoney) {
    // Pick leaves this state before the event is raised, so a repeated press pays nothing unless
    // the gift is shown claimable again.
    if (_state != State::Claimable) return;
    SoundManager::PlaySound(SoundNames::ButtonClick);
    // Shown claimed first, so that the screen's answer to the claim is what stays on show.
    Pick();
    if (isMoney)
        IsGotReward.Raise(false, _moneyReward);
    else if (KnifeIsOwned())
        IsGotReward.Raise(false, _ownedKnifeCoins);
    else
        IsGotReward.Raise(true, _knifeRewardIndex);
}

// Without the reward test, a money gift left at knife index 0 would count as an owned knife, since
// a new player starts with knife 0.
bool DailyGift::GivesCoinsForOwnedKnife() const { return _reward == Reward::Knife && KnifeIsOwned(); }

bool DailyGift::KnifeIsOwned() const {
    const std::vector<int>& owned = DataManager::GameData().ShopData.OpenedKnives;
    return std::find(owned.begin(), owned.end(), _knifeRewardIndex) != owned.end();
}
