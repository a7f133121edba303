/*
 * Copies the template apple as a child of the spawner's own object.
 */
#include "playfield/AppleSpawner.h"

#include "platform/Engine.h"
#include "playfield/Apple.h"

Apple* AppleSpawner::SpawnApple() {
    const Apple* original = _template.Get();
    if (!original) return nullptr;
    return &platform::Engine::Current().Instantiate(*original, &Owner(), platform::ParentMode::KeepLocal);
}
