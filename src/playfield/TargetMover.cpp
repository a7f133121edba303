/*
 * Slides every listed target one SpawnStep towards smaller z, or turns a cube's body to a stored
 * face, as timed tweens. Both paths leave their last handle in _mover for ReportWhenDone, which
 * raises IsTargetChanged when that tween completes.
 */
#include "playfield/TargetMover.h"

#include "platform/Engine.h"
#include "playfield/Target.h"
#include "playfield/TargetBase.h"

using namespace platform;

void TargetMover::MoveTargets(const std::vector<Ref<Target>>& targets) {
    for (const Ref<Target>& target : targets) {
        GameObject& object = target->Owner();
        // The slides all last equally long, so the handle of the last one stands for the group.
        _mover = Tween::Move(object, object.Position() - Vec3(0, 0, SpawnStep), AnimationDuration);
    }
    ReportWhenDone();
}

void TargetMover::RotateCube(TargetBase& cubeBase, int edgeNumber) {
    const Vec3 face = _cubeRotatePoints.at(std::size_t(edgeNumber));
    _mover = Tween::LocalRotate(cubeBase.Owner(), face, AnimationDuration, RotateMode::Fast);
    ReportWhenDone();
}

void TargetMover::ReportWhenDone() {
    // Only the completion of the motion started last is reported.
    Ref<TargetMover> self(this);
    // The handle is copied so the callback can tell whether a newer motion has since replaced
    // _mover; if so, it stays silent.
    const TweenHandle mover = _mover;
    Engine::Current().Tweens().SetOnComplete(mover, [self, mover] {
        TargetMover* targetMover = self.Get();
        if (!targetMover || !(targetMover->_mover == mover)) return;
        targetMover->IsTargetChanged.Raise();
    });
}
