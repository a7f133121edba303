#pragma once

#include "platform/Component.h"

// Keeps its object alive across scene loads. Only the first object ever to carry it survives:
// every later one destroys itself when created.
class PersistentObject : public platform::Cloneable<PersistentObject> {
public:
    void Awake() override;
    // Back to the state of a fresh application, for tests.
    static void Reset() { _isInitialized = false; }

private:
    static inline bool _isInitialized = false;
};
