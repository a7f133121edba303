#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"

namespace platform {

// Draws a mesh at its object's world transform. The mesh is shared: a template and all its
// clones point at the same geometry.
class MeshRenderer : public Cloneable<MeshRenderer> {
public:
    std::shared_ptr<const MeshData> mesh;
    Material material = Material::Wood;
    glm::vec4 color{1, 1, 1, 1};
};

}  // namespace platform
