#pragma once

#include "platform/audio/AudioClip.h"

#include <functional>
#include <string>

namespace platform {

// The game's audio output: one-shot effects that mix, and one looping music clip.
// Called on the frame thread only.
class AudioDevice {
public:
    // Receives the name of every effect started, in call order.
    using StartListener = std::function<void(const std::string& clipName)>;

    virtual ~AudioDevice() = default;

    // Plays the clip once. Effects still playing go on and mix with it; none is ever stopped to make
    // room. The volume is clamped to 0..1; an effect at volume 0 is still started (and reported),
    // only silent.
    void PlayOneShot(const AudioClip& clip, float volume);

    // Replaces the music with this clip, looped without end at the current music volume.
    virtual void PlayMusic(const AudioClip& clip) = 0;

    // Clamped to 0..1; applies at once to music already playing.
    void SetMusicVolume(float volume);
    float MusicVolume() const { return _musicVolume; }

    // Silences every effect and the music.
    virtual void StopAll() = 0;

    // Holds every sound where it is while the game is paused (out of sight), and lets them play on from there.
    // Effects asked for meanwhile are reported but not heard: nothing of a paused game should sound.
    void SetPaused(bool paused);
    bool IsPaused() const { return _paused; }

    // Replaces the listener; an empty function removes it.
    void SetStartListener(StartListener listener) { _startListener = std::move(listener); }

    // 0..1; NaN reads as 0 so that bad settings data never turns into full volume.
    static float ClampVolume(float volume);

protected:
    // The volume is already clamped.
    virtual void StartOneShot(const AudioClip& clip, float volume) = 0;
    virtual void ApplyMusicVolume(float volume) = 0;
    // Called on a change only; a device without output has nothing to hold.
    virtual void ApplyPause(bool /*paused*/) {}

private:
    StartListener _startListener;
    float _musicVolume = 1.0f;
    bool _paused = false;
};

}  // namespace platform
