/*
 * Wraps a frame's RGBA bytes in an SDL surface and has SDL_image write them as PNG, logging a
 * failed write.
 */
#include "engine/platform/runtime/Screenshot.h"

#include <SDL_image.h>

#include "engine/graphics/Texture2D.h"
#include "engine/platform/Log.h"

namespace engine {

bool savePicture(const PixelData& pixels, const std::filesystem::path& file) {
    if (pixels.empty()) return false;
    // The surface borrows the pixel memory instead of copying it, so pixels must outlive it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.rgba.data()), pixels.width,
                                                        pixels.height, 32, pixels.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) log("cannot write \"%s\": %s", file.string().c_str(), IMG_GetError());
    return ok;
}

}  // namespace engine
