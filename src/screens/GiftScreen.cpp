/*
 * Runs the gift offer from showing to one of two exits. OpenGift passes the press to the ad button
 * and waits for its IsGiftOpened, which OnGiftOpened passes on before hiding the screen; Continue
 * hides it and raises IsScreenDisabled instead. _isWaitingForGift is true exactly while the
 * subscription to the ad button is held.
 */
#include "screens/GiftScreen.h"

#include "game/SoundManager.h"
#include "screens/OpenGift.h"

using namespace platform;

void GiftScreen::OnDisable() {
    if (_openGift && _isWaitingForGift) _openGift->IsGiftOpened.Remove(this, &GiftScreen::OnGiftOpened);
    _isWaitingForGift = false;
}

Routine GiftScreen::EnableAnimation() {
    // The screen may be destroyed during the wait, so after it the routine goes through this
    // reference and not through its own members.
    const Ref<GiftScreen> self(this);
    Enable();
    SoundManager::PlaySound(SoundNames::ScreenOpen);
    co_await WaitForSeconds(ContinueDelay);
    GiftScreen* screen = self.Get();
    if (!screen) co_return;
    if (Button* button = screen->_continue.Get()) button->Owner().SetActive(true);
}

void GiftScreen::Enable() {
    UIScreen::Enable();
    if (GameObject* model = _giftModel.Get()) model->SetActive(true);
}

void GiftScreen::Disable() {
    UIScreen::Disable();
    if (GameObject* model = _giftModel.Get()) model->SetActive(false);
}

void GiftScreen::OpenGift() {
    Need(_openGift, "_openGift").OpenGiftForAd();
    // One subscription however often the button is pressed: one paid advertisement opens the box once.
    if (_isWaitingForGift) return;
    _openGift->IsGiftOpened.Add(this, &GiftScreen::OnGiftOpened);
    _isWaitingForGift = true;
}

void GiftScreen::OnGiftOpened() {
    IsGiftOpened.Raise();
    if (_openGift) _openGift->IsGiftOpened.Remove(this, &GiftScreen::OnGiftOpened);
    _isWaitingForGift = false;
    Disable();
}

void GiftScreen::Continue() {
    Disable();
    IsScreenDisabled.Raise();
}
