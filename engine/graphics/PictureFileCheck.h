#pragma once
// A quick look over a picture file's structure before it is used, without decoding it: a PNG
// must run from its IHDR through complete chunks to IEND, a JPEG from its start marker through a
// frame header to the end-of-image marker, and neither may claim a size no texture can have.
// Pictures are decoded only when a renderer first draws them (and never in runs without one),
// so without this a file cut short would load, show its size and fail silently.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The largest side a picture may have; the game's biggest background is 2048 wide.
constexpr int kMaxPictureSide = 8192;

// Nullopt when the file looks whole; otherwise what is wrong with it ("cut short", "empty file").
std::optional<std::string> pictureFileDamage(const std::filesystem::path& path);

}  // namespace engine
