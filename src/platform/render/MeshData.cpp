/*
 * Edits and checks indexed triangle meshes held as parallel arrays, where entry i of positions,
 * normals and, if present, colors describes one vertex. Append adds to all of them together and
 * shifts the indices, while Paint rebuilds the colours from the current vertex count, so it
 * belongs after the geometry is complete.
 */
#include "platform/render/MeshData.h"

#include <algorithm>

namespace platform {

// other must be a different mesh, because the loop reads its size while this one grows. Index
// order is copied as it is, so a mirroring transform would turn the winding inside out.
void MeshData::Append(const MeshData& other, const glm::mat4& transform) {
    const bool keepColours = !colors.empty() || !other.colors.empty();
    // Has to happen before new positions are added, so that the white covers the old vertices
    // only.
    if (keepColours && colors.size() < positions.size()) {
        colors.resize(positions.size(), glm::vec4(1.0f));
    }
    const auto base = static_cast<std::uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of (2, 1, 1)
    // takes the direction (1, 1, 0) to (0.5, 1, 0). The transform must be invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(glm::vec3(transform * glm::vec4(other.positions[i], 1.0f)));
        const glm::vec3 normal = i < other.normals.size() ? other.normals[i] : glm::vec3(0, 0, 1);
        normals.push_back(glm::normalize(normalMatrix * normal));
        if (keepColours) {
            colors.push_back(i < other.colors.size() ? other.colors[i] : glm::vec4(1.0f));
        }
    }
    // With 24 vertices already here, the other mesh's index 2 becomes 26.
    for (std::uint32_t index : other.indices) {
        indices.push_back(base + index);
    }
}

void MeshData::Translate(const glm::vec3& offset) {
    for (glm::vec3& position : positions) {
        position += offset;
    }
}

void MeshData::Paint(const glm::vec4& colour) { colors.assign(positions.size(), colour); }

glm::vec3 MeshData::BoundsMin() const {
    if (positions.empty()) {
        return glm::vec3(0.0f);
    }
    glm::vec3 result = positions.front();
    for (const glm::vec3& position : positions) {
        result = glm::min(result, position);
    }
    return result;
}

glm::vec3 MeshData::BoundsMax() const {
    if (positions.empty()) {
        return glm::vec3(0.0f);
    }
    glm::vec3 result = positions.front();
    for (const glm::vec3& position : positions) {
        result = glm::max(result, position);
    }
    return result;
}

// Stops at the first problem found. An empty mesh passes, and coordinate values are not examined.
std::string MeshData::Validate() const {
    if (normals.size() != positions.size()) {
        return "normals (" + std::to_string(normals.size()) + ") do not match positions (" +
               std::to_string(positions.size()) + ")";
    }
    if (!colors.empty() && colors.size() != positions.size()) {
        return "colours (" + std::to_string(colors.size()) + ") do not match positions (" +
               std::to_string(positions.size()) + ")";
    }
    if (indices.size() % 3 != 0) {
        return "index count " + std::to_string(indices.size()) + " is not a multiple of three";
    }
    const auto outOfRange =
        std::find_if(indices.begin(), indices.end(), [this](std::uint32_t index) { return index >= positions.size(); });
    if (outOfRange != indices.end()) {
        return "index " + std::to_string(*outOfRange) + " is out of range";
    }
    return {};
}

}  // namespace platform
