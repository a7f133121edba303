#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"

// An apple on a target. A knife passing through cuts it: the cut apple and a splash take its place and the apple
// is gone. It always faces the player, however its target turns.
class Apple : public platform::Cloneable<Apple> {
public:
    // Set in the scene: the cut apple shown in its place, and the cut effect.
    platform::Ref<platform::GameObject> _slicedApple;
    platform::Ref<platform::GameObject> _sliceEffect;

    // Raised once, when the apple has been cut.
    platform::Event<Apple> IsSliced;

    // How long the cut apple stays, in seconds of game time.
    static constexpr float SlicedLifetime = 2;

    void Update() override;

    // Called by a knife entering the apple; an apple is cut once.
    void Sliced();
    bool IsCut() const { return _isSliced; }
    // Carried off by the debris of its broken target: it is no longer one of the level's apples, so a cut counts
    // for no one who listened to it while it stood on the target.
    void LeaveTheLevel() { IsSliced.Clear(); }

private:
    void SlicedAnimation();

    bool _isSliced = false;
};
