/*
 * Passes a player's sounds to the device in Services, looked up anew for each call, and records
 * which player started the music.
 */
#include "platform/audio/AudioSource.h"

#include "platform/Services.h"
#include "platform/audio/AudioDevice.h"

namespace platform {

void AudioSource::OnEnable() {
    if (playOnEnable) Play();
}

void AudioSource::SetVolume(float volume) {
    _volume = AudioDevice::ClampVolume(volume);
    AudioDevice* device = Services::GetAudio();
    if (device && IsPlayingMusic()) device->SetMusicVolume(_volume);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot) const {
    if (AudioDevice* device = Services::GetAudio()) device->PlayOneShot(oneShot, _volume);
}

void AudioSource::Play() {
    if (!clip) return;
    if (!loop) {
        PlayOneShot(*clip);
        return;
    }
    AudioDevice* device = Services::GetAudio();
    if (!device) return;
    // The device still holds the volume last set for music, so this player's own goes in before
    // its clip starts.
    device->SetMusicVolume(_volume);
    device->PlayMusic(*clip);
    MusicPlayer() = Ref<AudioSource>(this);
}

}  // namespace platform
