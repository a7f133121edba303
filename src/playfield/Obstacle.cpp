/*
 * Holds at most one obstacle knife per slot: Initialize destroys the knife placed before, clones
 * the template at the slot's position, and hands the slot's object to the clone to set it up as an
 * obstacle.
 */
#include "playfield/Obstacle.h"

#include "platform/Engine.h"
#include "playfield/Knife.h"

using namespace platform;

void Obstacle::Initialize(const Knife& obstacleTemplate) {
    Engine& engine = Engine::Current();
    if (_obstacle) engine.Destroy(_obstacle->Owner());
    Knife& knife = engine.Instantiate(obstacleTemplate, Owner().Position(), Quat(1, 0, 0, 0), nullptr);
    _obstacle = Ref<Knife>(knife);
    knife.MakeDefaultObstacle(Owner());
}

void Obstacle::RemapReferences(const ReferenceMap& map) { map.Remap(_obstacle); }
