#pragma once

#include "platform/audio/AudioDevice.h"

namespace platform {

// Plays nothing: for headless runs and machines without sound. Starts are still reported to the
// listener, so a headless trace shows every effect the game asked for.
class NullAudioDevice final : public AudioDevice {
public:
    void PlayMusic(const AudioClip& clip) override;
    void StopAll() override;

protected:
    void StartOneShot(const AudioClip& clip, float volume) override;
    void ApplyMusicVolume(float volume) override;
};

}  // namespace platform
