#include "assets/SoundLibrary.h"

#include "assets/SoundSynth.h"

std::shared_ptr<const std::vector<platform::AudioClip>> SoundLibrary::Effects() {
    static const auto effects = std::make_shared<const std::vector<platform::AudioClip>>(SynthesizeEffects(SampleRate));
    return effects;
}

const platform::AudioClip& SoundLibrary::Music() {
    static const platform::AudioClip music = SynthesizeMusic(SampleRate);
    return music;
}
