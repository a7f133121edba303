/*
 * Maps normalised time to eased progress for every value of Ease. Evaluate settles both ends
 * first, then picks one closed-form curve; it keeps no state, so equal inputs give equal results.
 * Most in-out curves switch formula at u = 0.5, and the three bounce forms share one helper that
 * is mirrored or halved. The back and elastic curves leave the range 0 to 1 on the way, so callers
 * must not assume a bounded result.
 */
#include "platform/Easing.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {
constexpr float Pi = std::numbers::pi_v<float>;

// Four arcs of the same parabola, each shifted to its own low point. Since n equals d * d, the
// first arc reaches 1 exactly at u = 1 / d, and the later arcs start and end at 1, so the pieces
// join without a jump.
float OutBounce(float u) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (u < 1 / d) return n * u * u;
    if (u < 2 / d) {
        // For u = 0.5 the shift leaves -0.125 / d, whose scaled square is 0.015625, giving
        // 0.765625.
        u -= 1.5f / d;
        return n * u * u + 0.75f;
    }
    if (u < 2.5f / d) {
        u -= 2.25f / d;
        return n * u * u + 0.9375f;
    }
    u -= 2.625f / d;
    return n * u * u + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float u) {
    // Outside times are clamped. The ends need exact answers because some formulas miss them:
    // InExpo at 0 would give 2^-10, about 0.001.
    if (u <= 0) return 0;
    if (u >= 1) return 1;
    constexpr float back = 1.70158f;
    // InOutBack draws each half at half height; the larger factor, about 2.595, keeps its
    // overshoot near the 0.1 of InBack.
    constexpr float backInOut = back * 1.525f;
    // One oscillation takes 0.3 of u here, and 0.225 in the in-out form, where u is scaled by 20.
    constexpr float elastic = (2 * Pi) / 3;
    constexpr float elasticInOut = (2 * Pi) / 4.5f;
    switch (ease) {
        case Ease::Linear: return u;
        case Ease::InSine: return 1 - std::cos(u * Pi / 2);
        case Ease::OutSine: return std::sin(u * Pi / 2);
        case Ease::InOutSine: return -(std::cos(Pi * u) - 1) / 2;
        case Ease::InQuad: return u * u;
        case Ease::OutQuad: return 1 - (1 - u) * (1 - u);
        // Both halves give 0.5 at the middle; u = 0.75 gives 1 - 0.25 / 2 = 0.875.
        case Ease::InOutQuad: return u < 0.5f ? 2 * u * u : 1 - std::pow(-2 * u + 2, 2.0f) / 2;
        case Ease::InCubic: return u * u * u;
        case Ease::OutCubic: return 1 - std::pow(1 - u, 3.0f);
        case Ease::InOutCubic: return u < 0.5f ? 4 * u * u * u : 1 - std::pow(-2 * u + 2, 3.0f) / 2;
        case Ease::InQuart: return u * u * u * u;
        case Ease::OutQuart: return 1 - std::pow(1 - u, 4.0f);
        case Ease::InOutQuart: return u < 0.5f ? 8 * u * u * u * u : 1 - std::pow(-2 * u + 2, 4.0f) / 2;
        case Ease::InQuint: return u * u * u * u * u;
        case Ease::OutQuint: return 1 - std::pow(1 - u, 5.0f);
        case Ease::InOutQuint: return u < 0.5f ? 16 * std::pow(u, 5.0f) : 1 - std::pow(-2 * u + 2, 5.0f) / 2;
        case Ease::InExpo: return std::pow(2.0f, 10 * u - 10);
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * u);
        case Ease::InOutExpo:
            return u < 0.5f ? std::pow(2.0f, 20 * u - 10) / 2 : (2 - std::pow(2.0f, -20 * u + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - u * u);
        case Ease::OutCirc: return std::sqrt(1 - (u - 1) * (u - 1));
        case Ease::InOutCirc:
            return u < 0.5f ? (1 - std::sqrt(1 - 4 * u * u)) / 2 : (std::sqrt(1 - std::pow(-2 * u + 2, 2.0f)) + 1) / 2;
        case Ease::InElastic: return -std::pow(2.0f, 10 * u - 10) * std::sin((u * 10 - 10.75f) * elastic);
        case Ease::OutElastic: return std::pow(2.0f, -10 * u) * std::sin((u * 10 - 0.75f) * elastic) + 1;
        case Ease::InOutElastic:
            return u < 0.5f ? -(std::pow(2.0f, 20 * u - 10) * std::sin((20 * u - 11.125f) * elasticInOut)) / 2
                            : std::pow(2.0f, -20 * u + 10) * std::sin((20 * u - 11.125f) * elasticInOut) / 2 + 1;
        case Ease::InBack: return (back + 1) * u * u * u - back * u * u;
        case Ease::OutBack: return 1 + (back + 1) * std::pow(u - 1, 3.0f) + back * std::pow(u - 1, 2.0f);
        case Ease::InOutBack:
            return u < 0.5f ? (std::pow(2 * u, 2.0f) * ((backInOut + 1) * 2 * u - backInOut)) / 2
                            : (std::pow(2 * u - 2, 2.0f) * ((backInOut + 1) * (u * 2 - 2) + backInOut) + 2) / 2;
        case Ease::InBounce: return 1 - OutBounce(1 - u);
        case Ease::OutBounce: return OutBounce(u);
        // Each half is a full bounce at half size: u = 0.25 gives (1 - OutBounce(0.5)) / 2, about
        // 0.117.
        case Ease::InOutBounce: return u < 0.5f ? (1 - OutBounce(1 - 2 * u)) / 2 : (1 + OutBounce(2 * u - 1)) / 2;
    }
    // Reached only by a value that is not a listed enumerator, which then moves linearly.
    return u;
}

}  // namespace platform
