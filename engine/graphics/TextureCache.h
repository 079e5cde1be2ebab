#pragma once
// Pictures by file name, each loaded once. Loading reads the picture's file once: its check,
// its size and its decode use those bytes. A picture that cannot be had (missing, damaged) logs
// one line naming the file, once, and is not retried every frame; where the assets record its
// size (the atlas index does for every picture a scene draws) it becomes a plain placeholder of
// that size, so the box a scene hit-tests stays; otherwise it yields null (size 0).
//
// Packed pictures are drawn from their atlas page only while the index, the page and the
// picture's own file are all as they were packed (their SHA-1s match); anything else sends the
// picture to its own file, with one line saying what changed. See PictureAtlasIndex.
//
// The cache holds a picture only while it may be wanted again soon: the runtime drops what no
// node holds once a scene has gone (removeUnusedTextures), so memory follows the scene on
// screen instead of every scene ever shown.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/graphics/PictureAtlasIndex.h"
#include "engine/graphics/Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& instance();

    // The picture named `name` in the assets folder: from its atlas page, with its own name and
    // size, when it is packed and everything still matches; else from its own file; else its
    // placeholder or null (logged once per name).
    std::shared_ptr<Texture2D> addImage(const std::string& name);
    // Registers a texture made in memory under a name (embedded particle pictures).
    void addTexture(const std::string& name, std::shared_ptr<Texture2D> texture);
    std::shared_ptr<Texture2D> find(const std::string& name) const;
    // Forgets every picture; nodes keep theirs alive, so nothing on screen changes.
    void removeAllTextures();
    // Forgets the pictures no node holds any more (called when a scene has gone), keeping the
    // names of missing pictures so they still log only once. Returns how many were dropped.
    size_t removeUnusedTextures();
    size_t size() const { return textures_.size(); }

    // What the cache holds, for the memory figures: pictures, those some node still holds,
    // decoded bytes kept in memory and the bytes the pictures take once decoded.
    struct Stats {
        size_t pictures = 0, inUse = 0;
        size_t cpuBytes = 0, pixelBytes = 0;
    };
    Stats stats() const;

    // While on, a picture loaded from its file starts decoding at once on the background
    // worker (runs that draw every frame: the window); off, it is decoded when first drawn
    // (headless runs, which seldom draw). Atlas pages count as pictures.
    void setDecodeAhead(bool on) { decodeAhead_ = on; }

private:
    const PictureAtlasIndex& atlases();
    // The packed picture on its page, or null when it is to come from its own file; `ownBytes`
    // then holds the own file's bytes if they were read to compare them with the index.
    std::shared_ptr<Texture2D> fromAtlas(const std::string& name, const PictureAtlasIndex::Packed& packed,
                                         const std::filesystem::path& ownFile,
                                         std::optional<std::vector<uint8_t>>& ownBytes);
    // The page, loaded and checked against the index once; null when it is refused.
    std::shared_ptr<Texture2D> page(size_t index);
    std::shared_ptr<Texture2D> loadPage(size_t index);
    std::shared_ptr<Texture2D> fromOwnFile(const std::string& name);
    std::shared_ptr<Texture2D> fromBytes(const std::string& name, const std::filesystem::path& path,
                                         std::vector<uint8_t> bytes);
    // After the one line saying why the picture cannot be had: its placeholder, or null.
    std::shared_ptr<Texture2D> unreadable(const std::string& name);

    std::unordered_map<std::string, std::shared_ptr<Texture2D>> textures_;
    std::optional<PictureAtlasIndex> atlases_;  // read at the first picture after a clear
    std::unordered_set<std::string> kept_;       // pages that stay across scene changes
    std::unordered_set<size_t> refusedPages_;    // said once; their pictures use their own files
    bool decodeAhead_ = false;
    std::unordered_set<std::string> missing_;
};

}  // namespace engine
