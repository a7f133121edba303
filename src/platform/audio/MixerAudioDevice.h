#pragma once

#include "platform/audio/AudioDevice.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace platform {

// Audio output through SDL2_mixer on the default device. Channel 0 is kept for the music, the
// others play effects. Only one instance may be open at a time, since SDL_mixer is global.
class MixerAudioDevice final : public AudioDevice {
public:
    // Enough that a burst of hits, a break and a jingle all mix without dropping one.
    static constexpr int EffectChannelCount = 32;

    // Opens the default output device, or, when that fails, writes one line saying why and that
    // the game goes on without sound to `diagnostics` and returns a NullAudioDevice.
    static std::unique_ptr<AudioDevice> Open(int sampleRate, std::ostream& diagnostics);

    // Returns nothing and sets `error` when no device can be opened.
    static std::unique_ptr<MixerAudioDevice> TryOpen(int sampleRate, std::string& error);

    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    void PlayMusic(const AudioClip& clip) override;
    void StopAll() override;

    // Effects sounding right now; they finish on the device's own thread.
    int PlayingEffectCount() const;
    bool IsMusicPlaying() const;

    // The format the device really runs at, which may differ from the one asked for.
    int OutputSampleRate() const { return _outputRate; }
    int OutputChannelCount() const { return _outputChannels; }

protected:
    void StartOneShot(const AudioClip& clip, float volume) override;
    void ApplyMusicVolume(float volume) override;
    // Pauses every channel (in a browser also the page's AudioContext, so its audio thread stops too).
    void ApplyPause(bool paused) override;

private:
    MixerAudioDevice(int outputRate, std::uint16_t outputFormat, int outputChannels);

    // One clip converted to the device's format. The chunk points into `converted` without owning
    // it; `source` is held so that its address, the key of the cache, cannot be reused by another
    // clip while this entry exists.
    struct LoadedClip {
        std::shared_ptr<const std::vector<std::int16_t>> source;
        std::vector<std::uint8_t> converted;
        Mix_Chunk* chunk = nullptr;
    };

    // Converts and caches on first use; nothing when the clip is empty or cannot be converted.
    Mix_Chunk* ChunkFor(const AudioClip& clip);

    int _outputRate;
    std::uint16_t _outputFormat;
    int _outputChannels;
    std::unordered_map<const void*, LoadedClip> _clips;
    // Music asked for while paused, started when play resumes.
    std::optional<AudioClip> _pendingMusic;
};

}  // namespace platform
