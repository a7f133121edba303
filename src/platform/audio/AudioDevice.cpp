#include "platform/audio/AudioDevice.h"

#include <cmath>

namespace platform {

void AudioDevice::PlayOneShot(const AudioClip& clip, float volume) {
    // Reported before playing, so a trace shows the effect even when the device has no free voice.
    if (_startListener) {
        _startListener(clip.Name());
    }
    if (!_paused) StartOneShot(clip, ClampVolume(volume));
}

void AudioDevice::SetPaused(bool paused) {
    if (_paused == paused) return;
    _paused = paused;
    ApplyPause(paused);
}

void AudioDevice::SetMusicVolume(float volume) {
    _musicVolume = ClampVolume(volume);
    ApplyMusicVolume(_musicVolume);
}

float AudioDevice::ClampVolume(float volume) {
    if (std::isnan(volume) || volume <= 0.0f) {
        return 0.0f;
    }
    return volume >= 1.0f ? 1.0f : volume;
}

}  // namespace platform
