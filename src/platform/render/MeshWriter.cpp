/*
 * Turns corners and normals into triangles, and provides small helpers for shaping meshes and
 * parts. Quads and surface grids all end in the first Triangle overload, which drops slivers,
 * fixes the winding and appends unshared vertices with a colour each. A mesh written to must
 * therefore already have one colour per vertex, or be empty, for its arrays to stay matched.
 */
#include "platform/render/MeshWriter.h"

#include <algorithm>
#include <utility>

namespace platform {

void MeshWriter::Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 na, glm::vec3 nb, glm::vec3 nc,
                          const glm::vec4& color) {
    // The cross product's length is twice the area, so the limit of 1e-14 on its square drops
    // triangles with an area below about 5e-8.
    const glm::vec3 face = glm::cross(b - a, c - a);
    if (glm::dot(face, face) < 1e-14f) {
        return;  // Degenerate: a pie slice's centre, a pole.
    }
    // Corners (0,0,0), (0,1,0), (1,0,0) with +z normals give a face direction of -z, so b and c
    // trade places. Their normals must move with them.
    if (glm::dot(face, na + nb + nc) < 0.0f) {
        std::swap(b, c);
        std::swap(nb, nc);
    }
    const auto base = static_cast<std::uint32_t>(_mesh.positions.size());
    for (const auto& [position, normal] : {std::pair{a, na}, std::pair{b, nb}, std::pair{c, nc}}) {
        _mesh.positions.push_back(position);
        _mesh.normals.push_back(glm::normalize(normal));
        _mesh.colors.push_back(color);
    }
    _mesh.indices.insert(_mesh.indices.end(), {base, base + 1, base + 2});
}

void MeshWriter::Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& normal,
                          const glm::vec4& color) {
    Triangle(a, b, c, normal, normal, normal, color);
}

void MeshWriter::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                      const glm::vec3& na, const glm::vec3& nb, const glm::vec3& nc, const glm::vec3& nd,
                      const glm::vec4& color) {
    // Both halves share the diagonal from a to c. Each is tested on its own, so a quad with two
    // equal neighbouring corners still yields one triangle.
    Triangle(a, b, c, na, nb, nc, color);
    Triangle(a, c, d, na, nc, nd, color);
}

void MeshWriter::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                      const glm::vec3& normal, const glm::vec4& color) {
    Quad(a, b, c, d, normal, normal, normal, normal, color);
}

void AddSurface(MeshData& mesh, const SurfaceFunction& surface, const SurfaceFunction& outward, int uSteps, int vSteps,
                const glm::vec4& colour) {
    MeshWriter writer(mesh);
    const auto normalAt = [&](float u, float v) {
        constexpr float e = 1e-3f;
        // Clamping keeps the samples within [0, 1]: at u = 0 the difference spans 0 to 0.001
        // instead of 0.002. Only its direction matters, as the result is normalized.
        const glm::vec3 du = surface(std::min(u + e, 1.0f), v) - surface(std::max(u - e, 0.0f), v);
        const glm::vec3 dv = surface(u, std::min(v + e, 1.0f)) - surface(u, std::max(v - e, 0.0f));
        glm::vec3 normal = glm::cross(du, dv);
        const glm::vec3 reference = outward(u, v);
        // outward must not be zero here, since it is all that is left to normalize.
        if (glm::dot(normal, normal) < 1e-12f) {
            return glm::normalize(reference);
        }
        normal = glm::normalize(normal);
        return glm::dot(normal, reference) < 0.0f ? -normal : normal;
    };
    for (int i = 0; i < uSteps; ++i) {
        const float u0 = float(i) / float(uSteps);
        // Computed just like the next row's u0, so neighbouring cells meet without gaps.
        const float u1 = float(i + 1) / float(uSteps);
        for (int j = 0; j < vSteps; ++j) {
            const float v0 = float(j) / float(vSteps);
            const float v1 = float(j + 1) / float(vSteps);
            writer.Quad(surface(u0, v0), surface(u1, v0), surface(u1, v1), surface(u0, v1), normalAt(u0, v0),
                        normalAt(u1, v0), normalAt(u1, v1), normalAt(u0, v1), colour);
        }
    }
}

MeshData Transformed(const MeshData& mesh, const glm::mat4& transform) {
    MeshData result;
    result.Append(mesh, transform);
    return result;
}

MeshPart MakeCenteredPart(std::string name, MeshData mesh, Material surface, const glm::vec4& color) {
    MeshPart part;
    part.name = std::move(name);
    // Bounds from (1, 0, 0) to (3, 2, 0) give the center (2, 1, 0). It must be taken before the
    // mesh is shifted and moved from.
    part.center = (mesh.BoundsMin() + mesh.BoundsMax()) * 0.5f;
    mesh.Translate(-part.center);
    part.mesh = std::move(mesh);
    part.surface = surface;
    part.color = color;
    return part;
}

glm::vec4 Shade(const glm::vec4& color, float factor) { return glm::vec4(glm::vec3(color) * factor, color.w); }

}  // namespace platform
