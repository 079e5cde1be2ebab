#pragma once
// Saves pixels as a picture file: render-texture snapshots and the renderer's screenshots share
// this one writer. The format is chosen by the caller, never by the file name: the game's share
// screenshot is JPEG data under the name "Image_Save.png". The file appears whole or not at all:
// the data goes to a temporary file beside it, is synced, and is then renamed over the target.
// No GL is needed here.
#include <filesystem>

#include "engine/graphics/Texture2D.h"

namespace engine {

// PngFast: a larger PNG written several times faster (zlib's fastest level, and no sync to
// disk before the rename: it still appears whole, but need not survive a power cut), for the
// screenshots of headless scripts.
enum class ImageFormat { Png, PngFast, Jpeg };

// False, with one log line naming the file and the fault, when the pixels are empty or
// inconsistent or the file cannot be written; an existing file is then left as it was.
// `quality` (1–100) applies to JPEG only.
bool savePixels(const PixelData& pixels, const std::filesystem::path& path, ImageFormat format, int quality = 90);

}  // namespace engine
