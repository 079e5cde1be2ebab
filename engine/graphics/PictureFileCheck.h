#pragma once
// A quick look over a picture's bytes before they are used, without decoding them: a PNG must
// run from its IHDR through complete chunks to IEND, a JPEG from its start marker through a
// frame header to the end-of-image marker, and neither may claim a size no texture can have.
// Pictures are decoded only when a renderer first draws them (and never in runs without one),
// so without this a file cut short would load, show its size and fail silently.
//
// The look works on bytes already in memory: the texture cache reads a picture file once and
// checks, sizes and decodes those same bytes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The largest side a picture may have; the game's biggest background is 2048 wide.
constexpr int kMaxPictureSide = 8192;

// Nullopt when the bytes look like a whole picture; otherwise what is wrong with them ("cut
// short", "empty file").
std::optional<std::string> pictureDamage(const std::vector<uint8_t>& bytes);
// The same for a file read whole, or why it cannot be read ("cannot be opened").
std::optional<std::string> pictureFileDamage(const std::filesystem::path& path);

}  // namespace engine
