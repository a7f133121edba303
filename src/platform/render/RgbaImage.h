#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

// Eight-bit RGBA pixels, rows top to bottom, no padding between rows.
struct RgbaImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;

    RgbaImage() = default;
    RgbaImage(int width, int height) : Width(width), Height(height), Pixels(std::size_t(width) * height * 4, 0) {}

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    // The pixel at (x, y); the caller keeps (x, y) inside the image.
    glm::u8vec4 At(int x, int y) const {
        const std::uint8_t* p = &Pixels[(std::size_t(y) * Width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void Set(int x, int y, glm::u8vec4 colour) {
        std::uint8_t* p = &Pixels[(std::size_t(y) * Width + x) * 4];
        p[0] = colour.x;
        p[1] = colour.y;
        p[2] = colour.z;
        p[3] = colour.w;
    }
};

}  // namespace platform
