#pragma once
// Writes pixels to a file as PNG or JPEG, the encoding half of ImageWriter. Each platform brings
// its own encoder: SDL_image on the desktop (ImageEncoderSdl.cpp), stb_image_write in the web
// build (web/ImageEncoderStb.cpp). The caller has checked the pixels; this only encodes and writes.
#include <filesystem>
#include <string>

#include "engine/graphics/ImageWriter.h"

namespace engine {

// False with `why` when the file cannot be written. `quality` (1–100) applies to JPEG only.
bool encodeImageFile(const PixelData& pixels, const std::filesystem::path& file, ImageFormat format, int quality,
                     std::string& why);

}  // namespace engine
