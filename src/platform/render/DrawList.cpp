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
        glm::vec4 colour = particle.Colour;
        colour.w = particle.CurrentOpacity();
        _particles.push_back({particle.Position, colour, particle.CurrentSize()});
    }
}

}  // namespace platform
