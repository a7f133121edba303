/*
 * Checks the mesh generators, the merging and validation of mesh data, and the text names of
 * materials, all without opening a window. Generated shapes go through the surface check in
 * MeshChecks.h, and slices are also measured point by point against the shape they were asked for.
 * Validation is tested by breaking a good box in one way at a time. No test shares state with
 * another.
 */
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshBuilder.h"
#include "render/MeshChecks.h"

using namespace platform;
using meshchecks::SignedVolume;

namespace {

struct NamedMesh {
    std::string Name;
    MeshData Mesh;
};

std::vector<NamedMesh> EveryGeneratedMesh() {
    std::vector<NamedMesh> meshes = {
        {"Box", MeshBuilder::Box({1.0f, 2.0f, 0.5f})},
        {"Cylinder", MeshBuilder::Cylinder(0.5f, 1.0f, 12)},
        {"Sphere", MeshBuilder::Sphere(0.7f)},
        {"Torus", MeshBuilder::Torus(1.0f, 0.2f)},
        {"Ring slice", MeshBuilder::Sector({0.5f, 1.0f, 30.0f, 250.0f, 0.3f, 1.0f, {}}).mesh},
        {"Cone slice", MeshBuilder::Sector({0.4f, 0.5f, 0.0f, 60.0f, 1.0f, 1.8f, {}}).mesh},
    };
    return meshes;
}

}  // namespace

// An ASSERT that fails inside the helper returns from the helper alone, so the loop still goes on
// to the next mesh; the trace tells which one failed.
TEST(MeshBuilder, EveryMeshIsAClosedOutwardFacingSurfaceWithUnitNormals) {
    for (const NamedMesh& named : EveryGeneratedMesh()) {
        SCOPED_TRACE(named.Name);
        meshchecks::ExpectClosedOutwardSurface(named.Mesh);
    }
}

TEST(MeshBuilder, SectorStaysWithinItsAnglesAndRadiiAndCentresOnItsMiddle) {
    struct Case {
        SectorShape Shape;
    };
    const Case cases[] = {
        {{0.0f, 1.5f, 0.0f, 45.0f, 0.4f, 1.0f, {}}},
        {{0.5f, 1.0f, 100.0f, 170.0f, 0.2f, 1.0f, {}}},
        {{0.0f, 2.0f, 270.0f, 360.0f, 0.1f, 1.0f, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shape.startDegrees);
        const MeshPart part = MeshBuilder::Sector(c.Shape);
        const float middle = glm::radians((c.Shape.startDegrees + c.Shape.endDegrees) * 0.5f);
        // Going through sine and cosine folds the expected angle into atan2's range: for 270 to
        // 360 degrees the middle is 315, which both sides give as -45 degrees in radians.
        EXPECT_NEAR(std::atan2(part.center.y, part.center.x), std::atan2(std::sin(middle), std::cos(middle)), 1e-4f);
        for (const glm::vec3& local : part.mesh.positions) {
            // Mesh positions are relative to the part's centre; adding it back allows radii and
            // angles to be measured from the origin.
            const glm::vec3 p = local + part.center;
            const float radius = std::hypot(p.x, p.y);
            EXPECT_LE(radius, c.Shape.outerRadius + 1e-4f);
            EXPECT_GE(radius, c.Shape.innerRadius - 1e-4f);
            EXPECT_LE(std::abs(p.z), c.Shape.thickness * 0.5f + 1e-5f);
            // On the axis, which a slice with inner radius 0 reaches, a point has no meaningful
            // angle.
            if (radius > 1e-4f) {
                float angle = glm::degrees(std::atan2(p.y, p.x));
                // atan2 gives -180 to 180, so a point at 300 degrees arrives as -60 and is raised
                // by a turn. A stray below the start is raised too and then fails the upper limit:
                // 20 in a slice from 100 to 170 becomes 380.
                while (angle < c.Shape.startDegrees - 1e-2f) {
                    angle += 360.0f;
                }
                EXPECT_LE(angle, c.Shape.endDegrees + 1e-2f);
            }
        }
    }
}

TEST(MeshData, ValidateNamesWhatIsWrong) {
    const MeshData good = MeshBuilder::Box(glm::vec3(1.0f));
    struct Case {
        const char* Fault;
        std::function<void(MeshData&)> Break;
        const char* Expected;
    };
    const Case cases[] = {
        {"missing normal", [](MeshData& m) { m.normals.pop_back(); }, "normals"},
        {"colour count", [](MeshData& m) { m.colors.push_back(glm::vec4(1.0f)); }, "colours"},
        {"index out of range", [](MeshData& m) { m.indices[4] = 999; }, "index 999 is out of range"},
        {"partial triangle", [](MeshData& m) { m.indices.push_back(0); }, "multiple of three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fault);
        // Each case breaks a fresh copy, so faults do not add up.
        MeshData broken = good;
        c.Break(broken);
        EXPECT_NE(broken.Validate().find(c.Expected), std::string::npos) << broken.Validate();
    }
}

TEST(MeshData, AppendOffsetsIndicesAndKeepsColours) {
    MeshData uncoloured;
    uncoloured.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    uncoloured.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    uncoloured.indices = {0, 1, 2};
    MeshData coloured = uncoloured;
    coloured.Paint({1, 0, 0, 1});

    MeshData merged = uncoloured;
    // The first mesh has no colours, so merging must fill in white for its three vertices, or the
    // colour count would not match the positions.
    merged.Append(coloured, glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)));
    EXPECT_EQ(merged.Validate(), "");
    EXPECT_EQ(merged.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    // Vertex 4 is the second triangle's (1, 0, 0), moved by 5 along x.
    EXPECT_EQ(merged.positions[4], glm::vec3(6, 0, 0));
    EXPECT_EQ(merged.colors[0], glm::vec4(1.0f));
    EXPECT_EQ(merged.colors[3], glm::vec4(1, 0, 0, 1));
}

TEST(Material, NamesReadBackAndTheOlderFruitNameReadsAsGlossy) {
    for (int i = 0; i < MaterialCount; ++i) {
        const auto material = static_cast<Material>(i);
        EXPECT_EQ(ParseMaterial(MaterialName(material)), material) << MaterialName(material);
    }
    // Matching is exact: the capital in "Glossy" is enough to get no value.
    const std::pair<std::string_view, std::optional<Material>> cases[] = {
        {"glossy", Material::Glossy}, {"fruit", Material::Glossy}, {"wood", Material::Wood},
        {"Glossy", std::nullopt},     {"", std::nullopt},          {"plastic", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(ParseMaterial(name), expected) << name;
    }
    EXPECT_EQ(MaterialName(Material::Glossy), "glossy");
}
