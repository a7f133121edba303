#pragma once

#include <algorithm>

#include "platform/ui/Widget.h"

namespace platform {

// A bar showing a value between minValue and maxValue; the game only sets it.
class Slider : public Cloneable<Slider, Widget> {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    Color fill{0.3f, 0.8f, 0.4f, 1};
    Color track{0.15f, 0.15f, 0.2f, 0.8f};
    float Normalized() const {
        return maxValue > minValue ? std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f) : 0.0f;
    }
};

}  // namespace platform
