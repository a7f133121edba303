/*
 * Clones the given knife under the spawner and returns the new copy.
 */
#include "playfield/KnifeSpawner.h"

#include "platform/Engine.h"
#include "playfield/Knife.h"

Knife& KnifeSpawner::SpawnKnife(const Knife& knifeTemplate) {
    return platform::Engine::Current().Instantiate(knifeTemplate, &Owner(), platform::ParentMode::KeepLocal);
}
