#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/Engine.h"

// The loading sequence of the first scene: loads the main scene in the background and
// activates it after a start-up interstitial is closed, or after a little over 5.5 seconds.
class GameLoader : public platform::Cloneable<GameLoader> {
public:
    // Seconds of scaled time waited before the first look for an interstitial, and the longest
    // wait for one after that.
    static constexpr double FirstWaitSeconds = 0.5;
    static constexpr float InterstitialWaitSeconds = 5;

    void Start() override;
    void HandleOnAdClosed();
    // The background load, for the loading bar.
    std::shared_ptr<platform::AsyncOperation> Operation() const { return _operation; }
    // How far the start-up has come, 0 to 1, for the loading bar: the background load, and while
    // the main scene is held back, the part of the longest wait that has passed. It reaches 1 as
    // the main scene comes.
    float Progress() const;

private:
    platform::Routine LoadAsync();
    std::shared_ptr<platform::AsyncOperation> _operation;
    float _passedTime = 0;
    double _startTime = 0;
};
