#include "economy/DailyGift.h"

#include "services/SoundManager.h"

namespace {

// A gift that is unlocked but waits for an earlier one reads brighter than a locked one.
constexpr platform::Color WaitingTint{0.85f, 0.85f, 0.85f, 0.9f};
// Claimed gifts show their sprite as it is.
constexpr platform::Color NoTint{1, 1, 1, 1};

}  // namespace

void DailyGift::Awake() { RememberLook(); }

void DailyGift::RememberLook() {
    if (_lookKnown) return;
    if (platform::Button* button = _button.Get()) {
        _sprite = button->sprite;
        _disabledTint = button->disabledTint;
    }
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
        button->disabledTint = state == State::Claimed ? NoTint : state == State::Waiting ? WaitingTint : _disabledTint;
    }
    if (text) text->text = state == State::Claimed ? "" : _caption;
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
