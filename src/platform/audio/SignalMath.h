#pragma once

#include <cmath>
#include <cstddef>

namespace platform::dsp {

inline constexpr double Pi = 3.14159265358979323846;

// Hertz of a MIDI note number; 69 is A4 at 440 Hz.
inline double MidiToHertz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// 0 at t = 0 rising smoothly to 1 at t = length.
inline double Rise(double t, double length) {
    if (t <= 0.0) {
        return 0.0;
    }
    if (t >= length) {
        return 1.0;
    }
    const double x = t / length;
    return x * x * (3.0 - 2.0 * x);
}

// Samples in `seconds`, rounded to the nearest.
inline std::size_t SampleCount(double seconds, int sampleRate) {
    return static_cast<std::size_t>(std::lround(seconds * sampleRate));
}

}  // namespace platform::dsp
