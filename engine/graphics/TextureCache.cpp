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
    auto path = FileUtils::instance().resolveAsset(name);
    if (!path) {
        missing_.insert(name);
        if (FileUtils::isSafeRelativeName(name)) log("missing picture \"%s\"", name.c_str());
        return nullptr;
    }
    if (auto damage = pictureFileDamage(*path)) {
        missing_.insert(name);
        log("unreadable picture \"%s\": %s", name.c_str(), damage->c_str());
        return nullptr;
    }
    auto texture = Texture2D::fromFile(name, *path);
    if (!texture->valid()) {
        missing_.insert(name);
        log("unreadable picture \"%s\"", name.c_str());
        return nullptr;
    }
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
    return size_t(std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; }));
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    missing_.clear();
}

}  // namespace engine
