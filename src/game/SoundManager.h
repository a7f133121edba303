#pragma once

#include <memory>
#include <vector>

#include "assets/SoundNames.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

// Makes the effect player, the music player and the effect clips reachable from anywhere, and plays an effect by
// its name. What it publishes is replaced by each SoundManager created, so the last one made wins.
class SoundManager : public platform::Cloneable<SoundManager> {
public:
    // Set in the scene. The clip list holds one clip per SoundNames member, at the member's value.
    platform::Ref<platform::AudioSource> _soundPlayer;
    platform::Ref<platform::AudioSource> _musicPlayer;
    std::shared_ptr<const std::vector<platform::AudioClip>> _audioClips;

    void Awake() override;

    static platform::Ref<platform::AudioSource> SoundPlayer() { return Own().soundP; }
    static platform::Ref<platform::AudioSource> MusicPlayer() { return Own().musicP; }

    // Plays the member's clip once on the effect player at its volume, mixed with effects still playing, and
    // writes a "sound" trace record. Throws std::out_of_range when the member has no clip in the list, or there is
    // no list or no effect player; nothing is played then.
    static void PlaySound(SoundNames soundName);

private:
    struct State {
        std::shared_ptr<const std::vector<platform::AudioClip>> aClips;
        platform::Ref<platform::AudioSource> soundP;
        platform::Ref<platform::AudioSource> musicP;
    };
    static State& Own() { return platform::GameContext::Current().Get<State>(); }
};
