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
    // How far the start-up has come, 0 to 1, for the loading bar: the stages of the background
    // load done (their weights) fill the first WorkShare of it, the part of the longest wait for
    // an advertisement that has passed the rest. It never falls and is 1 once the main scene is
    // active.
    float Progress() const;
    static constexpr float WorkShare = 0.4f;

private:
    platform::Routine LoadAsync();
    std::shared_ptr<platform::AsyncOperation> _operation;
    float _passedTime = 0;
    double _startTime = 0;
};
