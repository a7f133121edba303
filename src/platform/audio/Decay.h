#pragma once

#include <cmath>

namespace platform::dsp {

// Exponential decay with time constant `tau`, stepped one sample at a time.
class Decay {
public:
    Decay(double tau, double sampleRate) : _factor(std::exp(-1.0 / (tau * sampleRate))) {}

    double Next() {
        const double value = _value;
        _value *= _factor;
        return value;
    }

    double Value() const { return _value; }

private:
    double _value = 1.0;
    double _factor;
};

}  // namespace platform::dsp
