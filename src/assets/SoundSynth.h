#pragma once

#include "platform/audio/AudioClip.h"

#include <vector>

// The game's sounds are made at start-up rather than shipped as files. Output is mono, peaks at
// -3 dBFS, and is the same on every run and machine for a given sample rate.

inline constexpr int SoundSynthMinSampleRate = 16000;
inline constexpr int SoundSynthMaxSampleRate = 192000;
inline constexpr const char* MusicClipName = "Music";

// The SoundNamesCount effects in SoundNames order, each named after its member. Throws std::invalid_argument for
// a sample rate outside SoundSynthMinSampleRate..SoundSynthMaxSampleRate.
std::vector<platform::AudioClip> SynthesizeEffects(int sampleRate);

// About 19 s of music whose end runs straight into its start, for looping. Same errors as above.
platform::AudioClip SynthesizeMusic(int sampleRate);

// The same clips with their samples made the first time a device plays them or their length is asked for (see
// AudioClip::Deferred): the same samples, at no cost to a run that plays no sound. Same errors as above, at once.
std::vector<platform::AudioClip> DeferredEffects(int sampleRate);
platform::AudioClip DeferredMusic(int sampleRate);
