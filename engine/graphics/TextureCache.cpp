#include "engine/graphics/TextureCache.h"

#include "engine/graphics/PictureFileCheck.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

std::shared_ptr<Texture2D> TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    if (missing_.count(name)) return nullptr;
    if (auto packed = fromAtlas(name)) {
        textures_[name] = packed;
        return packed;
    }
    return fromOwnFile(name);
}

std::shared_ptr<Texture2D> TextureCache::fromAtlas(const std::string& name) {
    if (!atlases_) {
        atlases_ = PictureAtlasIndex::load(FileUtils::instance().assetsRoot());
        for (size_t i = 0; i < atlases_->pageCount(); ++i)
            if (atlases_->page(i).keep) kept_.insert(atlases_->page(i).file);
    }
    auto at = atlases_->find(name);
    if (!at) return nullptr;
    const std::string& pageFile = atlases_->page(at->page).file;
    auto page = addImage(pageFile);  // a broken page is logged once and refused like any picture
    if (!page || at->x + at->width > page->pixelsWide() || at->y + at->height > page->pixelsHigh()) return nullptr;
    return Texture2D::onPage(name, std::move(page), at->x, at->y, at->width, at->height);
}

std::shared_ptr<Texture2D> TextureCache::fromOwnFile(const std::string& name) {
    auto path = FileUtils::instance().resolveAsset(name);
    if (!path) {
        missing_.insert(name);
        if (FileUtils::isSafeRelativeName(name)) log("missing picture \"%s\"", name.c_str());
        return nullptr;
    }
    // One read: the check, the size and the decode all work on these bytes.
    std::string why;
    auto bytes = FileUtils::instance().readBytes(*path, why);
    std::optional<std::string> damage = bytes ? pictureDamage(*bytes) : std::optional<std::string>(why);
    if (damage) {
        missing_.insert(name);
        log("unreadable picture \"%s\": %s", name.c_str(), damage->c_str());
        return nullptr;
    }
    auto texture = Texture2D::fromFileBytes(name, *path, std::move(*bytes));
    if (!texture->valid()) {
        missing_.insert(name);
        log("unreadable picture \"%s\"", name.c_str());
        return nullptr;
    }
    if (decodeAhead_) texture->decodeInBackground();
    textures_[name] = texture;
    return texture;
}

void TextureCache::addTexture(const std::string& name, std::shared_ptr<Texture2D> texture) {
    textures_[name] = std::move(texture);
}

std::shared_ptr<Texture2D> TextureCache::find(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

TextureCache::Stats TextureCache::stats() const {
    Stats s;
    for (const auto& [name, t] : textures_) {
        ++s.pictures;
        if (t.use_count() > 1) ++s.inUse;
        s.cpuBytes += t->cpuBytes();
        s.pixelBytes += size_t(t->pixelsWide()) * size_t(t->pixelsHigh()) * 4;
    }
    return s;
}

size_t TextureCache::removeUnusedTextures() {
    // Pictures on a page hold the page: a page goes once its last picture has gone, so sweep
    // until nothing more goes. Kept pages stay.
    size_t removed = 0;
    for (size_t gone = 1; gone > 0; removed += gone)
        gone = size_t(std::erase_if(textures_, [this](const auto& entry) {
            return entry.second.use_count() == 1 && !kept_.count(entry.first);
        }));
    return removed;
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    missing_.clear();
    atlases_.reset();
    kept_.clear();
}

}  // namespace engine
