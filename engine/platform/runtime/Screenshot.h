#pragma once
#include <filesystem>

namespace engine {
struct PixelData;
// Saves a frame as PNG; false (logged) when it cannot be written.
bool savePicture(const PixelData& pixels, const std::filesystem::path& file);
}  // namespace engine
