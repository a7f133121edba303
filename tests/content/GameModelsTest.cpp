/*
 * Compares the vertex count and a hash of each generated model with recorded values. Each case
 * carries a function that builds its model; PrintOf walks the parts in order and feeds their
 * properties and mesh arrays to a Fingerprint, while adding up the vertices. The hash depends on
 * the order of the values, so changing the walk makes the recorded hashes stale even when the
 * models stay the same.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/MeshBuilder.h"

using namespace platform;

namespace {

// Folds a value into an FNV-1a hash; floats are rounded to a fine grid first so the sum
// does not hang on the last bit of a sine.
struct Fingerprint {
    std::uint64_t hash = 14695981039346656037ull;
    void Add(std::int64_t value) {
        // Shifting takes the lowest byte first on every machine, so byte order does not matter.
        // All eight bytes count: the value 1 is folded as one byte of 1 and seven of 0.
        for (int i = 0; i < 8; ++i) {
            hash ^= std::uint64_t(value >> (8 * i)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
    // The grid has 100000 steps to the unit: 0.3 and 0.300001 both become 30000, while 0.30001
    // becomes 30001.
    void Add(float value) { Add(std::int64_t(std::llround(double(value) * 1e5))); }
    template <int N>
    void Add(const glm::vec<N, float>& v) {
        for (int i = 0; i < N; ++i) Add(v[i]);
    }
    void Add(const std::string& text) {
        // The cast picks the integer overload; a plain char converts equally well to int64 or
        // float, and the call would be ambiguous.
        for (char c : text) Add(std::int64_t(c));
    }
};

struct ModelPrint {
    std::size_t vertices = 0;
    std::uint64_t hash = 0;
};

ModelPrint PrintOf(const ModelData& model) {
    Fingerprint print;
    ModelPrint result;
    for (const MeshPart& part : model.Parts) {
        print.Add(part.Name);
        print.Add(part.Centre);
        print.Add(part.Colour);
        print.Add(std::int64_t(part.Surface));
        for (const glm::vec3& p : part.Mesh.Positions) print.Add(p);
        for (const glm::vec3& n : part.Mesh.Normals) print.Add(n);
        for (const glm::vec4& c : part.Mesh.Colours) print.Add(c);
        for (std::uint32_t i : part.Mesh.Indices) print.Add(std::int64_t(i));
        result.vertices += part.Mesh.VertexCount();
    }
    result.hash = print.hash;
    return result;
}

// The other fields keep their defaults, so a changed default that reaches the mesh alters the
// prints of the knives too.
KnifeStyle KnifeOf(KnifeShape shape) {
    KnifeStyle style;
    style.Shape = shape;
    return style;
}

}  // namespace

// The models the game draws, pinned: a change to any of them shows here as a new count or print.
TEST(GameModels, EachModelKeepsItsVerticesAndPositions) {
    struct Case {
        std::string name;
        // Called inside the loop, so a model is built under the trace that names its case.
        std::function<ModelData()> build;
        std::size_t vertices;
        std::uint64_t hash;
    };
    const std::vector<Case> cases = {
        {"DiscTarget", [] { return MeshBuilder::DiscTarget({}); }, 2880, 0xb29c3ec92c120539ull},
        {"CubeTarget", [] { return MeshBuilder::CubeTarget(2.0f, 3, Material::Stone, glm::vec4(0.5f, 0.6f, 0.7f, 1)); }, 936, 0x7b3a058bed92aedull},
        {"Apple", [] { return MeshBuilder::Apple(0.3f); }, 3048, 0x70f0b9f3cb8bfef2ull},
        {"AppleHalves", [] { return MeshBuilder::AppleHalves(0.3f); }, 2352, 0x8acbaba7856a2809ull},
        {"Knife classic", [] { return MeshBuilder::Knife(KnifeOf(KnifeShape::Classic)); }, 336, 0xb853eb4bd17bafdfull},
        {"Knife cleaver", [] { return MeshBuilder::Knife(KnifeOf(KnifeShape::Cleaver)); }, 288, 0x12785f3c896503b7ull},
        {"Knife dagger", [] { return MeshBuilder::Knife(KnifeOf(KnifeShape::Dagger)); }, 792, 0x84789f519c53456bull},
        {"Knife machete", [] { return MeshBuilder::Knife(KnifeOf(KnifeShape::Machete)); }, 324, 0xab454bbef7841230ull},
        {"Knife kunai", [] { return MeshBuilder::Knife(KnifeOf(KnifeShape::Kunai)); }, 1248, 0x5e05d6d03b261474ull},
        {"Knife sword", [] { return MeshBuilder::Knife(KnifeOf(KnifeShape::Sword)); }, 792, 0x1adf6c12e504f49full},
        {"GiftBox", [] { return MeshBuilder::GiftBox({0.6f, 0.5f, 0.6f}, {1, 0, 0, 1}, {1, 1, 0, 1}); }, 1680, 0x76d77be979be392bull},
        {"Wheel", [] { return MeshBuilder::Wheel({}); }, 2208, 0x499257b53f7d3993ull},
        {"Cup", [] { return MeshBuilder::Cup({}); }, 1704, 0xb5633aef3249ec5eull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelPrint print = PrintOf(c.build());
        // Both checks let the test go on after a failure, so one run lists the new values of all
        // the changed models.
        EXPECT_EQ(print.vertices, c.vertices);
        // Printed in the form of the literals in the table, ready to be pasted there when a change
        // is intended.
        EXPECT_EQ(print.hash, c.hash) << "0x" << std::hex << print.hash << "ull";
    }
}
