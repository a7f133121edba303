#include "platform/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace platform {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& left, const Keyframe& right) { return left.time < right.time; });
}

float AnimationCurve::Evaluate(float x) const {
    if (_keys.empty()) {
        return x;
    }
    // NaN compares false everywhere; treat it as the start rather than reading garbage.
    if (std::isnan(x) || x <= _keys.front().time) {
        return _keys.front().value;
    }
    if (x >= _keys.back().time) {
        return _keys.back().value;
    }
    // The last key at or before x; the next one is strictly later, so the segment has a positive width.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), x,
                                 [](float time, const Keyframe& key) { return time < key.time; });
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) {
        return k0.value;
    }
    const float dx = k1.time - k0.time;
    const float u = (x - k0.time) / dx;
    const float m0 = k0.outTangent * dx;
    const float m1 = k1.inTangent * dx;
    const float u2 = u * u;
    const float u3 = u2 * u;
    return (2.0f * u3 - 3.0f * u2 + 1.0f) * k0.value + (u3 - 2.0f * u2 + u) * m0 + (-2.0f * u3 + 3.0f * u2) * k1.value +
           (u3 - u2) * m1;
}

AnimationCurve AnimationCurve::Linear() { return AnimationCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}); }

AnimationCurve AnimationCurve::EaseInOut() {
    return AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float value) { return AnimationCurve({{0.0f, value, 0.0f, 0.0f}}); }

}  // namespace platform
