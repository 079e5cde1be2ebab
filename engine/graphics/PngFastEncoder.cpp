/*
 * Packs RGBA pixels into a PNG in memory, then writes the whole file at once. Rows are filtered,
 * deflated together and wrapped as signature, IHDR, IDAT and IEND. In the zlib build a failure
 * returns false and sets `why`. Without zlib the job goes to encodeImageFile.
 */
#include "engine/graphics/PngFastEncoder.h"

#if __has_include(<zlib.h>)
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace engine {
namespace {

// Most significant byte first, as PNG wants: 258 becomes 0, 0, 1, 2.
void putBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// A chunk: length, type, data, and the CRC of type and data.
void putChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    putBigEndian32(out, uint32_t(size));
    // An index rather than a pointer, because the inserts below may move the vector's storage.
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, out.data() + typeAt, uInt(4 + size));
    putBigEndian32(out, uint32_t(crc));
}

}  // namespace

bool encodePngFast(const PixelData& pixels, const std::filesystem::path& file, std::string& why) {
    const size_t row = size_t(pixels.width) * 4;
    // Each row: filter byte 1 ("sub": every byte minus the one a pixel to its left).
    std::vector<uint8_t> filtered((row + 1) * size_t(pixels.height));
    for (int y = 0; y < pixels.height; ++y) {
        const uint8_t* src = pixels.rgba.data() + size_t(y) * row;
        uint8_t* dst = filtered.data() + size_t(y) * (row + 1);
        dst[0] = 1;
        // The first pixel has no left neighbour, so its four bytes go in unchanged.
        for (size_t i = 0; i < 4 && i < row; ++i) dst[1 + i] = src[i];
        // The subtraction wraps modulo 256 and a reader's addition wraps back: 10 after 200 is
        // stored as 66, and 200 + 66 = 266 gives 10.
        for (size_t i = 4; i < row; ++i) dst[1 + i] = uint8_t(src[i] - src[i - 4]);
    }
    // compressBound is the worst case, so the buffer is large enough. compress2 replaces
    // packedSize with the real length, which is why IDAT uses it and not packed.size().
    uLongf packedSize = compressBound(uLong(filtered.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, filtered.data(), uLong(filtered.size()), Z_BEST_SPEED) != Z_OK) {
        why = "the pixels cannot be compressed";
        return false;
    }

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    putBigEndian32(header, uint32_t(pixels.width));
    putBigEndian32(header, uint32_t(pixels.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    putChunk(out, "IHDR", header.data(), header.size());
    putChunk(out, "IDAT", packed.data(), packedSize);
    putChunk(out, "IEND", nullptr, 0);

    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(file.c_str(), "wb"), &std::fclose);
    if (!f) {
        why = "the file cannot be opened for writing";
        return false;
    }
    // fwrite may only fill the stdio buffer; flushing here reports a full disk, as the result of
    // the closing fclose is dropped.
    if (std::fwrite(out.data(), 1, out.size(), f.get()) != out.size() || std::fflush(f.get()) != 0) {
        why = "the file cannot be written";
        return false;
    }
    return true;
}

}  // namespace engine

#else
// Without zlib (the web build) the platform's regular PNG encoder writes it.
#include "engine/graphics/ImageEncoder.h"

namespace engine {

bool encodePngFast(const PixelData& pixels, const std::filesystem::path& file, std::string& why) {
    return encodeImageFile(pixels, file, ImageFormat::Png, 90, why);
}

}  // namespace engine
#endif
