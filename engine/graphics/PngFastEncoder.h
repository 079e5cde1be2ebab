#pragma once
// A PNG writer that trades file size for speed: zlib at its fastest level over rows with the
// "sub" filter, which suits flat, colourful frames. Used for the screenshots of headless
// scripts, where a frame is written every few seconds of play and the file is only looked at.
#include <filesystem>
#include <string>

#include "engine/graphics/Texture2D.h"

namespace engine {

// False with `why` when the file cannot be written. The caller has checked the pixels.
bool encodePngFast(const PixelData& pixels, const std::filesystem::path& file, std::string& why);

}  // namespace engine
