#pragma once

#include <memory>

#include "platform/Engine.h"

// The two steps of reloading the main scene: start loading it in the background with its
// activation held back, then release it.
class AsyncLoader {
public:
    static constexpr int MainScene = 1;
    static void PrepareScene();
    // Releases the load prepared last; without one there is nothing to release.
    static void LoadScene();

private:
    struct State {
        std::shared_ptr<platform::AsyncOperation> operation;
    };
    static State& Own() { return platform::GameContext::Current().Get<State>(); }
};
