#pragma once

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
    // Makes the samples of every clip now, for a run that will play them.
    static void MakeAll();
};
