/*
 * Simulates short-lived particles: Emit adds a burst with random headings, speeds and lifetimes,
 * and Update ages, moves and removes them. Random draws come from one seeded generator, so the
 * same calls in the same order repeat the same spray.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace platform {

ParticleSystem::ParticleSystem(std::uint32_t seed, std::size_t capacity) : _capacity(capacity), _random(seed) {}

void ParticleSystem::Emit(const ParticleEmission& burst) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> fraction(0.5f, 1.0f);
    const glm::vec3 direction =
        glm::length(burst.direction) > 1e-6f ? glm::normalize(burst.direction) : glm::vec3(0, 1, 0);
    const float spread = std::clamp(burst.spread, 0.0f, 1.0f);
    for (int i = 0; i < burst.count && _particles.size() < _capacity; ++i) {
        glm::vec3 random;
        // Rejecting points outside the unit ball makes the headings even in all directions; a
        // cube's corners would draw more. Points near zero cannot be normalized reliably.
        do {
            random = glm::vec3(unit(_random), unit(_random), unit(_random));
        } while (glm::dot(random, random) > 1.0f || glm::dot(random, random) < 1e-4f);
        // The small push along direction prevents a zero vector when a random heading exactly
        // opposes it at spread 0.5.
        const glm::vec3 heading =
            glm::normalize(glm::mix(direction, glm::normalize(random), spread) + direction * 1e-3f);
        Particle particle;
        particle.position = burst.position;
        particle.velocity = heading * burst.speed * fraction(_random);
        particle.color = burst.color;
        particle.size = burst.size;
        particle.lifetime = std::max(burst.lifetime, 1e-3f) * fraction(_random);
        particle.gravity = burst.gravity;
        _particles.push_back(particle);
    }
}

void ParticleSystem::Update(float deltaSeconds) {
    if (deltaSeconds <= 0.0f) {
        return;
    }
    for (Particle& particle : _particles) {
        particle.age += deltaSeconds;
        // Velocity changes first, so the move below already uses this step's gravity.
        particle.velocity.y += particle.gravity * deltaSeconds;
        particle.position += particle.velocity * deltaSeconds;
    }
    std::erase_if(_particles, [](const Particle& particle) { return particle.age >= particle.lifetime; });
}

void ParticleSystem::Clear() { _particles.clear(); }

}  // namespace platform
