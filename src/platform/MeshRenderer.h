#pragma once

#include <algorithm>
#include <memory>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"

namespace platform {

// Where a mesh is drawn.
enum class MeshLayer {
    // In the world, by the scene's camera, under every widget.
    World,
    // On a screen: in the 2D pass just after the nearest widget above the object (its screen's
    // panel), on a depth buffer of its own, seen by the fixed screen camera and lit by the screen
    // light. So it stands above the panel's dimming and under the widgets drawn after the panel,
    // shows only while that widget is drawn and fades with it.
    Screen,
};

// Draws a mesh at its object's world transform. The mesh is shared: a template and all its
// clones point at the same geometry.
class MeshRenderer : public Cloneable<MeshRenderer> {
public:
    std::shared_ptr<const MeshData> mesh;
    Material material = Material::Wood;
    glm::vec4 color{1, 1, 1, 1};
    MeshLayer layer = MeshLayer::World;
};

// Scales a model copy to `length` along its longest side and centres it on its parent, so it turns about its middle.
inline void FitModelToLength(GameObject& model, float length) {
    const auto* renderer = model.GetComponent<MeshRenderer>();
    if (length <= 0 || !renderer || !renderer->mesh || renderer->mesh->positions.empty()) return;
    const Vec3 low = renderer->mesh->BoundsMin(), high = renderer->mesh->BoundsMax();
    const Vec3 extent = high - low;
    const float longest = std::max({extent.x, extent.y, extent.z});
    if (longest <= 1e-5f) return;
    const float scale = length / longest;
    model.SetLocalScale(Vec3(scale));
    model.SetLocalPosition(-(low + high) * 0.5f * scale);
}

}  // namespace platform
