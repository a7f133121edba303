#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Tween.h"

// Turns its object without end: tween after tween towards `_direction`, taken literally (a
// whole turn on one axis keeps it turning); snaps back to `_defaultRotation` when disabled.
class Rotation : public platform::Cloneable<Rotation> {
public:
    float _duration = 1;
    platform::Vec3 _direction{0, 0, 360};
    platform::Vec3 _defaultRotation{0, 0, 0};

    void OnEnable() override { Rotate(); }
    void OnDisable() override;
    void ChangeDirection(const platform::Vec3& direction, const platform::Vec3& defaultRotation);

private:
    void Rotate();
    platform::HeldTween _tween;
};
