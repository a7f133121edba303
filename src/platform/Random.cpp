/*
 * Stretches one 64-bit seed into the four-word state that NextU32 steps, and turns 32-bit draws
 * into integers or floats. The static Random calls forward to the current engine's generator, so
 * they share its sequence, and an added draw shifts the results that follow.
 */
#include "platform/Random.h"

#include "platform/Engine.h"

namespace platform {

namespace {
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Rng::Seed(std::uint64_t seed) {
    const std::uint64_t a = SplitMix(seed);
    const std::uint64_t b = SplitMix(seed);
    _state[0] = std::uint32_t(a);
    _state[1] = std::uint32_t(a >> 32);
    _state[2] = std::uint32_t(b);
    _state[3] = std::uint32_t(b >> 32);
    // From an all-zero state NextU32 would return 0 forever, since its shifts, xors and rotations
    // cannot make a set bit.
    if ((_state[0] | _state[1] | _state[2] | _state[3]) == 0) _state[0] = 1;
}

std::uint32_t Rng::NextU32() {
    const std::uint32_t result = Rotl(_state[1] * 5, 7) * 9;
    // Taken before _state[1] changes below; the order of these steps fixes the sequence a seed
    // gives.
    const std::uint32_t t = _state[1] << 9;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = Rotl(_state[3], 11);
    return result;
}

int Rng::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = std::uint64_t(std::int64_t(maxExclusive) - minInclusive);
    // Lemire's multiply-shift with rejection: unbiased for every span.
    std::uint64_t product = std::uint64_t(NextU32()) * span;
    std::uint32_t low = std::uint32_t(product);
    if (low < span) {
        // This is 2^32 mod span, which is below span, so the division can be skipped when low >=
        // span. For span 6 it is 4, and a product whose low half is 0 to 3 is drawn again.
        const std::uint32_t threshold = std::uint32_t((0x100000000ull - span) % span);
        while (low < threshold) {
            product = std::uint64_t(NextU32()) * span;
            low = std::uint32_t(product);
        }
    }
    return int(std::int64_t(minInclusive) + std::int64_t(product >> 32));
}

float Rng::Value() { return float(NextU32() >> 8) * (1.0f / 16777216.0f); }

float Rng::Range(float minInclusive, float maxInclusive) {
    // Dividing by 2^24 - 1 lets the largest draw give u = 1; Value divides by 2^24 and stays below
    // 1.
    const float u = float(NextU32() >> 8) * (1.0f / 16777215.0f);
    return minInclusive + (maxInclusive - minInclusive) * u;
}

int Random::Range(int minInclusive, int maxExclusive) {
    return Engine::Current().GetRandom().Range(minInclusive, maxExclusive);
}
float Random::Range(float minInclusive, float maxInclusive) {
    return Engine::Current().GetRandom().Range(minInclusive, maxInclusive);
}
float Random::Value() { return Engine::Current().GetRandom().Value(); }

}  // namespace platform
