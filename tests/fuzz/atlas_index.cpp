// Feeds arbitrary bytes to the atlas index reader as atlases/index.json, then has the texture
// cache place a packed picture through it and cut the picture's pixels from its page, as a
// renderer handed that picture does. The assets folder holds one real 8x8 page and the packed
// picture's own 7-byte file. The index's checksums (of its entries, of the page, of the picture's
// file) cannot be guessed by a fuzzer, so an input that is a JSON object is also sealed with the
// right ones before it goes to the cache: that is how its places reach the range checks.
// Whatever the index holds, a placement it yields lies on an existing page, and a picture the
// cache cuts from a page lies inside it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/graphics/PictureAtlasIndex.h"
#include "engine/graphics/Sha1.h"
#include "engine/graphics/PngFastEncoder.h"
#include "engine/graphics/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace fs = std::filesystem;

namespace {

const char* const kPicture = "a.png";

std::vector<uint8_t> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

// The input with the checksums the packer would have written for the test's page and picture;
// the input itself when it is no JSON object.
std::string sealed(const std::string& text) {
    auto index = nlohmann::json::parse(text, nullptr, false);
    if (!index.is_object()) return text;
    if (auto pages = index.find("pages"); pages != index.end() && pages->is_array()) {
        for (auto& page : *pages)
            if (page.is_object() && page.value("file", nlohmann::json()) == "atlases/page.png")
                page["sha1"] = engine::sha1Hex(readAll(assets() / "atlases" / "page.png"));
    }
    if (auto pictures = index.find("pictures"); pictures != index.end() && pictures->is_object()) {
        if (auto at = pictures->find(kPicture); at != pictures->end() && at->is_object())
            (*at)["sha1"] = engine::sha1Hex(std::string_view("picture"));
    }
    index["entries_sha1"] = engine::PictureAtlasIndex::entriesDigest(index);
    return index.dump();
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

    // The index sealed, through the texture cache, which reads it from the assets folder.
    {
        const std::string seal = sealed(text);
        std::ofstream out(assets() / engine::PictureAtlasIndex::kIndexFile, std::ios::binary | std::ios::trunc);
        out.write(seal.data(), std::streamsize(seal.size()));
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
