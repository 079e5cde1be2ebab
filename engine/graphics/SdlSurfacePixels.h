#pragma once
// The desktop's SDL surfaces as PixelData: pictures decoded by SDL_image and lines drawn by
// SDL_ttf arrive as surfaces in their own pixel formats. Desktop only (SDL).
#include <SDL.h>

#include <optional>
#include <string>

#include "engine/graphics/Texture2D.h"

namespace engine {

// Converts `surface` to RGBA in memory order and frees it; nullopt (with `why`) when it cannot
// be converted.
std::optional<PixelData> takeSurfacePixels(SDL_Surface* surface, std::string* why);

}  // namespace engine
