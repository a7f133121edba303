#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshBuilder.h"

using namespace platform;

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
        {"Ring slice", MeshBuilder::Sector({0.5f, 1.0f, 30.0f, 250.0f, 0.3f, 1.0f, {}}).Mesh},
        {"Cone slice", MeshBuilder::Sector({0.4f, 0.5f, 0.0f, 60.0f, 1.0f, 1.8f, {}}).Mesh},
    };
    const auto addModel = [&meshes](const std::string& name, const ModelData& model) {
        for (const MeshPart& part : model.Parts) {
            meshes.push_back({name + "." + part.Name, part.Mesh});
        }
    };
    addModel("DiscTarget", MeshBuilder::DiscTarget({}));
    addModel("CubeTarget", MeshBuilder::CubeTarget(2.0f, 3, Material::Wood, glm::vec4(1.0f)));
    addModel("Apple", MeshBuilder::Apple(0.3f));
    addModel("AppleHalves", MeshBuilder::AppleHalves(0.3f));
    for (KnifeShape shape : {KnifeShape::Classic, KnifeShape::Cleaver, KnifeShape::Dagger, KnifeShape::Machete,
                             KnifeShape::Kunai, KnifeShape::Sword}) {
        KnifeStyle style;
        style.Shape = shape;
        addModel("Knife " + std::string(KnifeShapeName(shape)), MeshBuilder::Knife(style));
    }
    addModel("GiftBox", MeshBuilder::GiftBox({0.6f, 0.5f, 0.6f}, glm::vec4(1.0f), glm::vec4(1.0f)));
    addModel("Wheel", MeshBuilder::Wheel({}));
    addModel("Cup", MeshBuilder::Cup({}));
    return meshes;
}

using PointKey = std::tuple<long, long, long>;

PointKey KeyOf(const glm::vec3& p) {
    constexpr float grid = 1e4f;
    return {std::lround(p.x * grid), std::lround(p.y * grid), std::lround(p.z * grid)};
}

float SignedVolume(const MeshData& mesh) {
    float volume = 0.0f;
    for (std::size_t i = 0; i < mesh.Indices.size(); i += 3) {
        const glm::vec3& a = mesh.Positions[mesh.Indices[i]];
        const glm::vec3& b = mesh.Positions[mesh.Indices[i + 1]];
        const glm::vec3& c = mesh.Positions[mesh.Indices[i + 2]];
        volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
    }
    return volume;
}

// Every directed edge must be met by exactly one edge running the other way: the surface is
// closed and its triangles agree on which side is outside.
std::string FirstUnmatchedEdge(const MeshData& mesh) {
    std::map<std::pair<PointKey, PointKey>, int> edges;
    for (std::size_t i = 0; i < mesh.Indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            const PointKey from = KeyOf(mesh.Positions[mesh.Indices[i + k]]);
            const PointKey to = KeyOf(mesh.Positions[mesh.Indices[i + (k + 1) % 3]]);
            edges[{from, to}] += 1;
        }
    }
    for (const auto& [edge, count] : edges) {
        const auto reverse = edges.find({edge.second, edge.first});
        if (reverse == edges.end() || reverse->second != count) {
            const auto [x, y, z] = edge.first;
            return "edge from (" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ") x1e-4 has no partner";
        }
    }
    return {};
}

glm::vec3 FaceNormal(const MeshData& mesh, std::size_t firstIndex) {
    const glm::vec3& a = mesh.Positions[mesh.Indices[firstIndex]];
    const glm::vec3& b = mesh.Positions[mesh.Indices[firstIndex + 1]];
    const glm::vec3& c = mesh.Positions[mesh.Indices[firstIndex + 2]];
    return glm::cross(b - a, c - a);
}

}  // namespace

TEST(MeshBuilder, EveryMeshIsAClosedOutwardFacingSurfaceWithUnitNormals) {
    for (const NamedMesh& named : EveryGeneratedMesh()) {
        SCOPED_TRACE(named.Name);
        const MeshData& mesh = named.Mesh;
        EXPECT_EQ(mesh.Validate(), "");
        ASSERT_GT(mesh.TriangleCount(), 0u);
        EXPECT_EQ(mesh.Colours.size(), mesh.Positions.size());
        for (const glm::vec3& normal : mesh.Normals) {
            ASSERT_NEAR(glm::length(normal), 1.0f, 1e-4f);
        }
        EXPECT_EQ(FirstUnmatchedEdge(mesh), "");
        EXPECT_GT(SignedVolume(mesh), 0.0f) << "triangles wind inwards";
        // The vertex normals (used for lighting) lean the same way as the face they belong to.
        for (std::size_t i = 0; i < mesh.Indices.size(); i += 3) {
            const glm::vec3 face = FaceNormal(mesh, i);
            const glm::vec3 shading = mesh.Normals[mesh.Indices[i]] + mesh.Normals[mesh.Indices[i + 1]] + mesh.Normals[mesh.Indices[i + 2]];
            ASSERT_GT(glm::dot(face, shading), 0.0f) << "triangle " << i / 3;
        }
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
        SCOPED_TRACE(c.Shape.StartDegrees);
        const MeshPart part = MeshBuilder::Sector(c.Shape);
        const float middle = glm::radians((c.Shape.StartDegrees + c.Shape.EndDegrees) * 0.5f);
        EXPECT_NEAR(std::atan2(part.Centre.y, part.Centre.x), std::atan2(std::sin(middle), std::cos(middle)), 1e-4f);
        for (const glm::vec3& local : part.Mesh.Positions) {
            const glm::vec3 p = local + part.Centre;
            const float radius = std::hypot(p.x, p.y);
            EXPECT_LE(radius, c.Shape.OuterRadius + 1e-4f);
            EXPECT_GE(radius, c.Shape.InnerRadius - 1e-4f);
            EXPECT_LE(std::abs(p.z), c.Shape.Thickness * 0.5f + 1e-5f);
            if (radius > 1e-4f) {
                float angle = glm::degrees(std::atan2(p.y, p.x));
                while (angle < c.Shape.StartDegrees - 1e-2f) {
                    angle += 360.0f;
                }
                EXPECT_LE(angle, c.Shape.EndDegrees + 1e-2f);
            }
        }
    }
}

TEST(MeshBuilder, DiscTargetPiecesTogetherMakeTheWholeDisc) {
    DiscTargetStyle style;
    style.Radius = 1.5f;
    style.Thickness = 0.4f;
    style.PieceCount = 7;
    const ModelData model = MeshBuilder::DiscTarget(style);
    ASSERT_EQ(model.Parts.size(), 7u);
    EXPECT_NE(model.Find("Piece6"), nullptr);
    float volume = 0.0f;
    for (const MeshPart& part : model.Parts) {
        volume += SignedVolume(part.Mesh);
    }
    const float disc = glm::pi<float>() * style.Radius * style.Radius * style.Thickness;
    EXPECT_NEAR(volume, disc, disc * 0.01f);
    const MeshData merged = model.Merged();
    EXPECT_NEAR(merged.BoundsMax().x, style.Radius, 1e-3f);
    EXPECT_NEAR(merged.BoundsMin().y, -style.Radius, 0.02f);
    // The outermost ring carries the bark colour.
    const MeshPart& piece = model.Parts[0];
    bool barkOnRim = false;
    for (std::size_t i = 0; i < piece.Mesh.Positions.size(); ++i) {
        const glm::vec3 p = piece.Mesh.Positions[i] + piece.Centre;
        if (std::hypot(p.x, p.y) > style.Radius - 1e-3f && piece.Mesh.Colours[i] == style.RimColour) {
            barkOnRim = true;
        }
    }
    EXPECT_TRUE(barkOnRim);
}

TEST(MeshBuilder, KnifeShapesLieAlongZWithTheTipAtTheBladeLength) {
    for (KnifeShape shape : {KnifeShape::Classic, KnifeShape::Cleaver, KnifeShape::Dagger, KnifeShape::Machete,
                             KnifeShape::Kunai, KnifeShape::Sword}) {
        SCOPED_TRACE(std::string(KnifeShapeName(shape)));
        EXPECT_EQ(ParseKnifeShape(KnifeShapeName(shape)), shape);
        KnifeStyle style;
        style.Shape = shape;
        style.BladeLength = 1.2f;
        style.HandleLength = 0.4f;
        const ModelData model = MeshBuilder::Knife(style);
        const MeshPart* blade = model.Find("Blade");
        const MeshPart* handle = model.Find("Handle");
        ASSERT_NE(blade, nullptr);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(blade->Surface, Material::Metal);
        EXPECT_NEAR(blade->Mesh.BoundsMax().z + blade->Centre.z, 1.2f, 1e-4f);
        EXPECT_NEAR(blade->Mesh.BoundsMin().z + blade->Centre.z, 0.0f, 1e-4f);
        EXPECT_LT(handle->Mesh.BoundsMin().z + handle->Centre.z, -0.4f);
        // The blade is flat: wider across x than thick along y.
        const glm::vec3 extent = blade->Mesh.BoundsMax() - blade->Mesh.BoundsMin();
        EXPECT_GT(extent.x, 2.0f * extent.y);
    }
    EXPECT_EQ(ParseKnifeShape("spoon"), std::nullopt);
    const auto width = [](KnifeShape shape) {
        KnifeStyle style;
        style.Shape = shape;
        const ModelData knife = MeshBuilder::Knife(style);
        const MeshPart* blade = knife.Find("Blade");
        return blade->Mesh.BoundsMax().x - blade->Mesh.BoundsMin().x;
    };
    EXPECT_GT(width(KnifeShape::Cleaver), 1.5f * width(KnifeShape::Sword));
}

TEST(MeshBuilder, WheelSectionsFollowEachOtherFromTheStartAngle) {
    WheelStyle style;
    style.StartDegrees = 90.0f;
    style.SectionColours = {glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1), glm::vec4(0, 0, 1, 1), glm::vec4(1, 1, 0, 1),
                            glm::vec4(1, 0, 1, 1), glm::vec4(0, 1, 1, 1)};
    const ModelData wheel = MeshBuilder::Wheel(style);
    ASSERT_EQ(wheel.Parts.size(), 7u);
    EXPECT_NE(wheel.Find("Hub"), nullptr);
    for (int i = 0; i < 6; ++i) {
        const MeshPart* section = wheel.Find("Section" + std::to_string(i));
        ASSERT_NE(section, nullptr);
        const float expected = glm::radians(90.0f + 60.0f * (float(i) + 0.5f));
        EXPECT_NEAR(std::atan2(section->Centre.y, section->Centre.x), std::atan2(std::sin(expected), std::cos(expected)), 1e-4f);
        EXPECT_EQ(section->Mesh.Colours.front(), style.SectionColours[std::size_t(i)]);
    }
}

TEST(MeshBuilder, CubeTargetKeepsOnlyTheVisibleBlocksInsideTheCube) {
    const ModelData three = MeshBuilder::CubeTarget(3.0f, 3, Material::Stone, glm::vec4(1.0f));
    EXPECT_EQ(three.Parts.size(), 26u);
    for (const MeshPart& block : three.Parts) {
        EXPECT_LE(glm::length(block.Centre), std::sqrt(3.0f) + 1e-4f);
        EXPECT_GT(glm::length(block.Centre), 0.5f) << "the hidden middle block is left out";
        EXPECT_EQ(block.Surface, Material::Stone);
    }
    EXPECT_EQ(MeshBuilder::CubeTarget(1.0f, 1, Material::Wood, glm::vec4(1.0f)).Parts.size(), 1u);
}

TEST(MeshBuilder, CupStandsOnTheFloorAndWidensUpwards) {
    CupStyle style;
    style.Height = 2.0f;
    style.StaveCount = 5;
    const ModelData cup = MeshBuilder::Cup(style);
    EXPECT_NE(cup.Find("Stave4"), nullptr);
    EXPECT_NE(cup.Find("Base"), nullptr);
    const MeshData merged = cup.Merged();
    EXPECT_NEAR(merged.BoundsMin().y, 0.0f, 1e-4f);
    EXPECT_NEAR(merged.BoundsMax().y, 2.0f, 1e-4f);
    float widthAtTop = 0.0f;
    float widthLow = 0.0f;
    for (const glm::vec3& p : merged.Positions) {
        const float radius = std::hypot(p.x, p.z);
        if (p.y > 1.99f) {
            widthAtTop = std::max(widthAtTop, radius);
        } else if (p.y > 0.9f && p.y < 1.1f) {
            widthLow = std::max(widthLow, radius);
        }
    }
    EXPECT_GT(widthAtTop, widthLow);
}

TEST(MeshData, ValidateNamesWhatIsWrong) {
    const MeshData good = MeshBuilder::Box(glm::vec3(1.0f));
    struct Case {
        const char* Fault;
        std::function<void(MeshData&)> Break;
        const char* Expected;
    };
    const Case cases[] = {
        {"missing normal", [](MeshData& m) { m.Normals.pop_back(); }, "normals"},
        {"colour count", [](MeshData& m) { m.Colours.push_back(glm::vec4(1.0f)); }, "colours"},
        {"index out of range", [](MeshData& m) { m.Indices[4] = 999; }, "index 999 is out of range"},
        {"partial triangle", [](MeshData& m) { m.Indices.push_back(0); }, "multiple of three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fault);
        MeshData broken = good;
        c.Break(broken);
        EXPECT_NE(broken.Validate().find(c.Expected), std::string::npos) << broken.Validate();
    }
}

TEST(MeshData, AppendOffsetsIndicesAndKeepsColours) {
    MeshData uncoloured;
    uncoloured.Positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    uncoloured.Normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    uncoloured.Indices = {0, 1, 2};
    MeshData coloured = uncoloured;
    coloured.Paint({1, 0, 0, 1});

    MeshData merged = uncoloured;
    merged.Append(coloured, glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)));
    EXPECT_EQ(merged.Validate(), "");
    EXPECT_EQ(merged.Indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(merged.Positions[4], glm::vec3(6, 0, 0));
    EXPECT_EQ(merged.Colours[0], glm::vec4(1.0f));
    EXPECT_EQ(merged.Colours[3], glm::vec4(1, 0, 0, 1));
}
