#pragma once

#include <cstdint>

namespace platform::dsp {

// xorshift32. Each clip seeds its own generator, so clips do not depend on the order they are made in.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : _state(seed != 0 ? seed : 0x9E3779B9u) {}

    // Uniform in -1..1.
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(_state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

    // Uniform in 0..1.
    float NextUnit() { return 0.5f * (Next() + 1.0f); }

private:
    std::uint32_t _state;
};

}  // namespace platform::dsp
