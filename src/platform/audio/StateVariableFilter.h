/*
 * Splits a signal into low, band and high parts at once, using two state values carried from
 * sample to sample. Tune must run before Process is useful: with the initial zero coefficients,
 * low and band stay 0 and high is the input. Tune leaves the state alone, so the cutoff can move
 * mid-signal without a restart.
 */
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/audio/SignalMath.h"

namespace platform::dsp {

// Topology-preserving state-variable filter: stays stable while its cutoff sweeps.
class StateVariableFilter {
public:
    struct Output {
        float low;
        float band;
        float high;
    };

    void Tune(double cutoff, double resonance, double sampleRate) {
        // The tangent grows without bound at half the sample rate, so the cutoff stops short of
        // it: at 44100 Hz the limit is 19845 Hz.
        const double limited = std::min(cutoff, 0.45 * sampleRate);
        const double g = std::tan(Pi * limited / sampleRate);
        // Damping is the inverse of resonance, so `resonance` must not be zero.
        _k = 1.0 / resonance;
        _a1 = 1.0 / (1.0 + g * (g + _k));
        _a2 = g * _a1;
        _a3 = g * _a2;
    }

    Output Process(float input) {
        const double v3 = input - _ic2;
        const double v1 = _a1 * _ic1 + _a2 * v3;
        const double v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
        _ic1 = 2.0 * v1 - _ic1;
        _ic2 = 2.0 * v2 - _ic2;
        return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(input - _k * v1 - v2)};
    }

private:
    double _k = 1.0;
    double _a1 = 0.0;
    double _a2 = 0.0;
    double _a3 = 0.0;
    double _ic1 = 0.0;
    double _ic2 = 0.0;
};

}  // namespace platform::dsp
