#include "assets/SoundLibrary.h"

#include "assets/SoundSynth.h"

std::shared_ptr<const std::vector<platform::AudioClip>> SoundLibrary::Effects() {
    static const auto effects = std::make_shared<const std::vector<platform::AudioClip>>(DeferredEffects(SampleRate));
    return effects;
}

const platform::AudioClip& SoundLibrary::Music() {
    static const platform::AudioClip music = DeferredMusic(SampleRate);
    return music;
}

void SoundLibrary::MakeAll() {
    for (const platform::AudioClip& clip : *Effects()) (void)clip.SharedSamples();
    (void)Music().SharedSamples();
}
