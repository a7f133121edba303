/*
 * Plays a rotation programme as a chain of tweens: StartRotate resets the index and begins the
 * first step, and each step's completion advances the index and calls Rotate again. The step's
 * start and change are stored beside the tween, so together with StepElapsed they describe the
 * turn in progress.
 */
#include "playfield/TargetRotator.h"

#include "economy/DataManager.h"
#include "economy/GameMode.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

using namespace platform;

void TargetRotator::StartRotate(RotateProgramme definitions) {
    _rotator.Kill();
    // A null programme becomes an empty one, so the pointer can be dereferenced from here on and
    // the target simply stands still.
    _rotateDefinitions = definitions ? std::move(definitions) : std::make_shared<std::vector<RotateDefinition>>();
    _currentIndex = 0;
    if (!_rotateDefinitions->empty()) Rotate();
}

void TargetRotator::Rotate() {
    const RotateDefinition& step = _rotateDefinitions->at(_currentIndex);
    // Flat targets turn about the vertical axis, the others about the line of throw.
    const bool flat = CurrentMode(DataManager::GameData().ProgressData) == GameMode::Flat;
    const Vec3 from = Owner().Euler();
    const Vec3 to = from + (flat ? Vec3(0, step.Angle, 0) : Vec3(0, 0, step.Angle));
    const AnimationCurve curve = step.EaseCurve;
    _stepFrom = from;
    _stepChange = Tween::RotationChange(from, to, RotateMode::FullTurns);
    Ref<TargetRotator> self(this);
    _rotator = Tween::Rotate(Owner(), to, step.Duration, RotateMode::FullTurns)
                   .SetEase([curve](float u) { return curve.Evaluate(u); })
                   .SetLink(Owner())
                   .OnComplete([self] {
                       TargetRotator* rotator = self.Get();
                       if (!rotator) return;
                       rotator->_currentIndex += 1;
                       // Wraps to the start: three steps run as 0, 1, 2, 0.
                       if (rotator->_currentIndex >= rotator->_rotateDefinitions->size()) rotator->_currentIndex = 0;
                       rotator->Rotate();
                   });
}

double TargetRotator::StepElapsed() const {
    return Engine::HasCurrent() ? Engine::Current().Tweens().Elapsed(_rotator) : 0.0;
}
