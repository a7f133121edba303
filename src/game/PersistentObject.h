#pragma once

#include "platform/Component.h"

// Keeps its object alive across scene loads. Only the first object ever to carry it survives:
// every later one destroys itself when created.
class PersistentObject : public platform::Cloneable<PersistentObject> {
public:
    void Awake() override;

private:
    struct State {
        bool isInitialized = false;
    };
    static State& Own() { return platform::GameContext::Current().Get<State>(); }
};
