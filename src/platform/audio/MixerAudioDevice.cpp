#include "platform/audio/MixerAudioDevice.h"

#include "platform/audio/NullAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

constexpr int MusicChannel = 0;
constexpr int EffectGroup = 1;
// 1024 frames is about 23 ms at 44.1 kHz: short enough for a tap to feel immediate, long enough
// not to underrun on a busy desktop.
constexpr int BufferFrames = 1024;

bool s_deviceOpen = false;

int MixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

// alsa-lib writes every step of a failed device search straight to the standard error (nine lines on a machine
// with no sound card), ahead of the one line the game says about it. Its words are silenced while SDL looks for
// a device; why it failed still reaches the player through SDL's error.
class QuietStandardError {
public:
    QuietStandardError() {
#ifndef __EMSCRIPTEN__
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (_saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
#endif
    }
    ~QuietStandardError() {
#ifndef __EMSCRIPTEN__
        if (_saved < 0) return;
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
#endif
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    [[maybe_unused]] int _saved = -1;
};

}  // namespace

std::unique_ptr<AudioDevice> MixerAudioDevice::Open(int sampleRate, std::ostream& diagnostics) {
    std::string error;
    if (auto device = TryOpen(sampleRate, error)) {
        return device;
    }
    diagnostics << "audio: no output device could be opened (" << error << "); the game runs without sound\n";
    return std::make_unique<NullAudioDevice>();
}

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::TryOpen(int sampleRate, std::string& error) {
    if (s_deviceOpen) {
        error = "an audio device is already open";
        return nullptr;
    }
    if (sampleRate <= 0) {
        error = "sample rate must be positive, got " + std::to_string(sampleRate);
        return nullptr;
    }
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(sampleRate, AUDIO_S16SYS, 2, BufferFrames) != 0) {
        error = std::string("SDL_mixer: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int outputRate = 0;
    Uint16 outputFormat = 0;
    int outputChannels = 0;
    Mix_QuerySpec(&outputRate, &outputFormat, &outputChannels);

    Mix_AllocateChannels(EffectChannelCount + 1);
    // Keeps channel 0 out of Mix_PlayChannel(-1, ...) so effects never take the music's place.
    Mix_ReserveChannels(1);
    Mix_GroupChannels(1, EffectChannelCount, EffectGroup);
    s_deviceOpen = true;
    return std::unique_ptr<MixerAudioDevice>(new MixerAudioDevice(outputRate, outputFormat, outputChannels));
}

MixerAudioDevice::MixerAudioDevice(int outputRate, std::uint16_t outputFormat, int outputChannels)
    : _outputRate(outputRate), _outputFormat(outputFormat), _outputChannels(outputChannels) {}

MixerAudioDevice::~MixerAudioDevice() {
    // Channels must stop before their chunks and buffers go.
    Mix_HaltChannel(-1);
    for (auto& [key, loaded] : _clips) {
        Mix_FreeChunk(loaded.chunk);
    }
    _clips.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s_deviceOpen = false;
}

void MixerAudioDevice::StartOneShot(const AudioClip& clip, float volume) {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) {
        return;
    }
    // Choosing the channel first lets its volume be set before the sound starts, so the first
    // buffer never plays at the volume of the effect that used the channel before.
    const int channel = Mix_GroupAvailable(EffectGroup);
    if (channel < 0) {
        return;  // every effect channel busy: this one is dropped rather than cutting another short
    }
    Mix_Volume(channel, MixerVolume(volume));
    Mix_PlayChannel(channel, chunk, 0);
}

void MixerAudioDevice::PlayMusic(const AudioClip& clip) {
    Mix_HaltChannel(MusicChannel);
    _pendingMusic.reset();
    if (IsPaused()) {
        _pendingMusic = clip;
        return;
    }
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) {
        return;
    }
    Mix_Volume(MusicChannel, MixerVolume(MusicVolume()));
    // A looping channel restarts inside the same mixing buffer, so a clip made to loop has no gap.
    Mix_PlayChannel(MusicChannel, chunk, -1);
}

void MixerAudioDevice::ApplyMusicVolume(float volume) { Mix_Volume(MusicChannel, MixerVolume(volume)); }

void MixerAudioDevice::StopAll() {
    Mix_HaltChannel(-1);
    _pendingMusic.reset();
}

void MixerAudioDevice::ApplyPause(bool paused) {
    if (paused) {
        // SDL_mixer marks a channel paused with SDL's clock in milliseconds, and 0 reads as not paused.
        while (SDL_GetTicks() == 0) SDL_Delay(1);
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
        if (_pendingMusic) {
            const AudioClip music = *std::exchange(_pendingMusic, std::nullopt);
            PlayMusic(music);
        }
    }
#if defined(__EMSCRIPTEN__)
    // A paused mixer still makes silence on the browser's audio thread; the context itself stops. The page
    // reads the flag, so that a tap on a paused game does not start the context again.
    EM_ASM(
        {
            Module["knifeSoundPaused"] = !!$0;
            var context = Module["SDL2"] && Module["SDL2"].audioContext;
            if (!context) return;
            if ($0 && context.state == "running") context.suspend().catch(function(){});
            if (!$0 && context.state == "suspended") context.resume().catch(function(){});
        },
        paused ? 1 : 0);
#endif
}

int MixerAudioDevice::PlayingEffectCount() const {
    int count = 0;
    for (int channel = 1; channel <= EffectChannelCount; ++channel) {
        count += Mix_Playing(channel) != 0 ? 1 : 0;
    }
    return count;
}

bool MixerAudioDevice::IsMusicPlaying() const { return Mix_Playing(MusicChannel) != 0; }

Mix_Chunk* MixerAudioDevice::ChunkFor(const AudioClip& clip) {
    const auto& source = clip.SharedSamples();
    if (auto found = _clips.find(source.get()); found != _clips.end()) {
        return found->second.chunk;
    }
    const std::size_t sourceBytes = source->size() * sizeof(std::int16_t);
    if (sourceBytes == 0 || sourceBytes > static_cast<std::size_t>(std::numeric_limits<int>::max() / 16)) {
        return nullptr;
    }
    SDL_AudioCVT conversion;
    if (SDL_BuildAudioCVT(&conversion, AUDIO_S16SYS, static_cast<Uint8>(clip.ChannelCount()), clip.SampleRate(),
                          _outputFormat, static_cast<Uint8>(_outputChannels), _outputRate) < 0) {
        return nullptr;
    }
    LoadedClip loaded;
    loaded.source = source;
    loaded.converted.resize(sourceBytes * static_cast<std::size_t>(conversion.len_mult));
    std::memcpy(loaded.converted.data(), source->data(), sourceBytes);
    conversion.buf = loaded.converted.data();
    conversion.len = static_cast<int>(sourceBytes);
    if (conversion.needed != 0 && SDL_ConvertAudio(&conversion) != 0) {
        return nullptr;
    }
    loaded.converted.resize(conversion.needed != 0 ? static_cast<std::size_t>(conversion.len_cvt) : sourceBytes);
    loaded.chunk = Mix_QuickLoad_RAW(loaded.converted.data(), static_cast<Uint32>(loaded.converted.size()));
    if (loaded.chunk == nullptr) {
        return nullptr;
    }
    // Moving the vector keeps its heap block, so the chunk's pointer stays valid.
    auto [inserted, added] = _clips.emplace(source.get(), std::move(loaded));
    return inserted->second.chunk;
}

}  // namespace platform
