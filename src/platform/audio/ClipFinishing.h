#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform::dsp {

// Fades both ends so that the clip starts and stops at zero, removes any offset, scales the peak
// to `peakLevel` (of full scale) and rounds to 16 bits. Without fades (a loop) the offset is removed
// as a constant, so the seam stays continuous.
AudioClip FinishClip(std::string name, int sampleRate, std::vector<float> signal, double fadeIn, double fadeOut,
                     double peakLevel);

}  // namespace platform::dsp
