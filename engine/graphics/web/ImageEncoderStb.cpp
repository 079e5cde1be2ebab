// The web build's picture encoder: stb_image_write's PNG and baseline JPEG writers.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/graphics/ImageEncoder.h"

namespace engine {

bool encodeImageFile(const PixelData& pixels, const std::filesystem::path& file, ImageFormat format, int quality,
                     std::string& why) {
    const std::string name = file.string();
    // The 4 is the bytes per pixel, RGBA in memory order. PNG also gets the length of a row, width
    // times 4, so rows must follow each other without padding; JPEG drops the alpha, and quality
    // matters only there.
    int ok = format == ImageFormat::Jpeg
                 ? stbi_write_jpg(name.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), quality)
                 : stbi_write_png(name.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4);
    if (!ok) why = "the file cannot be written";
    return ok != 0;
}

}  // namespace engine
