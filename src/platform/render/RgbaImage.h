#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

// Eight-bit RGBA pixels, rows top to bottom, no padding between rows.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbaImage() = default;
    RgbaImage(int imageWidth, int imageHeight)
        : width(imageWidth), height(imageHeight), pixels(std::size_t(imageWidth) * std::size_t(imageHeight) * 4, 0) {}

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // The pixel at (x, y); the caller keeps (x, y) inside the image.
    glm::u8vec4 At(int x, int y) const {
        const std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void Set(int x, int y, glm::u8vec4 colour) {
        std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
        p[0] = colour.x;
        p[1] = colour.y;
        p[2] = colour.z;
        p[3] = colour.w;
    }
};

}  // namespace platform
