/*
 * Swaps a cut object for a copy whose halves drift apart, and adds an optional effect.
 */
#include "playfield/CutCopy.h"

#include "platform/Engine.h"
#include "platform/Tween.h"

using namespace platform;

void LeaveCutCopy(const GameObject& whole, const GameObject* cutTemplate, const GameObject* effect,
                  const CutSpread& spread, float lifetime) {
    Engine& engine = Engine::Current();
    const Vec3 position = whole.Position();
    if (cutTemplate) {
        // Given no parent, so destroying `whole`, as Apple does straight afterwards, leaves the
        // copy in place.
        GameObject& cut = engine.Instantiate(*cutTemplate, position, whole.Rotation(), nullptr);
        for (GameObject* half : cut.Children()) {
            const Vec3 at = half->LocalPosition();
            // With apart 0.5, a half at x -0.2 moves to -0.7 and one at 0.2 to 0.7; x 0 counts as
            // right.
            const float side = at.x < 0 ? -1.0f : 1.0f;
            Tween::LocalMove(*half, at + Vec3(side * spread.apart, -spread.drop, 0.1f), spread.seconds).SetLink(*half);
            Tween::LocalRotate(*half, {0, side * spread.turnY, -side * spread.turnZ}, spread.seconds).SetLink(*half);
        }
        // The cut copy outlives what was cut, so its removal is bound to the copy itself.
        const Ref<GameObject> copy(cut);
        // This tween changes nothing and serves as a timer for its OnComplete.
        Tween::Float(cut, 0, 1, lifetime, [](float) {}).SetLink(cut).OnComplete([copy] {
            if (GameObject* object = copy.Get()) Engine::Current().Destroy(*object);
        });
    }
    if (effect) engine.Instantiate(*effect, position, Quat(1, 0, 0, 0), nullptr);
}
