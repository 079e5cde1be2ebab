// Feeds arbitrary bytes to the atlas index reader as atlases/index.json, then has the texture
// cache place a packed picture through it and cut the picture's pixels from its page, as a
// renderer handed that picture does. The assets folder holds one real 8x8 page and the packed
// picture's own 7-byte file, so an index naming "a.png" with "bytes": 7 reaches the page.
// Whatever the index holds, a placement it yields lies on an existing page, and a picture the
// cache cuts from a page lies inside it.
//
// An index whose page is itself a packed picture (on itself, or round a loop of pages) sends the
// cache looking for the page for ever, until the stack runs out. While that is being mended,
// TIRIMO_FUZZ_SKIP_PAGE_LOOPS=1 keeps such an index away from the cache, so that a long run goes
// on finding other faults instead of that one again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/graphics/PictureAtlasIndex.h"
#include "engine/graphics/PngFastEncoder.h"
#include "engine/graphics/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace fs = std::filesystem;

namespace {

const char* const kPicture = "a.png";

const fs::path& assets() {
    static const fs::path root = [] {
        fs::path r = fs::temp_directory_path() / ("tirimo-fuzz-atlas-index-" + std::to_string(::getpid()));
        fs::create_directories(r / "atlases");
        engine::PixelData page{8, 8, std::vector<uint8_t>(8 * 8 * 4)};
        for (size_t i = 0; i < page.rgba.size(); ++i) page.rgba[i] = uint8_t(i * 7);
        std::string why;
        if (!engine::encodePngFast(page, r / "atlases" / "page.png", why)) __builtin_trap();
        std::ofstream(r / kPicture, std::ios::binary) << "picture";  // 7 bytes, as the index records
        return r;
    }();
    return root;
}

// True when the cache, looking for the picture's page, would be sent to a page it is already
// looking for.
bool pageLoop(const engine::PictureAtlasIndex& index) {
    std::set<std::string> seen;
    for (std::string name = kPicture; seen.insert(name).second;) {
        auto at = index.find(name);
        if (!at) return false;
        name = index.page(at->page).file;
    }
    return true;
}

bool skipPageLoops() {
    static const bool skip = [] {
        const char* s = std::getenv("TIRIMO_FUZZ_SKIP_PAGE_LOOPS");
        return s && std::string(s) == "1";
    }();
    return skip;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogToStderr(false);
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto index = engine::PictureAtlasIndex::parse(text, assets(), "fuzz.json");
    if (auto at = index.find(kPicture)) {
        if (at->page >= index.pageCount() || at->x < 0 || at->y < 0 || at->width <= 0 || at->height <= 0)
            __builtin_trap();
    }

    if (skipPageLoops() && pageLoop(index)) return 0;

    // The same index through the texture cache, which reads it from the assets folder.
    {
        std::ofstream out(assets() / engine::PictureAtlasIndex::kIndexFile, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
    }
    engine::FileUtils::instance().setAssetsRoot(assets());
    auto& cache = engine::TextureCache::instance();
    cache.removeAllTextures();
    if (auto picture = cache.addImage(kPicture); picture && picture->page()) {
        const auto& page = *picture->page();
        const engine::Rect r = picture->placeOnPage();
        if (r.minX() < 0 || r.minY() < 0 || double(r.minX()) + r.size.width > page.pixelsWide() ||
            double(r.minY()) + r.size.height > page.pixelsHigh())
            __builtin_trap();
        const auto& pixels = picture->pixels();
        if (!pixels.empty() && pixels.rgba.size() != size_t(pixels.width) * size_t(pixels.height) * 4) __builtin_trap();
    }
    cache.removeAllTextures();
    return 0;
}
