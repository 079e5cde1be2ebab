#pragma once
// Turns the bytes of a PNG or JPEG picture into straight RGBA pixels, rows from the top. The one
// place where a picture is decoded, so each platform brings its own decoder behind it: SDL_image
// on the desktop (ImageDecoderSdl.cpp), stb_image in the web build (web/ImageDecoderStb.cpp).
// No GL is needed. The bytes are a whole file already read (FileUtils::readBytes): the decoder
// opens no file itself, so a picture is read once however it is checked and decoded.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/Texture2D.h"

namespace engine {

// Nullopt when the bytes are not a picture the decoder reads; `why` then says what failed.
std::optional<PixelData> decodeImage(const std::vector<uint8_t>& bytes, std::string* why = nullptr);

}  // namespace engine
