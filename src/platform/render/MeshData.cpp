#include "platform/render/MeshData.h"

#include <algorithm>

namespace platform {

void MeshData::Append(const MeshData& other, const glm::mat4& transform) {
    const bool keepColours = !Colours.empty() || !other.Colours.empty();
    if (keepColours && Colours.size() < Positions.size()) {
        Colours.resize(Positions.size(), glm::vec4(1.0f));
    }
    const auto base = static_cast<std::uint32_t>(Positions.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (std::size_t i = 0; i < other.Positions.size(); ++i) {
        Positions.push_back(glm::vec3(transform * glm::vec4(other.Positions[i], 1.0f)));
        const glm::vec3 normal = i < other.Normals.size() ? other.Normals[i] : glm::vec3(0, 0, 1);
        Normals.push_back(glm::normalize(normalMatrix * normal));
        if (keepColours) {
            Colours.push_back(i < other.Colours.size() ? other.Colours[i] : glm::vec4(1.0f));
        }
    }
    for (std::uint32_t index : other.Indices) {
        Indices.push_back(base + index);
    }
}

void MeshData::Translate(const glm::vec3& offset) {
    for (glm::vec3& position : Positions) {
        position += offset;
    }
}

void MeshData::Paint(const glm::vec4& colour) {
    Colours.assign(Positions.size(), colour);
}

glm::vec3 MeshData::BoundsMin() const {
    if (Positions.empty()) {
        return glm::vec3(0.0f);
    }
    glm::vec3 result = Positions.front();
    for (const glm::vec3& position : Positions) {
        result = glm::min(result, position);
    }
    return result;
}

glm::vec3 MeshData::BoundsMax() const {
    if (Positions.empty()) {
        return glm::vec3(0.0f);
    }
    glm::vec3 result = Positions.front();
    for (const glm::vec3& position : Positions) {
        result = glm::max(result, position);
    }
    return result;
}

std::string MeshData::Validate() const {
    if (Normals.size() != Positions.size()) {
        return "normals (" + std::to_string(Normals.size()) + ") do not match positions (" +
               std::to_string(Positions.size()) + ")";
    }
    if (!Colours.empty() && Colours.size() != Positions.size()) {
        return "colours (" + std::to_string(Colours.size()) + ") do not match positions (" +
               std::to_string(Positions.size()) + ")";
    }
    if (Indices.size() % 3 != 0) {
        return "index count " + std::to_string(Indices.size()) + " is not a multiple of three";
    }
    const auto outOfRange = std::find_if(Indices.begin(), Indices.end(),
        [this](std::uint32_t index) { return index >= Positions.size(); });
    if (outOfRange != Indices.end()) {
        return "index " + std::to_string(*outOfRange) + " is out of range";
    }
    return {};
}

}  // namespace platform
