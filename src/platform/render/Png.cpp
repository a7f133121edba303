/*
 * Turns an RGBA image into PNG bytes and puts them on disk. Write checks the image, has Encode
 * build the complete file in memory and only then opens the path, so a refused image leaves an
 * existing file untouched. Encode puts a filter byte before each row, wraps the rows in a zlib
 * stream that ends with their Adler32, and frames the parts with PutChunk, which adds a Crc32.
 * Encode does not check the pixel buffer against the size, so a direct caller must make sure that
 * they match.
 */
#include "platform/render/Png.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace platform {

namespace {

// Each entry is the effect of one byte value, worked out bit by bit, so that Crc32 can take a
// whole byte per step. For n = 128 seven shifts leave 1 and the eighth round gives 0xEDB88320.
std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(std::uint8_t(value >> 24));
    out.push_back(std::uint8_t(value >> 16));
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

// The array of five holds a four-letter literal and its terminator, which is not written. The
// length field counts the data alone, while the checksum covers type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    PutBigEndian(out, std::uint32_t(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Png::Crc32(out.data() + typeStart, out.size() - typeStart));
}

}  // namespace

// The XOR on entry undoes the one on return, so passing an earlier result as crc continues it over
// the next piece of data. Empty input returns crc unchanged.
std::uint32_t Png::Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = MakeCrcTable();
    std::uint32_t c = crc ^ 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t Png::Adler32(const std::uint8_t* data, std::size_t size, std::uint32_t adler) {
    constexpr std::uint32_t Modulus = 65521;
    std::uint32_t a = adler & 0xFFFF;
    std::uint32_t b = adler >> 16;
    for (std::size_t i = 0; i < size; ++i) {
        // Reducing at every byte keeps both sums below the modulus, so neither can overflow. From
        // the default start of 1, a single byte 5 gives a = 6 and b = 6, returned as 0x00060006.
        a = (a + data[i]) % Modulus;
        b = (b + a) % Modulus;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> Png::Encode(const RgbaImage& image) {
    // Each row starts with filter type 0 (none).
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * image.height);
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        const auto row = image.pixels.begin() + std::ptrdiff_t(y * rowBytes);
        raw.insert(raw.end(), row, row + std::ptrdiff_t(rowBytes));
    }

    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    constexpr std::size_t MaxBlock = 65535;
    std::size_t offset = 0;
    // A stored block holds at most 65535 bytes, because its length field has 16 bits. 70000 raw
    // bytes become a block of 65535 with flag 0 and one of 4465 with flag 1. The test at the end
    // gives even empty input the final block that the stream needs.
    do {
        const std::size_t length = std::min(MaxBlock, raw.size() - offset);
        const bool last = offset + length == raw.size();
        zlib.push_back(last ? 1 : 0);
        // Deflate wants the length low byte first, then its complement, unlike the big-endian
        // numbers elsewhere in the file: 4465 is 0x1171 and is written as 71 11 8E EE.
        zlib.push_back(std::uint8_t(length));
        zlib.push_back(std::uint8_t(length >> 8));
        zlib.push_back(std::uint8_t(~length));
        zlib.push_back(std::uint8_t(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + std::ptrdiff_t(offset), raw.begin() + std::ptrdiff_t(offset + length));
        offset += length;
    } while (offset < raw.size());
    // The checksum covers the raw rows without the block headers.
    PutBigEndian(zlib, Adler32(raw.data(), raw.size()));

    std::vector<std::uint8_t> header;
    PutBigEndian(header, std::uint32_t(image.width));
    PutBigEndian(header, std::uint32_t(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", zlib);
    PutChunk(out, "IEND", {});
    return out;
}

bool Png::Write(const std::filesystem::path& path, const RgbaImage& image, std::string& error) {
    // The signs are tested first, since a negative size would turn into a huge number in the
    // multiplication.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
        error = "cannot write " + path.string() + ": the image is empty or its pixel data does not match its size";
        return false;
    }
    const std::vector<std::uint8_t> bytes = Encode(image);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot write " + path.string() + ": " + std::error_code(errno, std::generic_category()).message();
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Flushing pushes buffered bytes out now, so that a full disk, for example, shows in the
    // stream state before success is reported.
    file.flush();
    if (file) {
        return true;
    }
    // The message is built before close and remove, which may change errno.
    error = "cannot write " + path.string() + ": " + std::error_code(errno, std::generic_category()).message();
    file.close();
    // Only the file this call created or truncated is removed, never anything else at that path.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return false;
}

}  // namespace platform
