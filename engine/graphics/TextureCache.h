#pragma once
// Pictures by file name, each loaded once. A missing picture logs one line naming the file
// and yields null (the sprite shows nothing, size 0); it is not retried every frame. Loading
// reads the picture's file once: its check, its size and its decode use those bytes.
//
// The cache holds a picture only while it may be wanted again soon: the runtime drops what no
// node holds once a scene has gone (removeUnusedTextures), so memory follows the scene on
// screen instead of every scene ever shown.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/graphics/PictureAtlasIndex.h"
#include "engine/graphics/Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& instance();

    // The picture named `name` in the assets folder, or null (logged once per name). A picture
    // the atlas index lists is drawn from its atlas page, with its own name and size; when the
    // page cannot be loaded the picture's own file is used.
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
    std::shared_ptr<Texture2D> fromAtlas(const std::string& name);
    std::shared_ptr<Texture2D> fromOwnFile(const std::string& name);

    std::unordered_map<std::string, std::shared_ptr<Texture2D>> textures_;
    std::optional<PictureAtlasIndex> atlases_;  // read at the first picture after a clear
    std::unordered_set<std::string> kept_;       // pages that stay across scene changes
    bool decodeAhead_ = false;
    std::unordered_set<std::string> missing_;
};

}  // namespace engine
