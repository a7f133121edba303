#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

// A puff of particles from one point: chips, sparks, splashes.
struct ParticleEmission {
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
    int count = 12;
    // Initial speed in world units per second, each particle between half and full speed.
    float speed = 4.0f;
    // The middle of the spray; spread 0 sends all along it, 1 in every direction.
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float spread = 1.0f;
    float lifetime = 0.6f;
    // Edge length of the particle's quad in world units; it shrinks to nothing over its life.
    float size = 0.12f;
    // Acceleration along y in world units per second squared.
    float gravity = -9.81f;
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};
    float size = 0.1f;
    float age = 0.0f;
    float lifetime = 1.0f;
    float gravity = 0.0f;

    float LifeFraction() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
    // Fades out and shrinks over the particle's life.
    float CurrentSize() const { return size * (1.0f - 0.7f * LifeFraction()); }
    float CurrentOpacity() const { return color.w * (1.0f - LifeFraction()); }
};

// Simple CPU particles. The owner steps them with the frame's scaled time, so slow motion
// slows them too, and hands them to the draw list each frame.
class ParticleSystem {
public:
    explicit ParticleSystem(std::uint32_t seed = 1, std::size_t capacity = 4096);

    // Particles past the capacity are not created.
    void Emit(const ParticleEmission& burst);
    // Ages and moves every particle; those at the end of their life are removed.
    void Update(float deltaSeconds);
    void Clear();

    const std::vector<Particle>& Particles() const { return _particles; }

private:
    std::vector<Particle> _particles;
    std::size_t _capacity;
    std::mt19937 _random;
};

}  // namespace platform
