#pragma once

#include "platform/GameObject.h"
#include "screens/SettingsScreen.h"
#include "screens/UIScreen.h"

// The menu over the play field when the main scene has loaded. The session hides it when the first tap opens
// the session; only the next load of the main scene shows it again.
class StartScreen : public platform::Cloneable<StartScreen, UIScreen> {
public:
    // Set in the scene.
    platform::Ref<SettingsScreen> _settingsScreen;
    // The shop, opened by the shop button; its own Enable shows it.
    platform::Ref<UIScreen> _shopScreen;
    // The marker on the daily-gift button; may be empty while the scene has no such button.
    platform::Ref<platform::GameObject> _giftNotification;

    void Awake() override { LookUpPanel(); }
    // Shows the marker while unlocked daily gifts wait to be picked; never hides it.
    void OnEnable() override;

    // Bound to the settings button: the click, then the settings screen.
    void EnableSettingsScreen();
    // Bound to the shop button: the click, then the shop.
    void EnableShopScreen();
};
