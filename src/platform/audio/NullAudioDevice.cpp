/*
 * Does nothing on each call and keeps no state, so the calls may come in any order.
 */
#include "platform/audio/NullAudioDevice.h"

namespace platform {

void NullAudioDevice::PlayMusic(const AudioClip&) {}

void NullAudioDevice::StopAll() {}

void NullAudioDevice::StartOneShot(const AudioClip&, float) {}

void NullAudioDevice::ApplyMusicVolume(float) {}

}  // namespace platform
