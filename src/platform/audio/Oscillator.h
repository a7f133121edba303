#pragma once

#include <cmath>

#include "platform/audio/Wavetable.h"

namespace platform::dsp {

// Reads a wavetable at a changing frequency, one sample at a time.
class Oscillator {
public:
    explicit Oscillator(double startPhase = 0.0) : _phase(startPhase - std::floor(startPhase)) {}

    // Frequencies stay below the sample rate, so one subtraction keeps the phase in 0..1.
    float Next(const Wavetable& table, double hertz, double sampleRate) {
        const float value = table.At(_phase);
        _phase += hertz / sampleRate;
        if (_phase >= 1.0) {
            _phase -= 1.0;
        }
        return value;
    }

private:
    double _phase;
};

}  // namespace platform::dsp
