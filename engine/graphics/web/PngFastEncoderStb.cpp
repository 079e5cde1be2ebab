// The web build's fast PNG writer for script screenshots: stb_image_write at zlib's fastest
// level (the desktop's uses zlib itself, which the web build does without).
#if __has_include("engine/graphics/PngFastEncoder.h")
#include <stb/stb_image_write.h>

#include "engine/graphics/PngFastEncoder.h"

namespace engine {

bool encodePngFast(const PixelData& pixels, const std::filesystem::path& file, std::string& why) {
    const int level = stbi_write_png_compression_level;
    stbi_write_png_compression_level = 1;
    const int ok = stbi_write_png(file.string().c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(),
                                  pixels.width * 4);
    stbi_write_png_compression_level = level;
    if (!ok) why = "the file cannot be written";
    return ok != 0;
}

}  // namespace engine
#endif
