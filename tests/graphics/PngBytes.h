#pragma once
// A picture file's bytes for the tests that damage pictures: read and written whole, and a PNG
// whose picture data is scrambled while every chunk still looks whole (its CRC made to match),
// the damage no check short of decoding can see.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace graphics_test {

inline std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline uint32_t pngChunkCrc(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// Where the first IDAT chunk of a PNG starts, and its data's length.
inline std::pair<size_t, uint32_t> firstDataChunk(const std::vector<uint8_t>& png) {
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 |
                                png[at + 3];
        if (std::string(png.begin() + std::ptrdiff_t(at + 4), png.begin() + std::ptrdiff_t(at + 8)) == "IDAT")
            return {at, length};
        at += 12 + length;
    }
    ADD_FAILURE() << "no IDAT chunk";
    return {0, 0};
}

// The PNG with the data of its first IDAT chunk scrambled and the chunk's CRC made to match:
// the same size, every chunk looks whole, yet no decoder can inflate the data.
inline std::vector<uint8_t> scrambledData(std::vector<uint8_t> png) {
    const auto [at, length] = firstDataChunk(png);
    for (uint32_t i = 0; i < length; ++i) png[at + 8 + i] = uint8_t(0x5A ^ (i * 31));
    const uint32_t crc = pngChunkCrc(png.data() + at + 4, size_t(length) + 4);
    for (size_t i = 0; i < 4; ++i) png[at + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
    return png;
}

}  // namespace graphics_test
