#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/RgbaImage.h"

namespace platform {

// Writes RGBA8 images as PNG files. The image data is stored uncompressed (deflate "stored"
// blocks), which every reader accepts; screenshots are written rarely, so size does not matter.
class Png {
public:
    static std::vector<std::uint8_t> Encode(const RgbaImage& image);

    // Writes the file, replacing any file of that name. On failure returns false, sets error
    // and leaves no partial file behind. An empty image is refused.
    static bool Write(const std::filesystem::path& path, const RgbaImage& image, std::string& error);

    static std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
    static std::uint32_t Adler32(const std::uint8_t* data, std::size_t size, std::uint32_t adler = 1);
};

}  // namespace platform
