#pragma once
// Turns the bytes of a PNG or JPEG picture into straight RGBA pixels, rows from the top. The one
// place where a picture is decoded, so each platform brings its own decoder behind it: SDL_image
// on the desktop (ImageDecoderSdl.cpp), stb_image in the web build (web/ImageDecoderStb.cpp).
// No GL is needed.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/Texture2D.h"

namespace engine {

// Nullopt when the bytes are not a picture the decoder reads; `why` then says what failed.
std::optional<PixelData> decodeImage(const std::vector<uint8_t>& bytes, std::string* why = nullptr);
// Reads the file and decodes it; nullopt (with `why`) when it cannot be read or decoded.
std::optional<PixelData> decodeImageFile(const std::filesystem::path& path, std::string* why = nullptr);

}  // namespace engine
