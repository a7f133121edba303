/*
 * Checks the PNG encoder by taking its output apart again: the file is split into chunks, the
 * stored blocks of the image data are joined, and the resulting rows are compared with the source
 * pixels. Chunk and stream checksums are recomputed with the encoder's own functions, which a
 * separate test holds to fixed values. The writing test uses a temporary folder named after the
 * process id.
 */
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/Png.h"

using namespace platform;

namespace {

std::uint32_t BigEndian(const std::uint8_t* p) {
    // Widening before the shift keeps a first byte of 0x80 or more out of an int's sign bit.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

struct Chunk {
    std::string Type;
    std::vector<std::uint8_t> Data;
    std::uint32_t StoredCrc = 0;
};

std::vector<Chunk> ReadChunks(const std::vector<std::uint8_t>& file) {
    std::vector<Chunk> chunks;
    // The chunks start after the 8-byte signature.
    std::size_t at = 8;
    // Length, type and CRC take four bytes each, so 12 bytes is the smallest chunk, one without
    // data such as IEND.
    while (at + 12 <= file.size()) {
        const std::uint32_t length = BigEndian(&file[at]);
        Chunk chunk;
        chunk.Type.assign(reinterpret_cast<const char*>(&file[at + 4]), 4);
        chunk.Data.assign(file.begin() + std::ptrdiff_t(at + 8), file.begin() + std::ptrdiff_t(at + 8 + length));
        chunk.StoredCrc = BigEndian(&file[at + 8 + length]);
        chunks.push_back(chunk);
        // An IHDR with 13 bytes of data moves the position from 8 to 33.
        at += 12 + length;
    }
    return chunks;
}

// Undoes zlib stored blocks, the only kind the writer makes; fails the test on anything else.
std::vector<std::uint8_t> Unstore(const std::vector<std::uint8_t>& zlib) {
    std::vector<std::uint8_t> out;
    EXPECT_EQ(zlib[0], 0x78);
    // The two header bytes, read as one big-endian number, must divide by 31; 0x78 0x01, for
    // instance, is 30721 = 31 * 991.
    EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0) << "zlib header check bits";
    std::size_t at = 2;
    bool last = false;
    while (!last) {
        // Bit 0 marks the last block and bits 1 and 2 hold its type, 0 for stored. Stored data
        // ends on a byte boundary, so the next header starts on a fresh byte.
        EXPECT_EQ(zlib[at] & 0x06, 0) << "not a stored block";
        last = (zlib[at] & 1) != 0;
        // Deflate stores this length low byte first, unlike the big-endian fields of PNG and the
        // zlib checksum. Its complement follows as a check.
        const unsigned length = zlib[at + 1] | (zlib[at + 2] << 8);
        const unsigned complement = zlib[at + 3] | (zlib[at + 4] << 8);
        EXPECT_EQ(length ^ 0xFFFF, complement);
        out.insert(out.end(), zlib.begin() + std::ptrdiff_t(at + 5), zlib.begin() + std::ptrdiff_t(at + 5 + length));
        at += 5 + length;
    }
    // The checksum covers the unpacked bytes, not the block headers, and must be the last thing in
    // the stream.
    EXPECT_EQ(BigEndian(&zlib[at]), Png::Adler32(out.data(), out.size()));
    EXPECT_EQ(at + 4, zlib.size());
    return out;
}

// The four channels vary in different ways, so swapped channels or misplaced rows show up. Values
// wrap at 256: at x = 37 red is 259, kept as 3.
RgbaImage Pattern(int width, int height) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.Set(
                x, y,
                glm::u8vec4(std::uint8_t(x * 7), std::uint8_t(y * 13), std::uint8_t(x ^ y), std::uint8_t(255 - x)));
        }
    }
    return image;
}

}  // namespace

// The decoding test uses these same functions to check the file, so a mistake in them could cancel
// out there; fixed values catch it here.
TEST(Png, ChecksumsMatchTheirPublishedCheckValues) {
    const char* digits = "123456789";
    EXPECT_EQ(Png::Crc32(reinterpret_cast<const std::uint8_t*>(digits), 9), 0xCBF43926u);
    const char* word = "Wikipedia";
    EXPECT_EQ(Png::Adler32(reinterpret_cast<const std::uint8_t*>(word), 9), 0x11E60398u);
}

TEST(Png, EncodedImageDecodesBackToTheSamePixels) {
    // 200 x 120 needs several stored blocks (a block holds at most 65535 bytes).
    for (const auto& [width, height] : {std::pair{3, 2}, std::pair{200, 120}}) {
        SCOPED_TRACE(width);
        const RgbaImage image = Pattern(width, height);
        const std::vector<std::uint8_t> file = Png::Encode(image);
        ASSERT_EQ(std::memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8), 0);
        const std::vector<Chunk> chunks = ReadChunks(file);
        // Exactly three chunks means that the whole zlib stream sits in one IDAT, which is why
        // chunk 1 can be unpacked by itself.
        ASSERT_EQ(chunks.size(), 3u);
        EXPECT_EQ(chunks[0].Type, "IHDR");
        EXPECT_EQ(chunks[1].Type, "IDAT");
        EXPECT_EQ(chunks[2].Type, "IEND");
        EXPECT_EQ(chunks[2].StoredCrc, 0xAE426082u) << "the well-known CRC of an empty IEND chunk";
        for (const Chunk& chunk : chunks) {
            // A chunk's CRC covers its type and data but not its length.
            std::vector<std::uint8_t> typed(chunk.Type.begin(), chunk.Type.end());
            typed.insert(typed.end(), chunk.Data.begin(), chunk.Data.end());
            EXPECT_EQ(chunk.StoredCrc, Png::Crc32(typed.data(), typed.size())) << chunk.Type;
        }
        ASSERT_EQ(chunks[0].Data.size(), 13u);
        EXPECT_EQ(BigEndian(&chunks[0].Data[0]), std::uint32_t(width));
        EXPECT_EQ(BigEndian(&chunks[0].Data[4]), std::uint32_t(height));
        EXPECT_EQ(chunks[0].Data[8], 8);  // bit depth
        EXPECT_EQ(chunks[0].Data[9], 6);  // RGBA

        const std::vector<std::uint8_t> raw = Unstore(chunks[1].Data);
        // Each row carries one filter byte before its pixels: 200 x 120 gives 120 * 801 = 96120
        // bytes, more than one stored block holds.
        ASSERT_EQ(raw.size(), std::size_t(height) * (width * 4 + 1));
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = &raw[std::size_t(y) * (width * 4 + 1)];
            // Filter 0 leaves the row's bytes unchanged, so they can be compared directly with the
            // pixels.
            ASSERT_EQ(row[0], 0) << "filter byte";
            ASSERT_EQ(std::memcmp(row + 1, &image.pixels[std::size_t(y) * width * 4], std::size_t(width) * 4), 0)
                << "row " << y;
        }
    }
}

TEST(Png, WriteRefusesBadInputAndReportsUnwritablePaths) {
    const auto folder = std::filesystem::temp_directory_path() / ("png-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string error;

    EXPECT_TRUE(Png::Write(folder / "ok.png", Pattern(4, 4), error)) << error;
    std::ifstream written(folder / "ok.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(written), {}};
    EXPECT_EQ(bytes, Png::Encode(Pattern(4, 4)));

    EXPECT_FALSE(Png::Write(folder / "empty.png", RgbaImage(), error));
    EXPECT_NE(error.find("empty"), std::string::npos);
    // A refused image must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));

    RgbaImage truncated = Pattern(4, 4);
    // A 4 x 4 image needs 64 bytes; with 10 the size and the pixels disagree.
    truncated.pixels.resize(10);
    EXPECT_FALSE(Png::Write(folder / "short.png", truncated, error));

    // Emptied so that the message checked below can only come from this write.
    error.clear();
    EXPECT_FALSE(Png::Write(folder / "missing-folder" / "shot.png", Pattern(2, 2), error));
    EXPECT_NE(error.find("missing-folder"), std::string::npos) << error;
    // A folder in the way is reported and left alone.
    std::filesystem::create_directory(folder / "taken.png");
    EXPECT_FALSE(Png::Write(folder / "taken.png", Pattern(2, 2), error));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.png"));
    // The checks above are all EXPECTs, so a failed one still reaches this clean-up.
    std::filesystem::remove_all(folder);
}
