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
    // Set in the scene, optional: the music toggle's own sprites (empty: the ones above), and the colours of a
    // toggle on and off (an off colour with alpha 0 leaves the colours alone).
    std::string _musicOn;
    std::string _musicOff;
    platform::Color _colourOn{};
    platform::Color _colourOff{0, 0, 0, 0};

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
