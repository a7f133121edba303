#pragma once

#include "platform/Component.h"
#include "platform/Tween.h"
#include "playfield/TargetConfig.h"

// Runs a target's rotation programme step after step in an endless loop. Each step starts from
// the angles the target has then, so the programme accumulates.
class TargetRotator : public platform::Cloneable<TargetRotator> {
public:
    void StartRotate(RotateProgramme definitions);
    std::size_t CurrentIndex() const { return _currentIndex; }
    // Read-only view of the turn in progress, for what predicts the target's angle ahead.
    const RotateProgramme& Programme() const { return _rotateDefinitions; }
    // The Euler angles the current step started from and the change it adds over its duration.
    const platform::Vec3& StepFrom() const { return _stepFrom; }
    const platform::Vec3& StepChange() const { return _stepChange; }
    // Seconds of the current step already run; 0 when the target stands still.
    double StepElapsed() const;
    bool IsTurning() const { return _rotator.IsActive(); }

private:
    void Rotate();

    platform::HeldTween _rotator;
    RotateProgramme _rotateDefinitions = std::make_shared<std::vector<RotateDefinition>>();
    std::size_t _currentIndex = 0;
    platform::Vec3 _stepFrom{0};
    platform::Vec3 _stepChange{0};
};
