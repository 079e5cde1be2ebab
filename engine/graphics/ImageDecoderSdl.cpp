// The desktop's picture decoder: SDL_image (PNG and JPEG through libpng and libjpeg), converted
// to RGBA in memory order; also the surface conversion SDL_ttf's lines share.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/graphics/ImageDecoder.h"
#include "engine/graphics/SdlSurfacePixels.h"

namespace engine {
namespace {

// Lets both decoders pass on a failed load unchecked: null becomes nullopt with SDL_image's error.
std::optional<PixelData> fromSurface(SDL_Surface* raw, std::string* why) {
    if (!raw) {
        if (why) *why = IMG_GetError();
        return std::nullopt;
    }
    return takeSurfacePixels(raw, why);
}

}  // namespace

// Takes ownership of `surface` and frees it even when the conversion fails, so callers must not
// use it afterwards.
std::optional<PixelData> takeSurfacePixels(SDL_Surface* surface, std::string* why) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
        if (why) *why = SDL_GetError();
        return std::nullopt;
    }
    PixelData data;
    data.width = rgba->w;
    data.height = rgba->h;
    data.rgba.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one by one because a surface may pad them: 3 pixels need 12 bytes, but
        // the pitch can be 16. The result is packed without padding.
        auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        std::copy(row, row + size_t(rgba->w) * 4, data.rgba.begin() + ptrdiff_t(size_t(y) * size_t(rgba->w) * 4));
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return data;
}

std::optional<PixelData> decodeImage(const std::vector<uint8_t>& bytes, std::string* why) {
    // SDL reads straight from `bytes` without a copy, which works because loading ends before this
    // returns.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) {
        if (why) *why = SDL_GetError();
        return std::nullopt;
    }
    // The 1 makes SDL_image close `rw`, on failure as well.
    return fromSurface(IMG_Load_RW(rw, 1), why);
}

}  // namespace engine
