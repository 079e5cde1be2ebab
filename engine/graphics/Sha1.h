#pragma once
// The SHA-1 digest of some bytes, as 40 lowercase hex digits: the atlas index records one for
// each packed picture's own file, for each page and for its own entries (the packer's hashlib
// writes the same text), so the loader can tell a file or an entry changed since packing. A
// check of what the packer made, not a defence against someone forging files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string sha1Hex(const uint8_t* data, size_t size);
inline std::string sha1Hex(const std::vector<uint8_t>& bytes) { return sha1Hex(bytes.data(), bytes.size()); }
inline std::string sha1Hex(std::string_view text) {
    return sha1Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace engine
