#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

// The synthesised sounds, made once per process and shared from then on, so a scene that is built again does not
// synthesise them again. Each clip's samples are made when a device first plays it: a headless run makes none.
class SoundLibrary {
public:
    static constexpr int SampleRate = 44100;

    // The effects in SoundNames order.
    static std::shared_ptr<const std::vector<platform::AudioClip>> Effects();
    static const platform::AudioClip& Music();
    // Every clip, the effects in SoundNames order and then the music.
    static std::size_t ClipCount();
    // Makes the samples of clip `index` of ClipCount now, for a run that will play them; an index past the end
    // makes nothing. Safe on any thread: a clip is made once, and a device that plays it meanwhile waits for it.
    static void Make(std::size_t index);
};
