/*
 * Tests the models that GameModels builds, in two ways. The first folds the parts of each model
 * into a vertex count and a hash and compares them with stored numbers, which catches a change but
 * does not say whether the new shape is right. The others measure the geometry itself: volumes,
 * bounds, directions, colours and part names. Parts keep their vertices relative to their own
 * centre, so tests that compare places either add that centre back or merge the model first. The
 * tests share no state, only the small helpers at the top, and can run in any order.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/constants.hpp>

#include "assets/GameModels.h"
#include "render/MeshChecks.h"

using namespace platform;
using KnifeShape = GameModels::KnifeShape;
using KnifeStyle = GameModels::KnifeStyle;
using meshchecks::SignedVolume;

namespace {

// Folds a value into an FNV-1a hash; floats are rounded to a fine grid first so the sum
// does not hang on the last bit of a sine.
struct Fingerprint {
    // The FNV-1a starting value for 64 bits. It must be set before the first Add, since the result
    // depends on every byte folded in so far.
    std::uint64_t hash = 14695981039346656037ull;
    // Takes the value as eight bytes, lowest first, by shifting rather than by reading memory, so
    // the byte order of the machine does not matter. FNV-1a needs the xor before the multiply;
    // swapping them gives other hashes.
    void Add(std::int64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash ^= std::uint64_t(value >> (8 * i)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
    // The grid is 1e-5: 0.1234567 becomes 12345.67 and is folded in as 12346. Zero and negative
    // zero both become 0. The cast to int64_t picks the integer overload, as llround returns long
    // long, which on some platforms is a different type and would make the call ambiguous.
    void Add(float value) { Add(std::int64_t(std::llround(double(value) * 1e5))); }
    template <int N>
    void Add(const glm::vec<N, float>& v) {
        for (int i = 0; i < N; ++i) Add(v[i]);
    }
    // Each character is widened to eight bytes like any other value. An empty name adds nothing.
    void Add(const std::string& text) {
        for (char c : text) Add(std::int64_t(c));
    }
};

// The count is kept beside the hash so that a failure tells a mesh of another size from one where
// only values, names or order changed.
struct ModelPrint {
    std::size_t vertices = 0;
    std::uint64_t hash = 0;
};

// Folds the parts in the order the model lists them, and each mesh in its stored order. Reordering
// parts, vertices or indices therefore changes the hash even if the model looks the same.
ModelPrint PrintOf(const ModelData& model) {
    Fingerprint print;
    ModelPrint result;
    for (const MeshPart& part : model.parts) {
        print.Add(part.name);
        print.Add(part.center);
        print.Add(part.color);
        // The material goes in as its number, so renumbering the enum changes the hashes too.
        print.Add(std::int64_t(part.surface));
        for (const glm::vec3& p : part.mesh.positions) print.Add(p);
        for (const glm::vec3& n : part.mesh.normals) print.Add(n);
        for (const glm::vec4& c : part.mesh.colors) print.Add(c);
        for (std::uint32_t i : part.mesh.indices) print.Add(std::int64_t(i));
        result.vertices += part.mesh.VertexCount();
    }
    result.hash = print.hash;
    return result;
}

// A default style with only the shape replaced, so that differences between two knives built from
// it come from the shape alone.
KnifeStyle KnifeOf(KnifeShape shape) {
    KnifeStyle style;
    style.Shape = shape;
    return style;
}

}  // namespace

// The models the game draws, pinned: a change to any of them shows here as a new count or print.
TEST(GameModels, EachModelKeepsItsVerticesAndPositions) {
    // One row of the table. The model is held as a function, so it is built inside the loop, under
    // the trace that names it.
    struct Case {
        std::string name;
        std::function<ModelData()> build;
        std::size_t vertices;
        std::uint64_t hash;
    };
    const std::vector<Case> cases = {
        {"DiscTarget", [] { return GameModels::DiscTarget({}); }, 2880, 0xb29c3ec92c120539ull},
        {"CubeTarget", [] { return GameModels::CubeTarget(2.0f, 3, Material::Stone, glm::vec4(0.5f, 0.6f, 0.7f, 1)); },
         936, 0x7b3a058bed92aedull},
        {"Apple", [] { return GameModels::Apple(0.3f); }, 3048, 0x70f0b9f3cb8bfef2ull},
        {"AppleHalves", [] { return GameModels::AppleHalves(0.3f); }, 2352, 0x8acbaba7856a2809ull},
        {"Knife classic", [] { return GameModels::Knife(KnifeOf(KnifeShape::Classic)); }, 1404, 0x9f67a4dc4664a385ull},
        {"Knife cleaver", [] { return GameModels::Knife(KnifeOf(KnifeShape::Cleaver)); }, 1308, 0x5b4574cc528e66eaull},
        {"Knife dagger", [] { return GameModels::Knife(KnifeOf(KnifeShape::Dagger)); }, 1620, 0x6cc3cebab74cabbfull},
        {"Knife machete", [] { return GameModels::Knife(KnifeOf(KnifeShape::Machete)); }, 1380, 0xa477de7b71eac3b9ull},
        {"Knife kunai", [] { return GameModels::Knife(KnifeOf(KnifeShape::Kunai)); }, 2076, 0x7b62bc7cfc6aeb85ull},
        {"Knife sword", [] { return GameModels::Knife(KnifeOf(KnifeShape::Sword)); }, 1620, 0xc7a5fb9b18290cf3ull},
        {"GiftBox",
         [] {
             return GameModels::GiftBox({0.6f, 0.5f, 0.6f}, {1, 0, 0, 1}, {1, 1, 0, 1});
         },
         1680, 0x76d77be979be392bull},
        {"Wheel", [] { return GameModels::Wheel({}); }, 2208, 0x499257b53f7d3993ull},
        {"Cup", [] { return GameModels::Cup({}); }, 1704, 0xb5633aef3249ec5eull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelPrint print = PrintOf(c.build());
        EXPECT_EQ(print.vertices, c.vertices);
        // On a mismatch the message shows the new hash in the form the table uses, so an intended
        // change can be copied into its row.
        EXPECT_EQ(print.hash, c.hash) << "0x" << std::hex << print.hash << "ull";
    }
}

TEST(GameModels, EveryPartIsAClosedOutwardFacingSurfaceWithUnitNormals) {
    // Names each failure by model and part, such as "Cup.Base", since one mesh check serves them
    // all.
    const auto check = [](const std::string& name, const ModelData& model) {
        for (const MeshPart& part : model.parts) {
            SCOPED_TRACE(name + "." + part.name);
            meshchecks::ExpectClosedOutwardSurface(part.mesh);
        }
    };
    check("DiscTarget", GameModels::DiscTarget({}));
    check("CubeTarget", GameModels::CubeTarget(2.0f, 3, Material::Wood, glm::vec4(1.0f)));
    check("Apple", GameModels::Apple(0.3f));
    check("AppleHalves", GameModels::AppleHalves(0.3f));
    for (KnifeShape shape : {KnifeShape::Classic, KnifeShape::Cleaver, KnifeShape::Dagger, KnifeShape::Machete,
                             KnifeShape::Kunai, KnifeShape::Sword}) {
        check("Knife " + std::string(GameModels::KnifeShapeName(shape)), GameModels::Knife(KnifeOf(shape)));
    }
    check("GiftBox", GameModels::GiftBox({0.6f, 0.5f, 0.6f}, glm::vec4(1.0f), glm::vec4(1.0f)));
    check("Wheel", GameModels::Wheel({}));
    check("Cup", GameModels::Cup({}));
}

TEST(GameModels, DiscTargetPiecesTogetherMakeTheWholeDisc) {
    GameModels::DiscTargetStyle style;
    style.Radius = 1.5f;
    style.Thickness = 0.4f;
    style.PieceCount = 7;
    const ModelData model = GameModels::DiscTarget(style);
    ASSERT_EQ(model.parts.size(), 7u);
    EXPECT_NE(model.Find("Piece6"), nullptr);
    float volume = 0.0f;
    for (const MeshPart& part : model.parts) {
        // The signed volume of a closed mesh does not depend on where its origin lies, so the
        // pieces can be summed without adding their centres.
        volume += SignedVolume(part.mesh);
    }
    const float disc = glm::pi<float>() * style.Radius * style.Radius * style.Thickness;
    // The disc is pi * 1.5 * 1.5 * 0.4, about 2.827, so the pieces may miss it by about 0.028. A
    // rim of straight segments encloses slightly less than the true circle.
    EXPECT_NEAR(volume, disc, disc * 0.01f);
    const MeshData merged = model.Merged();
    EXPECT_NEAR(merged.BoundsMax().x, style.Radius, 1e-3f);
    EXPECT_NEAR(merged.BoundsMin().y, -style.Radius, 0.02f);
    // The outermost ring carries the bark colour.
    const MeshPart& piece = model.parts[0];
    bool barkOnRim = false;
    for (std::size_t i = 0; i < piece.mesh.positions.size(); ++i) {
        // Back from the piece's own space to the disc's, where the distance from the axis can be
        // compared with the radius: a rim vertex lies beyond 1.499.
        const glm::vec3 p = piece.mesh.positions[i] + piece.center;
        if (std::hypot(p.x, p.y) > style.Radius - 1e-3f && piece.mesh.colors[i] == style.RimColour) {
            barkOnRim = true;
        }
    }
    EXPECT_TRUE(barkOnRim);
}

TEST(GameModels, KnifeShapesLieAlongZWithTheTipAtTheBladeLength) {
    for (KnifeShape shape : {KnifeShape::Classic, KnifeShape::Cleaver, KnifeShape::Dagger, KnifeShape::Machete,
                             KnifeShape::Kunai, KnifeShape::Sword}) {
        SCOPED_TRACE(std::string(GameModels::KnifeShapeName(shape)));
        // Every shape's name must parse back to the same shape.
        EXPECT_EQ(GameModels::ParseKnifeShape(GameModels::KnifeShapeName(shape)), shape);
        KnifeStyle style;
        style.Shape = shape;
        style.BladeLength = 1.2f;
        style.HandleLength = 0.4f;
        const ModelData model = GameModels::Knife(style);
        const MeshPart* blade = model.Find("Blade");
        const MeshPart* handle = model.Find("Handle");
        ASSERT_NE(blade, nullptr);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(blade->surface, Material::Metal);
        EXPECT_NEAR(blade->mesh.BoundsMax().z + blade->center.z, 1.2f, 1e-4f);
        EXPECT_NEAR(blade->mesh.BoundsMin().z + blade->center.z, 0.0f, 1e-4f);
        // The handle must reach further back than its nominal length of 0.4, so the comparison is
        // strict and has no tolerance.
        EXPECT_LT(handle->mesh.BoundsMin().z + handle->center.z, -0.4f);
        // The blade is flat: wider across x than thick along y.
        const glm::vec3 extent = blade->mesh.BoundsMax() - blade->mesh.BoundsMin();
        EXPECT_GT(extent.x, 2.0f * extent.y);
    }
    EXPECT_EQ(GameModels::ParseKnifeShape("spoon"), std::nullopt);
    // Measures the blade across x at the default sizes. The part's centre would cancel out in the
    // difference, so it is not added.
    const auto width = [](KnifeShape shape) {
        KnifeStyle style;
        style.Shape = shape;
        const ModelData knife = GameModels::Knife(style);
        const MeshPart* blade = knife.Find("Blade");
        return blade->mesh.BoundsMax().x - blade->mesh.BoundsMin().x;
    };
    EXPECT_GT(width(KnifeShape::Cleaver), 1.5f * width(KnifeShape::Sword));
}

// The back length is the merged model's lowest z, read without merging: bit for bit the same float, since the
// knife's handle is fitted to it and every stored template takes its place from it.
TEST(GameModels, KnifeBackLengthIsTheMergedModelsBack) {
    for (KnifeShape shape : {KnifeShape::Classic, KnifeShape::Cleaver, KnifeShape::Dagger, KnifeShape::Machete,
                             KnifeShape::Kunai, KnifeShape::Sword}) {
        for (const float length : {0.6f, 1.0f, 1.37f}) {
            SCOPED_TRACE(std::string(GameModels::KnifeShapeName(shape)) + " " + std::to_string(length));
            KnifeStyle style = KnifeOf(shape);
            style.BladeLength = length;
            // The width varies with the length, giving 0.13, 0.15 and 0.1685, so that the exact
            // comparison below meets differently rounded sums.
            style.BladeWidth = 0.1f + 0.05f * length;
            style.HandleLength = 1;
            EXPECT_EQ(GameModels::KnifeBackLength(style), -GameModels::Knife(style).Merged().BoundsMin().z);
        }
    }
}

// The grip's material is known without building the knife (a headless scene builds none), and is what the model
// gives its grip; every other part is metal.
TEST(GameModels, KnifeGripSurfaceIsTheModelsGripMaterial) {
    for (KnifeShape shape : {KnifeShape::Classic, KnifeShape::Cleaver, KnifeShape::Dagger, KnifeShape::Machete,
                             KnifeShape::Kunai, KnifeShape::Sword}) {
        SCOPED_TRACE(std::string(GameModels::KnifeShapeName(shape)));
        // Binding the loop to the parts member of the returned model keeps the whole model alive
        // until the loop ends.
        for (const platform::MeshPart& part : GameModels::Knife(KnifeOf(shape)).parts) {
            const bool grip = part.name == "Handle" || part.name == "Wrap";
            EXPECT_EQ(part.surface, grip ? GameModels::KnifeGripSurface(shape) : platform::Material::Metal)
                << part.name;
        }
    }
}

// Whatever the knife's colours and whatever the target behind it, something of it stands out:
// a bright rim round the blade, and a grip wrapped in the opposite brightness of its handle.
TEST(GameModels, AKnifeShowsABrightEdgeAndAGripThatContrastsWithItsHandle) {
    // Perceived brightness, with weights that sum to 1, so colours from 0 to 1 give a result from
    // 0 to 1.
    const auto luma = [](const glm::vec4& c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; };
    const glm::vec4 handles[] = {
        {0.45f, 0.26f, 0.12f, 1}, {0.08f, 0.08f, 0.1f, 1}, {0.9f, 0.85f, 0.7f, 1}, {0.95f, 0.95f, 0.95f, 1}};
    for (const glm::vec4& handleColour : handles) {
        KnifeStyle style;
        style.BladeColour = {0.15f, 0.15f, 0.18f, 1};  // a dark blade
        style.HandleColour = handleColour;
        const ModelData knife = GameModels::Knife(style);
        const MeshPart* blade = knife.Find("Blade");
        const MeshPart* edge = knife.Find("Edge");
        const MeshPart* wrap = knife.Find("Wrap");
        ASSERT_NE(edge, nullptr);
        ASSERT_NE(wrap, nullptr);
        EXPECT_GT(luma(edge->color), 0.9f);
        // The rim shows beyond the blade on every side but its base at the guard.
        const glm::vec3 bladeLow = blade->mesh.BoundsMin() + blade->center,
                        bladeHigh = blade->mesh.BoundsMax() + blade->center;
        const glm::vec3 edgeLow = edge->mesh.BoundsMin() + edge->center,
                        edgeHigh = edge->mesh.BoundsMax() + edge->center;
        EXPECT_LT(edgeLow.x, bladeLow.x);
        EXPECT_GT(edgeHigh.x, bladeHigh.x);
        EXPECT_GT(edgeHigh.z, bladeHigh.z);
        EXPECT_NEAR(edgeLow.z, 0.0f, 1e-4f);
        // The brown handle has a brightness of about 0.30, so its wrap must be above 0.65; the
        // near-white one has 0.95, so its wrap must be below 0.60.
        EXPECT_GT(std::abs(luma(wrap->color) - luma(handleColour)), 0.35f)
            << "handle " << handleColour.x << ", " << handleColour.y << ", " << handleColour.z;
    }
}

TEST(GameModels, WheelSectionsFollowEachOtherFromTheStartAngle) {
    GameModels::WheelStyle style;
    style.StartDegrees = 90.0f;
    style.SectionColours = {glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1), glm::vec4(0, 0, 1, 1),
                            glm::vec4(1, 1, 0, 1), glm::vec4(1, 0, 1, 1), glm::vec4(0, 1, 1, 1)};
    const ModelData wheel = GameModels::Wheel(style);
    // Six sections and the hub.
    ASSERT_EQ(wheel.parts.size(), 7u);
    EXPECT_NE(wheel.Find("Hub"), nullptr);
    for (int i = 0; i < 6; ++i) {
        const MeshPart* section = wheel.Find("Section" + std::to_string(i));
        ASSERT_NE(section, nullptr);
        // Each of the six sections spans 60 degrees and its centre lies on its middle line:
        // section 0 at 90 + 30 = 120 degrees. Sine and cosine bring the angle into the range of
        // atan2, so section 3, at 300 degrees, is compared as -60.
        const float expected = glm::radians(90.0f + 60.0f * (float(i) + 0.5f));
        EXPECT_NEAR(std::atan2(section->center.y, section->center.x),
                    std::atan2(std::sin(expected), std::cos(expected)), 1e-4f);
        EXPECT_EQ(section->mesh.colors.front(), style.SectionColours[std::size_t(i)]);
    }
}

TEST(GameModels, CubeTargetKeepsOnlyTheVisibleBlocksInsideTheCube) {
    const ModelData three = GameModels::CubeTarget(3.0f, 3, Material::Stone, glm::vec4(1.0f));
    // Three blocks a side make 27, less the enclosed middle one.
    EXPECT_EQ(three.parts.size(), 26u);
    for (const MeshPart& block : three.parts) {
        // Blocks of edge 1 have their centres at -1, 0 or 1 on each axis, so a corner block is
        // sqrt(3) from the middle and a face block 1. Only the hidden block would be nearer than
        // 0.5.
        EXPECT_LE(glm::length(block.center), std::sqrt(3.0f) + 1e-4f);
        EXPECT_GT(glm::length(block.center), 0.5f) << "the hidden middle block is left out";
        EXPECT_EQ(block.surface, Material::Stone);
    }
    // With one block a side, the middle block is also the outer one and must stay.
    EXPECT_EQ(GameModels::CubeTarget(1.0f, 1, Material::Wood, glm::vec4(1.0f)).parts.size(), 1u);
}

TEST(GameModels, CupStandsOnTheFloorAndWidensUpwards) {
    GameModels::CupStyle style;
    style.Height = 2.0f;
    style.StaveCount = 5;
    const ModelData cup = GameModels::Cup(style);
    EXPECT_NE(cup.Find("Stave4"), nullptr);
    EXPECT_NE(cup.Find("Base"), nullptr);
    const MeshData merged = cup.Merged();
    EXPECT_NEAR(merged.BoundsMin().y, 0.0f, 1e-4f);
    EXPECT_NEAR(merged.BoundsMax().y, 2.0f, 1e-4f);
    float widthAtTop = 0.0f;
    float widthLow = 0.0f;
    for (const glm::vec3& p : merged.positions) {
        // Distance from the y axis, around which the cup stands.
        const float radius = std::hypot(p.x, p.z);
        // Compares the widest vertex at the rim with the widest near half height. If no vertex lay
        // in the top band, its width would stay 0 and the test would fail.
        if (p.y > 1.99f) {
            widthAtTop = std::max(widthAtTop, radius);
        } else if (p.y > 0.9f && p.y < 1.1f) {
            widthLow = std::max(widthLow, radius);
        }
    }
    EXPECT_GT(widthAtTop, widthLow);
}
