/*
 * Chains linear tweens: each completion starts the next while the component is active and enabled.
 */
#include "game/Rotation.h"

#include "platform/GameObject.h"

using namespace platform;

void Rotation::Rotate() {
    // The tween may complete after the component is gone, which the null test in the callback
    // catches; a captured this could not be tested.
    Ref<Rotation> self(this);
    _tween = Tween::LocalRotate(Owner(), _direction, _duration, RotateMode::FullTurns)
                 .SetEase(Ease::Linear)
                 .SetLink(Owner())
                 .OnComplete([self] {
                     if (Rotation* rotation = self.Get(); rotation && rotation->IsActiveAndEnabled())
                         rotation->Rotate();
                 });
}

void Rotation::OnDisable() {
    Owner().SetLocalEuler(_defaultRotation);
    _tween.Kill();
}

// The running tween keeps its old direction; the new one applies from the next Rotate.
void Rotation::ChangeDirection(const Vec3& direction, const Vec3& defaultRotation) {
    _direction = direction;
    _defaultRotation = defaultRotation;
}
