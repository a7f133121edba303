#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/render/MeshData.h"

namespace platform {

// One separately movable part of a model. Its mesh is relative to center, so a scene object
// placed at center (in the model's space) with this mesh rebuilds the whole model, and the
// piece spins about its own middle once it flies off.
struct MeshPart {
    std::string name;
    MeshData mesh;
    glm::vec3 center{0.0f};
    Material surface = Material::Wood;
    glm::vec4 color{1.0f};
};

struct ModelData {
    std::vector<MeshPart> parts;

    // First part with that name, or null.
    const MeshPart* Find(std::string_view name) const;
    // Every part at its center in one mesh, the part colours baked into the vertex colours.
    MeshData Merged() const;
};

// A slice of a ring about the z axis: angles in degrees from +x towards +y, thickness along z
// centred on z = 0. An inner radius of 0 gives a pie slice. BackScale scales both radii at the
// back face (z = +thickness/2), which turns the ring into part of a cone.
struct SectorShape {
    float innerRadius = 0.0f;
    float outerRadius = 1.0f;
    float startDegrees = 0.0f;
    float endDegrees = 90.0f;
    float thickness = 0.2f;
    float backScale = 1.0f;
    // Colours of the front and back faces in bands from the inner to the outer radius; empty
    // paints the faces white. The rim takes the last band's colour.
    std::vector<glm::vec4> bandColors;
};

// Procedural meshes, all centred on their origin unless said otherwise. Segment counts are
// clamped to sensible minimums, lengths to small positive values, so no input gives a broken mesh.
class MeshBuilder {
public:
    static MeshData Box(const glm::vec3& size);
    // Axis along z.
    static MeshData Cylinder(float radius, float height, int segments = 32);
    // Poles on the y axis.
    static MeshData Sphere(float radius, int rings = 16, int segments = 24);
    // A ring about the z axis, in its xy plane.
    static MeshData Torus(float majorRadius, float minorRadius, int segments = 24, int sides = 10);
    static MeshPart Sector(const SectorShape& shape);
};

}  // namespace platform
