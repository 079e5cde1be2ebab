// The desktop's picture encoder: SDL_image's PNG and JPEG writers.
#include <SDL.h>
#include <SDL_image.h>

#include "engine/graphics/ImageEncoder.h"

namespace engine {

bool encodeImageFile(const PixelData& pixels, const std::filesystem::path& file, ImageFormat format, int quality,
                     std::string& why) {
    // PixelData keeps the bytes R, G, B, A in memory order: SDL calls that ABGR8888 on a
    // little-endian machine and RGBA32 everywhere.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.rgba.data()), pixels.width,
                                                              pixels.height, 32, pixels.width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        why = SDL_GetError();
        return false;
    }
    int rc = format == ImageFormat::Jpeg ? IMG_SaveJPG(surface, file.c_str(), quality) : IMG_SavePNG(surface, file.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        why = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace engine
