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

private:
    void Rotate();

    platform::TweenHandle _rotator;
    RotateProgramme _rotateDefinitions = std::make_shared<std::vector<RotateDefinition>>();
    std::size_t _currentIndex = 0;
};
