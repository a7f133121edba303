/*
 * Opens the settings or the shop from the menu, and turns the gift marker on from the saved gift
 * counts.
 */
#include "screens/StartScreen.h"

#include "economy/DataManager.h"
#include "game/SoundManager.h"

void StartScreen::OnEnable() {
    const DailyGiftsData& gifts = DataManager::GameData().DailyGiftsData;
    // With 3 unlocked and 2 picked the marker comes on; with equal counts it is left as it was.
    if (gifts.UnlockedGifts > gifts.PickedGifts)
        if (platform::GameObject* marker = _giftNotification.Get()) marker->SetActive(true);
}

void StartScreen::EnableSettingsScreen() {
    SoundManager::PlaySound(SoundNames::ButtonClick);
    if (SettingsScreen* settings = _settingsScreen.Get()) settings->Enable();
}

void StartScreen::EnableShopScreen() {
    SoundManager::PlaySound(SoundNames::ButtonClick);
    if (UIScreen* shop = _shopScreen.Get()) shop->Enable();
}
