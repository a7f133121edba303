/*
 * Keeps one effects list and one music clip per process, each set up on first call with its
 * samples still unmade.
 */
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

std::size_t SoundLibrary::ClipCount() { return Effects()->size() + 1; }

void SoundLibrary::Make(std::size_t index) {
    const std::vector<platform::AudioClip>& effects = *Effects();
    // The music's index equals the effect count: with 15 effects, 0 to 14 make an effect, 15 the
    // music, 16 nothing.
    if (index < effects.size())
        (void)effects[index].SharedSamples();
    else if (index == effects.size())
        (void)Music().SharedSamples();
}
