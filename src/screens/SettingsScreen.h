#pragma once

#include <string>

#include "platform/ui/Button.h"
#include "screens/UIScreen.h"

// Two toggles, sound effects and music, each switching the volume of its player between 0 and 1 and saving the
// choice at once. The stored volumes are applied to the players only when this screen starts, once per load of
// the main scene, so the scene must hold it for the settings to take effect.
class SettingsScreen : public platform::Cloneable<SettingsScreen, UIScreen> {
public:
    // Set in the scene: the two toggles and the sprites for a player heard (volume above 0) and a silent one.
    platform::Ref<platform::Button> _sound;
    platform::Ref<platform::Button> _music;
    std::string _buttonOn;
    std::string _buttonOff;

    void Awake() override { LookUpPanel(); }
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Bound to the close button: hides the screen, then the click.
    void Disable() override;

    void ChangeSoundVolume();
    void ChangeMusicVolume();
    void UpdateButtonImages();
};
