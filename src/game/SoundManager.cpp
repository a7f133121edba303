#include "game/SoundManager.h"

#include <stdexcept>
#include <string>

#include "platform/Services.h"

void SoundManager::Awake() {
    _soundP = _soundPlayer;
    _musicP = _musicPlayer;
    _aClips = _audioClips;
}

void SoundManager::PlaySound(SoundNames soundName) {
    const int index = static_cast<int>(soundName);
    const std::size_t count = _aClips ? _aClips->size() : 0;
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        throw std::out_of_range("sound " + std::to_string(index) + " is outside the clip list of " +
                                std::to_string(count) + " clips");
    }
    platform::AudioSource* player = _soundP.Get();
    if (!player)
        throw std::out_of_range("sound " + std::string(SoundNameText(soundName)) + ": there is no sound player");
    player->PlayOneShot((*_aClips)[static_cast<std::size_t>(index)]);
    platform::Services::TraceRecord("sound", {{"name", SoundNameText(soundName)}});
}
