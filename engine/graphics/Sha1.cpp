#include "engine/graphics/Sha1.h"

#include <array>

namespace engine {
namespace {

uint32_t rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// One 64-byte block into the running state. The four kinds of round run as loops of their own
// and the message schedule as a ring of 16 words: no branch inside a round, which makes the
// digest of a scene's pages and pictures several times quicker than a round-by-round switch.
void compress(std::array<uint32_t, 5>& h, const uint8_t* block) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
               block[4 * i + 3];
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    auto word = [&w](int i) {
        if (i < 16) return w[i];
        const uint32_t v = rotl(w[(i + 13) & 15] ^ w[(i + 8) & 15] ^ w[(i + 2) & 15] ^ w[i & 15], 1);
        w[i & 15] = v;
        return v;
    };
    auto round = [&](uint32_t f, uint32_t k, uint32_t wi) {
        const uint32_t t = rotl(a, 5) + f + e + k + wi;
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = t;
    };
    for (int i = 0; i < 20; ++i) round((b & c) | (~b & d), 0x5A827999u, word(i));
    for (int i = 20; i < 40; ++i) round(b ^ c ^ d, 0x6ED9EBA1u, word(i));
    for (int i = 40; i < 60; ++i) round((b & c) | (b & d) | (c & d), 0x8F1BBCDCu, word(i));
    for (int i = 60; i < 80; ++i) round(b ^ c ^ d, 0xCA62C1D6u, word(i));
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
}

}  // namespace

std::string sha1Hex(const uint8_t* data, size_t size) {
    std::array<uint32_t, 5> h{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    size_t whole = size - size % 64;
    for (size_t at = 0; at < whole; at += 64) compress(h, data + at);
    // The tail, the 0x80 marker and the length in bits fill one or two last blocks.
    uint8_t last[128] = {};
    const size_t tail = size - whole;
    for (size_t i = 0; i < tail; ++i) last[i] = data[whole + i];
    last[tail] = 0x80;
    const size_t blocks = tail + 9 > 64 ? 2 : 1;
    const uint64_t bits = uint64_t(size) * 8;
    for (int i = 0; i < 8; ++i) last[blocks * 64 - 1 - size_t(i)] = uint8_t(bits >> (8 * i));
    for (size_t b = 0; b < blocks; ++b) compress(h, last + 64 * b);
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    out.reserve(40);
    for (uint32_t v : h)
        for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(v >> shift) & 0xF];
    return out;
}

}  // namespace engine
