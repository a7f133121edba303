#pragma once

#include "platform/AnimationCurve.h"

// One step of a target's rotation programme: turn by Angle degrees (added to the current
// angle, its sign the direction) over Duration seconds, eased by the designer's curve.
struct RotateDefinition {
    float Angle = 0;
    float Duration = 1;
    platform::AnimationCurve EaseCurve = platform::AnimationCurve::Linear();
};
