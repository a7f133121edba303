/*
 * Keeps a gift button's look in step with its state and turns a click into a claim event,
 * restoring the remembered sprite and caption whenever the gift is not claimed.
 */
#include "economy/DailyGift.h"

#include "services/SoundManager.h"

void DailyGift::Awake() { RememberLook(); }

void DailyGift::RememberLook() {
    // Only the first call may read the look: after a claim the button holds the claimed sprite and
    // an empty caption. ShowState calls this too, in case it runs before Awake.
    if (_lookKnown) return;
    if (platform::Button* button = _button.Get()) _sprite = button->sprite;
    if (platform::Text* text = _buttonText.Get()) _caption = text->text;
    _lookKnown = true;
}

void DailyGift::ShowState(State state) {
    RememberLook();
    _state = state;
    platform::Button* button = _button.Get();
    platform::Text* text = _buttonText.Get();
    if (button) {
        button->interactable = state == State::Claimable;
        button->sprite = state == State::Claimed ? _picked : _sprite;
    }
    if (text) text->text = state == State::Claimed ? "" : _caption;
    if (platform::Image* tile = _tile.Get())
        tile->color = state == State::Locked ? _lockedTileColor : _unlockedTileColor;
}

void DailyGift::Get(bool isMoney) {
    if (_state != State::Claimable) return;
    SoundManager::PlaySound(SoundNames::ButtonClick);
    // Shown claimed first, so that the screen's answer to the claim is what stays on show.
    Pick();
    if (isMoney)
        IsGotReward.Raise(false, _moneyReward);
    else
        IsGotReward.Raise(true, _knifeRewardIndex);
}
