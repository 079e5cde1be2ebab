#include "engine/graphics/TextureCache.h"

#include "engine/graphics/PictureFileCheck.h"
#include "engine/graphics/Sha1.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

const PictureAtlasIndex& TextureCache::atlases() {
    if (!atlases_) {
        atlases_ = PictureAtlasIndex::load(FileUtils::instance().assetsRoot());
        for (size_t i = 0; i < atlases_->pageCount(); ++i)
            if (atlases_->page(i).usable && atlases_->page(i).keep) kept_.insert(atlases_->page(i).file);
    }
    return *atlases_;
}

std::shared_ptr<Texture2D> TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    if (missing_.count(name)) return unreadable(name);  // said once already
    const PictureAtlasIndex::Packed* packed = atlases().packed(name);
    if (!packed) return fromOwnFile(name);
    auto path = FileUtils::instance().resolveAsset(name);
    if (!path) return fromOwnFile(name);  // which says it is missing
    std::optional<std::vector<uint8_t>> ownBytes;
    if (auto onPage = fromAtlas(name, *packed, *path, ownBytes)) {
        textures_[name] = onPage;
        return onPage;
    }
    if (!ownBytes) return unreadable(name);  // fromAtlas has said why
    return fromBytes(name, *path, std::move(*ownBytes));
}

std::shared_ptr<Texture2D> TextureCache::fromAtlas(const std::string& name, const PictureAtlasIndex::Packed& packed,
                                                   const std::filesystem::path& ownFile,
                                                   std::optional<std::vector<uint8_t>>& ownBytes) {
    // The own file is read (once) to see that it is the picture that was packed: a picture
    // redrawn since, or damaged, is not the one on the page.
    std::string why;
    ownBytes = FileUtils::instance().readBytes(ownFile, why);
    if (!ownBytes) {
        missing_.insert(name);
        warn("unreadable picture \"%s\": %s", name.c_str(), why.c_str());
        return nullptr;
    }
    if (ownBytes->size() != packed.bytes || sha1Hex(*ownBytes) != packed.sha1) {
        // A damaged file is named by the check its own file gets next, with what is wrong.
        if (!pictureDamage(*ownBytes))
            warn("picture \"%s\" has changed since the atlas pages were packed; it loads from its own file (the "
                 "atlases need rebuilding)",
                 name.c_str());
        return nullptr;
    }
    auto on = page(packed.at.page);
    if (!on) return nullptr;
    const auto& at = packed.at;
    return Texture2D::onPage(name, std::move(on), at.x, at.y, at.width, at.height, ownFile);
}

std::shared_ptr<Texture2D> TextureCache::page(size_t index) {
    if (refusedPages_.count(index)) return nullptr;
    const std::string& file = atlases().page(index).file;
    if (auto it = textures_.find(file); it != textures_.end() && it->second->isAtlasPage()) {
        if (!it->second->decodeFailed()) return it->second;
        refusedPages_.insert(index);  // its decode failed, which named it: new pictures skip it
        return nullptr;
    }
    auto loaded = loadPage(index);
    if (!loaded) {
        refusedPages_.insert(index);
        return nullptr;
    }
    textures_[file] = loaded;
    return loaded;
}

std::shared_ptr<Texture2D> TextureCache::loadPage(size_t index) {
    const PictureAtlasIndex::Page& entry = atlases().page(index);
    const char* file = entry.file.c_str();
    auto path = FileUtils::instance().resolveAsset(entry.file);
    if (!path) {
        warn("atlas page \"%s\" is missing; its pictures load from their own files", file);
        return nullptr;
    }
    std::string why;
    auto bytes = FileUtils::instance().readBytes(*path, why);
    std::optional<std::string> damage = bytes ? pictureDamage(*bytes) : std::optional<std::string>(why);
    if (damage) {
        warn("atlas page \"%s\" is unreadable (%s); its pictures load from their own files", file, damage->c_str());
        return nullptr;
    }
    if (sha1Hex(*bytes) != entry.sha1) {
        warn("atlas page \"%s\" has changed since it was packed (its SHA-1 is not the index's); its pictures load "
             "from their own files",
             file);
        return nullptr;
    }
    auto texture = Texture2D::fromFileBytes(entry.file, *path, std::move(*bytes));
    if (!texture->valid()) {
        warn("atlas page \"%s\" is unreadable; its pictures load from their own files", file);
        return nullptr;
    }
    if (texture->pixelsWide() < entry.neededWidth || texture->pixelsHigh() < entry.neededHeight) {
        warn("atlas page \"%s\" is %dx%d, too small for the places the index gives on it (%lldx%lld); its pictures "
             "load from their own files",
             file, texture->pixelsWide(), texture->pixelsHigh(), static_cast<long long>(entry.neededWidth),
             static_cast<long long>(entry.neededHeight));
        return nullptr;
    }
    texture->setAtlasPage();
    if (decodeAhead_) texture->decodeInBackground();
    return texture;
}

std::shared_ptr<Texture2D> TextureCache::fromOwnFile(const std::string& name) {
    auto path = FileUtils::instance().resolveAsset(name);
    if (!path) {
        missing_.insert(name);
        if (FileUtils::isSafeRelativeName(name)) warn("missing picture \"%s\"", name.c_str());
        return unreadable(name);
    }
    std::string why;
    auto bytes = FileUtils::instance().readBytes(*path, why);
    if (!bytes) {
        missing_.insert(name);
        warn("unreadable picture \"%s\": %s", name.c_str(), why.c_str());
        return unreadable(name);
    }
    return fromBytes(name, *path, std::move(*bytes));
}

std::shared_ptr<Texture2D> TextureCache::fromBytes(const std::string& name, const std::filesystem::path& path,
                                                   std::vector<uint8_t> bytes) {
    // One read: the check, the size and the decode all work on these bytes.
    if (auto damage = pictureDamage(bytes)) {
        missing_.insert(name);
        warn("unreadable picture \"%s\": %s", name.c_str(), damage->c_str());
        return unreadable(name);
    }
    auto texture = Texture2D::fromFileBytes(name, path, std::move(bytes));
    if (!texture->valid()) {
        missing_.insert(name);
        warn("unreadable picture \"%s\"", name.c_str());
        return unreadable(name);
    }
    if (decodeAhead_) texture->decodeInBackground();
    textures_[name] = texture;
    return texture;
}

std::shared_ptr<Texture2D> TextureCache::unreadable(const std::string& name) {
    missing_.insert(name);
    auto size = atlases().recordedSize(name);
    if (!size) return nullptr;
    auto standIn = Texture2D::placeholder(name, size->width, size->height);
    textures_[name] = standIn;
    return standIn;
}

void TextureCache::addTexture(const std::string& name, std::shared_ptr<Texture2D> texture) {
    // addImage() looks in textures_ before missing_, so a name that failed earlier is found once
    // registered here.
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
        // One reference is the cache's own; a page also counts as used while a picture cut from it
        // lives.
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
    // gone starts at 1 only to enter the loop and is overwritten before it is added: passes
    // dropping 2, 1 and 0 return 3.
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
    refusedPages_.clear();
}

}  // namespace engine
