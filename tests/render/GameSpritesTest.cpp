/*
 * Guards the painted pictures against accidental change by boiling each one's pixels down to a
 * 64-bit number and comparing it with a stored one. Sprites are looked up by name, so a picture's
 * place in the atlas does not matter.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/SpriteRasterizer.h"
#include "scenes/GameSprites.h"

using namespace platform;

namespace {

// FNV-1a over the bytes, row by row and channel by channel, so moved pixels change the result as
// well as recoloured ones. Width and height are not mixed in; the caller keeps them fixed.
std::uint64_t PrintOf(const RgbaImage& image) {
    std::uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const glm::u8vec4 p = image.At(x, y);
            for (int k = 0; k < 4; ++k) {
                hash ^= p[k];
                hash *= 1099511628211ull;
            }
        }
    }
    return hash;
}

}  // namespace

// Every picture by name, pinned at the atlas's cell size: moving where a picture is painted must
// not change a pixel of it.
TEST(GameSprites, EveryPictureKeepsItsPixels) {
    struct Case {
        std::string name;
        std::uint64_t print;
    };
    const std::vector<Case> cases = {
        {"circle", 0x3171a79d2342395ull},     {"rounded-square", 0xa3efabe9f4030fc5ull},
        {"coin", 0x4b5e0cbeaad5ab35ull},      {"apple", 0x38a4c00f8ade7aa8ull},
        {"gear", 0xeb03243ee5c69375ull},      {"star", 0xe538c48d40ea8dd5ull},
        {"lock", 0xc4083f7913039b3dull},      {"arrow", 0x86685fe179c89465ull},
        {"play", 0x63fb304ce8d8a5ull},        {"music", 0x659b7bc0df8153e9ull},
        {"sound", 0xd5da30d5eb6a35e5ull},     {"mute", 0xe2e8a04cb14733fdull},
        {"close", 0xbd26fc3f4436e065ull},     {"check", 0xa32365b79e4a5ae1ull},
        {"gift", 0x354b65bf21edbec5ull},      {"knife", 0x1aedc7692d8a4695ull},
        {"clock", 0xa8a5500bb862096dull},     {"hourglass", 0x40076975b2cdabc5ull},
        {"skip", 0x511dd536b3f93d2dull},      {"sound-off", 0x533a3872c7c30f49ull},
        {"music-off", 0xe32bb7ac2ed8a9e5ull}, {"knife-icon", 0x625b4470429262d3ull},
    };
    // Must come before the lookups, so that the names the game adds can be found.
    scenes::RegisterGameSprites();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sprite = ParseSprite(c.name);
        // Stops the test here, since an empty optional must not be dereferenced below.
        ASSERT_TRUE(sprite.has_value());
        const std::uint64_t print = PrintOf(SpriteRasterizer::Rasterize(*sprite, 128));
        // A mismatch prints the new number in the form the table uses.
        EXPECT_EQ(print, c.print) << "0x" << std::hex << print << "ull";
    }
}
