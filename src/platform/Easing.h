#pragma once

#include <functional>

namespace platform {

// The standard easing set. OutQuad, 1 - (1 - u)^2, is the default of every tween.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Eased progress for normalised time u in [0, 1].
float Evaluate(Ease ease, float u);

// A designer-drawn easing: normalised time to eased progress.
using EaseFunction = std::function<float(float)>;

}  // namespace platform
