/*
 * Keeps three things in step for each toggle: the volume of the audio player, the stored setting
 * and the look of the button. A press flips the player, stores the volume it then reports, saves,
 * and redraws both buttons; at the start the stored volumes go to the players instead. The look is
 * read from the players and not from the stored data, so volumes must be set before the redraw.
 */
#include "screens/SettingsScreen.h"

#include "economy/DataManager.h"
#include "game/SoundManager.h"
#include "platform/audio/AudioSource.h"

namespace {

// Off when heard, on when silent; the click goes through the effect player after the switch, so it is heard
// when effects come on and silent when they go off. Answers the new volume.
float Toggle(platform::AudioSource* player) {
    if (!player) return 0;
    // Any volume above 0 counts as on, so a stored 0.4 goes to 0 and the next press brings 1, not
    // 0.4.
    player->SetVolume(player->Volume() > 0 ? 0.0f : 1.0f);
    SoundManager::PlaySound(SoundNames::ButtonClick);
    return player->Volume();
}

}  // namespace

void SettingsScreen::OnEnable() {
    if (platform::Button* sound = _sound.Get()) sound->OnClick.Add(this, &SettingsScreen::ChangeSoundVolume);
    if (platform::Button* music = _music.Get()) music->OnClick.Add(this, &SettingsScreen::ChangeMusicVolume);
}

void SettingsScreen::OnDisable() {
    // Mirrors OnEnable, so enabling the screen again does not add the same handlers on top of the
    // old ones.
    if (platform::Button* sound = _sound.Get()) sound->OnClick.Remove(this, &SettingsScreen::ChangeSoundVolume);
    if (platform::Button* music = _music.Get()) music->OnClick.Remove(this, &SettingsScreen::ChangeMusicVolume);
}

void SettingsScreen::Start() {
    const SettingsData& settings = DataManager::GameData().SettingsData;
    if (platform::AudioSource* effects = SoundManager::SoundPlayer().Get()) effects->SetVolume(settings.SoundVolume);
    if (platform::AudioSource* music = SoundManager::MusicPlayer().Get()) music->SetVolume(settings.MusicVolume);
    UpdateButtonImages();
}

void SettingsScreen::Disable() {
    UIScreen::Disable();
    SoundManager::PlaySound(SoundNames::ButtonClick);
}

void SettingsScreen::ChangeSoundVolume() {
    platform::AudioSource* effects = SoundManager::SoundPlayer().Get();
    // Toggle answers 0 when it has no player, and that would be saved as the player's choice;
    // leaving here keeps the stored setting.
    if (!effects) return;
    DataManager::GameData().SettingsData.SoundVolume = Toggle(effects);
    DataManager::Save();
    UpdateButtonImages();
}

void SettingsScreen::ChangeMusicVolume() {
    platform::AudioSource* music = SoundManager::MusicPlayer().Get();
    if (!music) return;
    DataManager::GameData().SettingsData.MusicVolume = Toggle(music);
    DataManager::Save();
    UpdateButtonImages();
}

void SettingsScreen::UpdateButtonImages() {
    const auto show = [this](platform::Button* button, platform::AudioSource* player, const std::string& on,
                             const std::string& off) {
        if (!button || !player) return;
        const bool heard = player->Volume() > 0;
        button->sprite = heard ? on : off;
        if (_colourOff.a > 0) button->color = heard ? _colourOn : _colourOff;
    };
    show(_sound.Get(), SoundManager::SoundPlayer().Get(), _buttonOn, _buttonOff);
    // Each music sprite falls back by itself, so a scene may set just one of the two.
    show(_music.Get(), SoundManager::MusicPlayer().Get(), _musicOn.empty() ? _buttonOn : _musicOn,
         _musicOff.empty() ? _buttonOff : _musicOff);
}
