#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Tween.h"

class Target;
class TargetBase;

// Moves the remaining targets of a level up after a break and turns a cube's body to its next
// face; raises IsTargetChanged when the last motion started has finished.
class TargetMover : public platform::Cloneable<TargetMover> {
public:
    static constexpr float SpawnStep = 25;
    static constexpr float AnimationDuration = 1;

    // Scene data: the body's local Euler angles that show face n (entries 1 to 5 are used).
    std::vector<platform::Vec3> _cubeRotatePoints;
    platform::Event<TargetMover> IsTargetChanged;

    void MoveTargets(const std::vector<platform::Ref<Target>>& targets);
    void RotateCube(TargetBase& cubeBase, int edgeNumber);

private:
    void ReportWhenDone();
    platform::HeldTween _mover;
};
