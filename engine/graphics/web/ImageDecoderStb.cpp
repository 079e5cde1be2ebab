// The web build's picture decoder: stb_image (PNG and baseline or progressive JPEG), asked for
// four channels so every picture arrives as RGBA in memory order.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "engine/graphics/ImageDecoder.h"

namespace engine {

std::optional<PixelData> decodeImage(const std::vector<uint8_t>& bytes, std::string* why) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        if (why) *why = stbi_failure_reason() ? stbi_failure_reason() : "not a picture";
        return std::nullopt;
    }
    PixelData data;
    data.width = w;
    data.height = h;
    data.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return data;
}

}  // namespace engine
