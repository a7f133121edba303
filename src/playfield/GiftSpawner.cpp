/*
 * Puts a gift box on a target by cloning; callers must be ready for null.
 */
#include "playfield/GiftSpawner.h"

#include "platform/Engine.h"
#include "playfield/Gift.h"

Gift* GiftSpawner::SpawnGift() {
    const Gift* original = _template.Get();
    if (!original) return nullptr;
    return &platform::Engine::Current().Instantiate(*original, &Owner(), platform::ParentMode::KeepLocal);
}
