#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/Engine.h"

// The loading sequence of the first scene: loads the main scene in the background and
// activates it after a start-up interstitial is closed, or after a little over 5.5 seconds.
class GameLoader : public platform::Cloneable<GameLoader> {
public:
    void Start() override;
    void HandleOnAdClosed();
    // The background load, for the loading bar.
    std::shared_ptr<platform::AsyncOperation> Operation() const { return _operation; }

private:
    platform::Routine LoadAsync();
    std::shared_ptr<platform::AsyncOperation> _operation;
    float _passedTime = 0;
};
