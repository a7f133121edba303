#pragma once

#include "platform/audio/AudioDevice.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// An audio device opened later than it is installed: a sound server can take a tenth of a second to answer (or to
// fail), and the window's first frame need not wait for it. Until Open, what the game asks of it is kept and then
// given to the device: the music, its volume, the pause and the effects started (none is lost). Effects are
// reported to the listener when they are asked for, as by any device. Called on the frame thread only.
class DeferredAudioDevice final : public AudioDevice {
public:
    // At most this many effects wait for the device; the oldest make room (the device mixes no more at once).
    static constexpr std::size_t WaitingEffects = 32;

    // `open` makes the real device (a NullAudioDevice where no output can be had); it runs in Open.
    explicit DeferredAudioDevice(std::function<std::unique_ptr<AudioDevice>()> open);

    // Opens the device, once, and gives it what was asked meanwhile.
    void Open();
    bool IsOpen() const { return _device != nullptr; }

    void PlayMusic(const AudioClip& clip) override;
    void StopAll() override;

protected:
    void StartOneShot(const AudioClip& clip, float volume) override;
    void ApplyMusicVolume(float volume) override;
    void ApplyPause(bool paused) override;

private:
    struct Effect {
        AudioClip clip;
        float volume = 0;
    };
    std::function<std::unique_ptr<AudioDevice>()> _open;
    std::unique_ptr<AudioDevice> _device;
    std::optional<AudioClip> _music;
    std::vector<Effect> _effects;
};

}  // namespace platform
