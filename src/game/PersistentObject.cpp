/*
 * Keeps the first object through a per-game flag, which stays set even if that object is destroyed
 * later.
 */
#include "game/PersistentObject.h"

#include "platform/Engine.h"

void PersistentObject::Awake() {
    platform::Engine& engine = platform::Engine::Current();
    if (Own().isInitialized) {
        engine.Destroy(Owner());
        return;
    }
    Own().isInitialized = true;
    engine.DontDestroyOnLoad(Owner());
}
