#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

// Geometry in the mesh's own space. Triangles wind counter-clockwise seen from outside (the
// cross product of their edges points along the outward normal).
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    // Either empty (the draw colour alone) or one colour per position, multiplied with the draw colour.
    std::vector<glm::vec4> colors;
    std::vector<std::uint32_t> indices;

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }

    // Appends another mesh moved by transform; normals follow the rotation part. colors are
    // filled with white on whichever side has none, so mixed meshes keep their vertex colours.
    void Append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f));

    // Moves every vertex by offset.
    void Translate(const glm::vec3& offset);

    // Gives every vertex the same colour.
    void Paint(const glm::vec4& colour);

    // Minimum and maximum corner; both zero for an empty mesh.
    glm::vec3 BoundsMin() const;
    glm::vec3 BoundsMax() const;

    // Empty when the mesh is well formed, otherwise what is wrong with it (sizes that do not
    // match, an index out of range, a count of indices not a multiple of three).
    std::string Validate() const;
};

}  // namespace platform
