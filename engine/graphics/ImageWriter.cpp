#include "engine/graphics/ImageWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "engine/graphics/ImageEncoder.h"
#include "engine/graphics/PngFastEncoder.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// fsync acts on the file, not on the descriptor, so a newly opened one also flushes what the
// encoder wrote.
bool syncFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool savePixels(const PixelData& pixels, const std::filesystem::path& path, ImageFormat format, int quality) {
    const char* kind = format == ImageFormat::Jpeg ? "JPEG" : "PNG";
    if (pixels.empty() || pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != size_t(pixels.width) * size_t(pixels.height) * 4) {
        warn("cannot save picture \"%s\": %dx%d pixels with %zu bytes is not a picture", path.string().c_str(),
            pixels.width, pixels.height, pixels.rgba.size());
        return false;
    }
    std::filesystem::path temp = path;
    temp += ".saving";
    std::string why;
    std::error_code ec;
    const bool encoded = format == ImageFormat::PngFast
                             ? encodePngFast(pixels, temp, why)
                             : encodeImageFile(pixels, temp, format, std::clamp(quality, 1, 100), why);
    if (!encoded) {
        warn("cannot save picture \"%s\" as %s: %s", path.string().c_str(), kind, why.c_str());
        std::filesystem::remove(temp, ec);
        return false;
    }
    // A script's screenshot need not survive a power cut, only appear whole: it skips the sync,
    // which costs more than the encoding.
    if (format != ImageFormat::PngFast && !syncFile(temp)) {
        warn("cannot save picture \"%s\": the written data cannot be synced to disk", path.string().c_str());
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        warn("cannot save picture \"%s\": %s", path.string().c_str(), ec.message().c_str());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
