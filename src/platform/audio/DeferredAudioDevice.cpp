/*
 * Queues music and effects until Open creates the real device and replays them there, then passes
 * later ones straight to it.
 */
#include "platform/audio/DeferredAudioDevice.h"

#include "platform/audio/NullAudioDevice.h"

#include <utility>

namespace platform {

DeferredAudioDevice::DeferredAudioDevice(std::function<std::unique_ptr<AudioDevice>()> open) : _open(std::move(open)) {}

void DeferredAudioDevice::Open() {
    if (_device) return;
    if (_open) _device = _open();
    _open = nullptr;
    // An empty function or a null result falls back to silence, so _device is set and a second
    // Open returns early.
    if (!_device) _device = std::make_unique<NullAudioDevice>();
    // In the order the game asked: the volume and the pause first, so that the music starts as it would have.
    _device->SetMusicVolume(MusicVolume());
    _device->SetPaused(IsPaused());
    if (_music) _device->PlayMusic(*_music);
    _music.reset();
    for (const Effect& effect : _effects) _device->PlayOneShot(effect.clip, effect.volume);
    _effects.clear();
}

void DeferredAudioDevice::PlayMusic(const AudioClip& clip) {
    if (_device) {
        _device->PlayMusic(clip);
        return;
    }
    _music = clip;
}

void DeferredAudioDevice::StopAll() {
    if (_device) {
        _device->StopAll();
        return;
    }
    _music.reset();
    _effects.clear();
}

void DeferredAudioDevice::StartOneShot(const AudioClip& clip, float volume) {
    if (_device) {
        _device->PlayOneShot(clip, volume);
        return;
    }
    // With 32 effects waiting, a 33rd pushes out the first, so the queue never exceeds 32.
    if (_effects.size() == WaitingEffects) _effects.erase(_effects.begin());
    _effects.push_back({clip, volume});
}

void DeferredAudioDevice::ApplyMusicVolume(float volume) {
    // Nothing to store before Open: the base class has already kept the volume, and Open reads it
    // back.
    if (_device) _device->SetMusicVolume(volume);
}

void DeferredAudioDevice::ApplyPause(bool paused) {
    if (_device) _device->SetPaused(paused);
}

}  // namespace platform
