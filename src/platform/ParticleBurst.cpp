/*
 * Ages the burst on every update and destroys its owner at lifetime.
 */
#include "platform/ParticleBurst.h"

#include "platform/Engine.h"

namespace platform {

void ParticleBurst::Update() {
    _age += Time::DeltaTime();
    if (_age >= lifetime) Engine::Current().Destroy(Owner());
}

}  // namespace platform
