#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "platform/audio/SignalMath.h"

namespace platform::dsp {

// One cycle of a waveform made of harmonics, read with linear interpolation: much cheaper than
// std::sin per sample, which matters for the music's many overlapping voices.
class Wavetable {
public:
    static constexpr int Size = 4096;
    static constexpr int FractionBits = 20;  // 32 bits of phase less the 12 that index Size entries
    static constexpr std::uint32_t FractionMask = (1u << FractionBits) - 1u;

    // Amplitudes of harmonics 1, 2, 3, ...; the table is normalised to a peak of 1.
    Wavetable(std::initializer_list<double> harmonics) {
        double peak = 0.0;
        for (int index = 0; index < Size; ++index) {
            double value = 0.0;
            int harmonic = 1;
            for (double amplitude : harmonics) {
                value += amplitude * std::sin(2.0 * Pi * harmonic * index / Size);
                ++harmonic;
            }
            _table[index] = static_cast<float>(value);
            peak = std::max(peak, std::abs(value));
        }
        for (int index = 0; index < Size; ++index) {
            _table[index] = static_cast<float>(_table[index] / peak);
        }
        _table[Size] = _table[0];
    }

    // `phase` in cycles, 0 <= phase < 1.
    float At(double phase) const {
        const double position = phase * Size;
        const int index = static_cast<int>(position);
        const float fraction = static_cast<float>(position - index);
        return _table[index] + fraction * (_table[index + 1] - _table[index]);
    }

    // `phase` in 1/2^32 of a cycle: the top 12 bits pick the entry, the rest interpolate, and the
    // phase wraps by plain integer overflow.
    float AtFixed(std::uint32_t phase) const {
        const std::uint32_t index = phase >> FractionBits;
        const float fraction = static_cast<float>(phase & FractionMask) * (1.0f / (FractionMask + 1.0f));
        return _table[index] + fraction * (_table[index + 1] - _table[index]);
    }

private:
    std::array<float, Size + 1> _table{};
};

inline const Wavetable& SineTable() {
    static const Wavetable table{1.0};
    return table;
}

}  // namespace platform::dsp
