#include "engine/graphics/PictureFileCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would overflow
// a signed int. The bytes 00 00 01 00 give 256.
uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t bigEndian16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// The picture's bytes with bounds: a read past the end fails, as a file read would.
struct Bytes {
    const std::vector<uint8_t>& all;
    bool readAt(uint64_t at, uint8_t* out, size_t n) const {
        if (at > all.size() || n > all.size() - at) return false;
        std::copy_n(all.data() + at, n, out);
        return true;
    }
    uint64_t size() const { return all.size(); }
};

std::optional<std::string> sizeDamage(uint32_t w, uint32_t h) {
    if (w == 0 || h == 0) return "a picture of no size";
    // Compared as unsigned, so a huge stored value cannot turn negative and slip under the limit.
    // A side of exactly kMaxPictureSide passes.
    if (w > uint32_t(kMaxPictureSide) || h > uint32_t(kMaxPictureSide))
        return "an impossible size " + std::to_string(w) + "x" + std::to_string(h);
    return std::nullopt;
}

// The CRC-32 that PNG chunks carry over their type and data, eight bytes at a time (the
// checks run while a scene is built, so they must keep up with reading the file).
uint32_t crc32(uint32_t crc, const uint8_t* data, size_t n) {
    // Built once, on the first call. Table 0 handles a single byte; table k gives the effect of a
    // byte followed by k zero bytes, which lets eight lookups be combined with XOR.
    static const auto tables = [] {
        std::array<std::array<uint32_t, 256>, 8> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (size_t k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
        return t;
    }();
    for (; n >= 8; n -= 8, data += 8) {
        // The running CRC is mixed into the first four bytes only. The first byte uses table 7
        // because seven more follow it in the block, and the last uses table 0. Building the words
        // by shifts gives the same result on any byte order.
        uint32_t lo = crc ^ (uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24);
        uint32_t hi = uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16 | uint32_t(data[7]) << 24;
        crc = tables[7][lo & 0xFF] ^ tables[6][(lo >> 8) & 0xFF] ^ tables[5][(lo >> 16) & 0xFF] ^ tables[4][lo >> 24] ^
              tables[3][hi & 0xFF] ^ tables[2][(hi >> 8) & 0xFF] ^ tables[1][(hi >> 16) & 0xFF] ^ tables[0][hi >> 24];
    }
    // Takes the last 0 to 7 bytes one at a time. The result can be passed back in as crc, so data
    // read in pieces gives the same value as data read whole.
    for (; n > 0; --n, ++data) crc = tables[0][(crc ^ *data) & 0xFF] ^ (crc >> 8);
    return crc;
}

// A chunk's CRC against its type and data; the caller has seen that the chunk lies whole in `in`.
bool chunkCrcMatches(const Bytes& in, uint64_t at, uint32_t length) {
    const uint8_t* typeAndData = in.all.data() + at + 4;
    const uint32_t crc = crc32(0xFFFFFFFFu, typeAndData, size_t(length) + 4);
    return (crc ^ 0xFFFFFFFFu) == bigEndian32(typeAndData + 4 + length);
}

// Chunk by chunk: length, type, data, CRC.
std::optional<std::string> pngDamage(const Bytes& in) {
    const uint64_t fileSize = in.size();
    uint64_t at = 8;
    bool first = true, sawData = false;
    for (;;) {
        uint8_t head[8];
        if (at + 8 > fileSize || !in.readAt(at, head, 8)) return std::string("cut short");
        const uint32_t length = bigEndian32(head);
        if (length > 0x7FFFFFFFu) return std::string("a chunk of impossible length");
        const bool ihdr = head[4] == 'I' && head[5] == 'H' && head[6] == 'D' && head[7] == 'R';
        if (first) {
            if (!ihdr || length != 13) return std::string("no IHDR header");
            uint8_t size[8];
            if (at + 16 > fileSize || !in.readAt(at + 8, size, 8)) return std::string("cut short");
            if (auto bad = sizeDamage(bigEndian32(size), bigEndian32(size + 4))) return bad;
            first = false;
        }
        if (head[4] == 'I' && head[5] == 'D' && head[6] == 'A' && head[7] == 'T') sawData = true;
        const uint64_t next = at + 12 + length;
        if (next > fileSize) return std::string("cut short");
        if (!chunkCrcMatches(in, at, length)) return std::string("a damaged chunk (its CRC does not match)");
        if (head[4] == 'I' && head[5] == 'E' && head[6] == 'N' && head[7] == 'D') {
            if (!sawData) return std::string("no picture data");
            return std::nullopt;
        }
        at = next;
    }
}

// Marker by marker up to the frame header and the start of the scan, then the end marker.
std::optional<std::string> jpegDamage(const Bytes& in) {
    const uint64_t fileSize = in.size();
    uint64_t at = 2;
    bool sawFrame = false;
    for (int guard = 0; guard < 10000; ++guard) {
        uint8_t m[4];
        if (!in.readAt(at, m, 2) || m[0] != 0xFF) return std::string(at + 2 > fileSize ? "cut short" : "a broken marker");
        uint8_t marker = m[1];
        ++at;
        while (marker == 0xFF) {
            if (!in.readAt(++at, &marker, 1)) return std::string("cut short");
        }
        ++at;
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        if (marker == 0xD9) return std::string("ends before its picture");
        if (!in.readAt(at, m + 2, 2)) return std::string("cut short");
        const uint16_t length = bigEndian16(m + 2);
        if (length < 2) return std::string("a broken marker");
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            uint8_t f[5];
            if (!in.readAt(at + 2, f, 5)) return std::string("cut short");
            if (auto bad = sizeDamage(bigEndian16(f + 3), bigEndian16(f + 1))) return bad;
            sawFrame = true;
        }
        if (at + length > fileSize) return std::string("cut short");
        if (marker == 0xDA) {
            if (!sawFrame) return std::string("no frame header");
            // The scan runs to the end-of-image marker, which encoders put last.
            uint8_t end[2];
            if (fileSize < at + length + 2 || !in.readAt(fileSize - 2, end, 2) || end[0] != 0xFF || end[1] != 0xD9)
                return std::string("cut short");
            return std::nullopt;
        }
        at += length;
    }
    return std::string("too many markers");
}

}  // namespace

std::optional<std::string> pictureDamage(const std::vector<uint8_t>& bytes) {
    const Bytes in{bytes};
    if (in.size() == 0) return std::string("empty file");
    uint8_t sig[8] = {};
    if (in.readAt(0, sig, 8) && sig[0] == 0x89 && sig[1] == 'P' && sig[2] == 'N' && sig[3] == 'G' && sig[4] == '\r' &&
        sig[5] == '\n' && sig[6] == 0x1A && sig[7] == '\n')
        return pngDamage(in);
    if (in.readAt(0, sig, 2) && sig[0] == 0xFF && sig[1] == 0xD8) return jpegDamage(in);
    return std::string("not a PNG or JPEG picture");
}

std::optional<std::string> pictureFileDamage(const std::filesystem::path& path) {
    std::string why;
    auto bytes = FileUtils::instance().readBytes(path, why);
    if (!bytes) return why;
    return pictureDamage(*bytes);
}

}  // namespace engine
