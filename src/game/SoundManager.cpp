/*
 * Publishes the scene's players and clip list in per-game state, where PlaySound finds a clip by
 * the enum member's number.
 */
#include "game/SoundManager.h"

#include <stdexcept>
#include <string>

#include "platform/Services.h"

void SoundManager::Awake() {
    Own().soundP = _soundPlayer;
    Own().musicP = _musicPlayer;
    Own().aClips = _audioClips;
}

void SoundManager::PlaySound(SoundNames soundName) {
    const int index = static_cast<int>(soundName);
    // A missing list counts as zero clips, so every index fails the check below and the list is
    // dereferenced only when there is one. With 5 clips, 4 passes and 5 throws.
    const std::size_t count = Own().aClips ? Own().aClips->size() : 0;
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        throw std::out_of_range("sound " + std::to_string(index) + " is outside the clip list of " +
                                std::to_string(count) + " clips");
    }
    platform::AudioSource* player = Own().soundP.Get();
    if (!player)
        throw std::out_of_range("sound " + std::string(SoundNameText(soundName)) + ": there is no sound player");
    player->PlayOneShot((*Own().aClips)[static_cast<std::size_t>(index)]);
    // Written last, so a call that throws leaves no record.
    platform::Services::TraceRecord("sound", {{"name", SoundNameText(soundName)}});
}
