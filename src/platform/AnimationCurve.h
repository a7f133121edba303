#pragma once

#include <vector>

namespace platform {

// One key of a designer curve. Tangents are slopes (value per unit of time); an infinite tangent on either side
// of a segment makes the segment hold its left value, which is how a designer draws a step.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A designer-drawn curve of Hermite keyframes (unweighted), used as an easing: it maps normalised time to progress.
// Times before the first key and after the last are clamped to the end values. A curve with one key is constant.
// A curve with no keys is the identity (y = x, unclamped), so an unset easing behaves as a linear tween instead of
// freezing the motion.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys may come in any order; they are sorted by time (keys of equal time keep their order, giving a jump).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float x) const;
    const std::vector<Keyframe>& Keys() const { return _keys; }

    // 0 to 1 at constant speed.
    static AnimationCurve Linear();
    // 0 to 1, starting and ending at rest (zero tangents): the classic smooth step.
    static AnimationCurve EaseInOut();
    static AnimationCurve Constant(float value);

private:
    std::vector<Keyframe> _keys;
};

}  // namespace platform
