#include "playfield/Apple.h"

#include "game/SoundManager.h"
#include "platform/Engine.h"
#include "playfield/CutCopy.h"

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
    LeaveCutCopy(Owner(), _slicedApple.Get(), _sliceEffect.Get(), CutSpread{0.5f, 0.9f, 30, 70, 0.8f}, SlicedLifetime);
    IsSliced.Raise();
    Engine::Current().Destroy(Owner());
}
