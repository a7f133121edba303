#pragma once

#include <optional>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/audio/AudioClip.h"

namespace platform {

// An audio player on a scene object, over the installed audio device: one-shot effects at the player's volume,
// and, for a player whose clip loops, the music. Without an installed device it stays silent.
class AudioSource : public Cloneable<AudioSource> {
public:
    // What Play starts. A looping clip becomes the music, replacing whatever music plays (the device has one music
    // voice); a clip that does not loop plays once, like PlayOneShot.
    std::optional<AudioClip> clip;
    bool loop = false;
    bool playOnEnable = false;

    void OnEnable() override;

    float Volume() const { return _volume; }
    // Clamped to 0..1 (NaN reads as 0). Applies to effects started from now on, and at once to the music if this
    // player is the one playing it.
    void SetVolume(float volume);

    // Starts the clip once at the current volume, mixed with whatever plays; nothing is stopped for it. Started
    // also at volume 0, only silent.
    void PlayOneShot(const AudioClip& oneShot) const;
    void Play();
    // Whether this player started the music now playing. Music goes on after its player is gone, until the next
    // player with looping music replaces it.
    bool IsPlayingMusic() const { return MusicPlayer().Get() == this; }

private:
    float _volume = 1.0f;
    // The running game's player of the music now playing.
    struct Music {
        Ref<AudioSource> player;
    };
    static Ref<AudioSource>& MusicPlayer() { return GameContext::Current().Get<Music>().player; }
};

}  // namespace platform
