#include "game/PersistentObject.h"

#include "platform/Engine.h"

void PersistentObject::Awake() {
    platform::Engine& engine = platform::Engine::Current();
    if (_isInitialized) {
        engine.Destroy(Owner());
        return;
    }
    _isInitialized = true;
    engine.DontDestroyOnLoad(Owner());
}
