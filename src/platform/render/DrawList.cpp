#include "platform/render/DrawList.h"

#include "platform/render/ParticleSystem.h"

namespace platform {

void DrawList::Clear() {
    _items.clear();
    _particles.clear();
    _commands.clear();
}

void DrawList::AddParticles(const ParticleSystem& particles) {
    for (const Particle& particle : particles.Particles()) {
        glm::vec4 colour = particle.color;
        colour.w = particle.CurrentOpacity();
        _particles.push_back({particle.position, colour, particle.CurrentSize()});
    }
}

}  // namespace platform
