/*
 * Smooths a signal by moving one stored value part of the way towards each input sample; the
 * high-pass is what that smoothing takes away.
 */
#pragma once

#include <cmath>

#include "platform/audio/SignalMath.h"

namespace platform::dsp {

// First-order low-pass, and the high-pass it leaves over.
class OnePole {
public:
    OnePole(double cutoff, double sampleRate)
        : _coefficient(static_cast<float>(1.0 - std::exp(-2.0 * Pi * cutoff / sampleRate))) {}

    float Lowpass(float input) {
        _state += _coefficient * (input - _state);
        return _state;
    }

    // Also advances the shared state, so call either this or Lowpass for a sample, not both.
    float Highpass(float input) { return input - Lowpass(input); }

private:
    float _coefficient;
    float _state = 0.0f;
};

}  // namespace platform::dsp
