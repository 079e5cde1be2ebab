#pragma once
// Four ways a file can be damaged, made for each kind the game loads: cut to its first third,
// emptied, given a header that claims too much (a picture of 60000 × 60000, a sound behind a tag
// larger than the file, a skeleton with a number beyond a double, an atlas page of 60000 × 60000,
// a particle file asking for a billion particles) and scrambled in the middle.
#include <algorithm>
#include <cstdint>
#include <string>

namespace robustness {

enum class Damage { Truncated, Empty, OversizedHeader, Malformed };
inline const char* damageName(Damage d) {
    switch (d) {
        case Damage::Truncated: return "truncated";
        case Damage::Empty: return "empty";
        case Damage::OversizedHeader: return "oversized header";
        case Damage::Malformed: return "malformed";
    }
    return "?";
}

inline uint32_t pngCrc(const std::string& bytes, size_t from, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < from + n; ++i) {
        crc ^= uint8_t(bytes[i]);
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

inline void putBigEndian(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
}

// Inserts text after the first occurrence of `after` (at the start when it is not there).
inline std::string insertAfter(std::string s, const std::string& after, const std::string& text) {
    size_t at = s.find(after);
    if (at == std::string::npos) return text + s;
    return s.insert(at + after.size(), text);
}

// Replaces the line `skip` lines after the first line that contains `key` (0: that line itself).
inline std::string replaceLineAfter(std::string s, const std::string& key, const std::string& line, int skip = 0) {
    size_t at = s.find(key);
    if (at == std::string::npos) return s;
    size_t begin = s.rfind('\n', at);
    begin = begin == std::string::npos ? 0 : begin + 1;
    for (int i = 0; i < skip; ++i) {
        size_t next = s.find('\n', begin);
        if (next == std::string::npos) return s;
        begin = next + 1;
    }
    size_t end = s.find('\n', begin);
    return s.replace(begin, (end == std::string::npos ? s.size() : end) - begin, line);
}

// `kind` is the file's extension without the dot.
inline std::string damaged(const std::string& bytes, const std::string& kind, Damage d) {
    switch (d) {
        case Damage::Truncated: {
            size_t cut = bytes.size() / 3;
            // A sound cut between two of its frames is a whole, shorter sound that no reader can
            // tell from one made so: the cut goes on into the next frame, past its header.
            const bool frameStarts = cut + 1 < bytes.size() && uint8_t(bytes[cut]) == 0xFF &&
                                     (uint8_t(bytes[cut + 1]) & 0xE0) == 0xE0;
            if ((kind == "mp3" || kind == "m4a") && frameStarts) cut = std::min(bytes.size(), cut + 8);
            return bytes.substr(0, cut);
        }
        case Damage::Empty: return {};
        case Damage::Malformed: {
            std::string s = bytes;
            const size_t from = s.size() / 3, to = std::min(s.size(), from + 64);
            for (size_t i = from; i < to; ++i) s[i] = char(s[i] ^ 0x5A);
            if (kind == "json" || kind == "atlas" || kind == "plist") s.insert(s.size() / 2, "<<{[\"!@#\n");
            if (kind == "mp3" || kind == "m4a") {
                for (char& c : s) c = char(c ^ 0x5A);  // no frame header survives
            }
            return s;
        }
        case Damage::OversizedHeader: {
            std::string s = bytes;
            if (kind == "png" && s.size() > 33) {
                putBigEndian(s, 16, 60000);
                putBigEndian(s, 20, 60000);
                putBigEndian(s, 29, pngCrc(s, 12, 17));
                return s;
            }
            if (kind == "mp3" || kind == "m4a") return std::string("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) + s;
            if (kind == "json") return insertAfter(s, "{", "\"width\": 1e400, ");
            if (kind == "atlas") return replaceLineAfter(s, "size:", "size: 60000,60000");
            if (kind == "plist") return replaceLineAfter(s, "<key>maxParticles</key>", "<real>1000000000</real>", 1);
            if (kind == "ttf") {
                if (s.size() > 6) s[4] = s[5] = char(0x7F);  // a table count far beyond the file
                return s;
            }
            return s;
        }
    }
    return bytes;
}

}  // namespace robustness
