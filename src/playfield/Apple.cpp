#include "playfield/Apple.h"

#include "platform/Engine.h"
#include "platform/Tween.h"
#include "services/SoundManager.h"

using namespace platform;

// Looking along world +Z with world up: the apple shows the player the same side whatever its target does.
void Apple::Update() { Owner().SetRotation(Quat(1, 0, 0, 0)); }

void Apple::Sliced() {
    // Two contacts of one knife (or two knives in one frame) cut it once: one sound, one count.
    if (_isSliced) return;
    _isSliced = true;
    SoundManager::PlaySound(SoundNames::AppleHit);
    SlicedAnimation();
}

void Apple::SlicedAnimation() {
    Engine& engine = Engine::Current();
    const Vec3 position = Owner().Position();
    if (_slicedApple) {
        GameObject& cut = engine.Instantiate(*_slicedApple, position, Owner().Rotation(), nullptr);
        // The halves part along the cut and drop, turning away from each other.
        for (GameObject* half : cut.Children()) {
            const Vec3 at = half->LocalPosition();
            const float side = at.x < 0 ? -1.0f : 1.0f;
            Tween::LocalMove(*half, at + Vec3(side * 0.5f, -0.9f, 0.1f), 0.8f).SetLink(*half);
            Tween::LocalRotate(*half, {0, side * 30, -side * 70}, 0.8f).SetLink(*half);
        }
        // The cut apple outlives the apple, so its removal is bound to the copy itself.
        const Ref<GameObject> copy(cut);
        Tween::Float(cut, 0, 1, SlicedLifetime, [](float) {}).SetLink(cut).OnComplete([copy] {
            if (GameObject* object = copy.Get()) Engine::Current().Destroy(*object);
        });
    }
    if (_sliceEffect) engine.Instantiate(*_sliceEffect, position, Quat(1, 0, 0, 0), nullptr);
    IsSliced.Raise();
    engine.Destroy(Owner());
}
