#include "engine/graphics/FontCache.h"

#include <filesystem>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {
const char* const kSystemFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

FontCache::FontCache() : fallback_(kSystemFallback) {
    std::string why;
    if (startFontLibrary(&why)) {
        ttfReady_ = true;
    } else {
        warn("cannot start the font library: %s; labels show no text", why.c_str());
    }
}

FontCache::~FontCache() {
    // The fonts must be closed while the library that opened them is still running.
    clear();
    if (ttfReady_) stopFontLibrary();
}

void FontCache::setFallbackFont(std::string path) {
    fallback_ = std::move(path);
    // files_ may still map names to the old fallback, so the choices have to be made afresh.
    clear();
}

void FontCache::clear() {
    fonts_.clear();
    files_.clear();
    reported_.clear();
}

std::string FontCache::fileFor(const std::string& name) {
    if (auto it = files_.find(name); it != files_.end()) return it->second;
    const std::string asset = endsWith(name, ".ttf") ? name : "fonts/" + name + ".ttf";
    std::string file;
    if (auto path = FileUtils::instance().resolveAsset(asset)) {
        file = path->string();
    } else if (!fallback_.empty() && std::filesystem::exists(fallback_)) {
        warn("missing font \"%s\" (%s): using %s instead", name.c_str(), asset.c_str(),
            std::filesystem::path(fallback_).stem().string().c_str());
        file = fallback_;
    } else {
        warn("missing font \"%s\" (%s) and no fallback font: its labels show no text", name.c_str(), asset.c_str());
    }
    files_[name] = file;
    return file;
}

const Font* FontCache::open(const std::string& file, int pointSize, std::string* why) {
    auto key = std::make_pair(file, pointSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    // The slot is made before opening, so a failure leaves a null entry that later calls return
    // without trying the file again; `why` is then left untouched.
    auto& slot = fonts_[key];
    slot = openFont(file, pointSize, why);
    return slot.get();
}

const Font* FontCache::font(const std::string& name, int pointSize) {
    if (!ttfReady_ || pointSize <= 0) return nullptr;
    std::string file = fileFor(name);
    if (file.empty()) return nullptr;
    std::string why;
    const Font* f = open(file, pointSize, &why);
    if (!f && file != fallback_ && !fallback_.empty() && std::filesystem::exists(fallback_)) {
        // The game's file exists but is broken: the fallback stands in for it.
        if (reported_.insert(name).second)
            warn("unreadable font \"%s\" (%s): %s; using %s instead", name.c_str(), file.c_str(), why.c_str(),
                std::filesystem::path(fallback_).stem().string().c_str());
        f = open(fallback_, pointSize);
    }
    if (!f && reported_.insert(name + "\n").second)
        warn("cannot open font \"%s\" at size %d: its labels show no text", name.c_str(), pointSize);
    return f;
}

}  // namespace engine
