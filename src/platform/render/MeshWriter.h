#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshData.h"

namespace platform {

// Adds triangles with their winding chosen from the normals, so a generator only has to list
// corners in cyclic order, in either direction. Degenerate triangles are dropped.
class MeshWriter {
public:
    explicit MeshWriter(MeshData& mesh) : _mesh(mesh) {}

    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 na, glm::vec3 nb, glm::vec3 nc,
                  const glm::vec4& color);
    void Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& normal,
                  const glm::vec4& color);
    // Corners in cyclic order.
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec3& na,
              const glm::vec3& nb, const glm::vec3& nc, const glm::vec3& nd, const glm::vec4& color);
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec3& normal,
              const glm::vec4& color);

private:
    MeshData& _mesh;
};

using SurfaceFunction = std::function<glm::vec3(float u, float v)>;

// A grid over u, v in [0, 1]. Normals come from the surface's derivatives and are turned to
// agree with outward(u, v), which also stands in where the derivatives vanish (poles).
void AddSurface(MeshData& mesh, const SurfaceFunction& surface, const SurfaceFunction& outward, int uSteps, int vSteps,
                const glm::vec4& color);

// A copy of the mesh moved by transform.
MeshData Transformed(const MeshData& mesh, const glm::mat4& transform);

// A part whose center is the middle of its bounds, the mesh moved to be relative to it.
MeshPart MakeCenteredPart(std::string name, MeshData mesh, Material surface, const glm::vec4& color);

// The colour's rgb scaled by factor, alpha kept.
glm::vec4 Shade(const glm::vec4& color, float factor);

}  // namespace platform
