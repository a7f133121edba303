#pragma once

// Checks on generated meshes shared by the engine's and the game's mesh tests.

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/render/MeshData.h"

namespace meshchecks {

using platform::MeshData;

using PointKey = std::tuple<long, long, long>;

inline PointKey KeyOf(const glm::vec3& p) {
    constexpr float grid = 1e4f;
    return {std::lround(p.x * grid), std::lround(p.y * grid), std::lround(p.z * grid)};
}

inline float SignedVolume(const MeshData& mesh) {
    float volume = 0.0f;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const glm::vec3& a = mesh.positions[mesh.indices[i]];
        const glm::vec3& b = mesh.positions[mesh.indices[i + 1]];
        const glm::vec3& c = mesh.positions[mesh.indices[i + 2]];
        volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
    }
    return volume;
}

// Every directed edge must be met by exactly one edge running the other way: the surface is
// closed and its triangles agree on which side is outside.
inline std::string FirstUnmatchedEdge(const MeshData& mesh) {
    std::map<std::pair<PointKey, PointKey>, int> edges;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            const PointKey from = KeyOf(mesh.positions[mesh.indices[i + k]]);
            const PointKey to = KeyOf(mesh.positions[mesh.indices[i + (k + 1) % 3]]);
            edges[{from, to}] += 1;
        }
    }
    for (const auto& [edge, count] : edges) {
        const auto reverse = edges.find({edge.second, edge.first});
        if (reverse == edges.end() || reverse->second != count) {
            const auto [x, y, z] = edge.first;
            return "edge from (" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) +
                   ") x1e-4 has no partner";
        }
    }
    return {};
}

inline glm::vec3 FaceNormal(const MeshData& mesh, std::size_t firstIndex) {
    const glm::vec3& a = mesh.positions[mesh.indices[firstIndex]];
    const glm::vec3& b = mesh.positions[mesh.indices[firstIndex + 1]];
    const glm::vec3& c = mesh.positions[mesh.indices[firstIndex + 2]];
    return glm::cross(b - a, c - a);
}

// Closed, outward-facing, unit normals that lean the same way as their faces.
inline void ExpectClosedOutwardSurface(const MeshData& mesh) {
    EXPECT_EQ(mesh.Validate(), "");
    ASSERT_GT(mesh.TriangleCount(), 0u);
    EXPECT_EQ(mesh.colors.size(), mesh.positions.size());
    for (const glm::vec3& normal : mesh.normals) {
        ASSERT_NEAR(glm::length(normal), 1.0f, 1e-4f);
    }
    EXPECT_EQ(FirstUnmatchedEdge(mesh), "");
    EXPECT_GT(SignedVolume(mesh), 0.0f) << "triangles wind inwards";
    // The vertex normals (used for lighting) lean the same way as the face they belong to.
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const glm::vec3 face = FaceNormal(mesh, i);
        const glm::vec3 shading =
            mesh.normals[mesh.indices[i]] + mesh.normals[mesh.indices[i + 1]] + mesh.normals[mesh.indices[i + 2]];
        ASSERT_GT(glm::dot(face, shading), 0.0f) << "triangle " << i / 3;
    }
}

}  // namespace meshchecks
