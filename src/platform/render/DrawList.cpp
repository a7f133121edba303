/*
 * Collects a frame's 3D items, particles and 2D commands, and converts canvas points to the plane
 * the screen camera sees.
 */
#include "platform/render/DrawList.h"

#include <cmath>

#include "platform/render/ParticleSystem.h"
#include "platform/render/ReferenceLayout.h"

namespace platform {

float ScreenPlaneScale() {
    const Camera camera = ScreenCamera();
    // The camera stands 6 units from the plane, so half the height is 6 * tan(15°), about 1.61,
    // and one canvas unit about 0.00335.
    const float halfHeight = -camera.position.z * std::tan(glm::radians(camera.fieldOfViewDegrees) * 0.5f);
    return halfHeight * 2.0f / ReferenceLayout::ReferenceHeight;
}

glm::vec3 ScreenPlanePoint(glm::vec2 canvasPoint) {
    const Camera camera = ScreenCamera();
    const float scale = ScreenPlaneScale();
    return {camera.position.x + (canvasPoint.x - ReferenceLayout::ReferenceWidth * 0.5f) * scale,
            camera.position.y + (ReferenceLayout::ReferenceHeight * 0.5f - canvasPoint.y) * scale, 0.0f};
}

// Layers count positions in _commands, so both must be emptied together. The cameras, lights and
// backdrop stay as set.
void DrawList::Clear() {
    _items.clear();
    _particles.clear();
    _commands.clear();
    _screenLayers.clear();
}

void DrawList::AddOnScreen(const DrawItem& item) {
    // Two commands, items A and B, a third command, then item C give a layer {A, B} after 2
    // commands and {C} after 3.
    if (_screenLayers.empty() || _screenLayers.back().afterCommands != _commands.size())
        _screenLayers.push_back({_commands.size(), {}});
    _screenLayers.back().items.push_back(item);
}

void DrawList::AddParticles(const ParticleSystem& particles) {
    for (const Particle& particle : particles.Particles()) {
        glm::vec4 colour = particle.color;
        colour.w = particle.CurrentOpacity();
        _particles.push_back({particle.position, colour, particle.CurrentSize()});
    }
}

}  // namespace platform
