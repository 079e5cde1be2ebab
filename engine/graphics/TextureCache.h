#pragma once
// Pictures by file name, each loaded once. A missing picture logs one line naming the file
// and yields null (the sprite shows nothing, size 0); it is not retried every frame.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/graphics/Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& instance();

    // The picture named `name` in the assets folder, or null (logged once per name).
    std::shared_ptr<Texture2D> addImage(const std::string& name);
    // Registers a texture made in memory under a name (embedded particle pictures).
    void addTexture(const std::string& name, std::shared_ptr<Texture2D> texture);
    std::shared_ptr<Texture2D> find(const std::string& name) const;
    // Forgets every picture; nodes keep theirs alive, so nothing on screen changes.
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

private:
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> textures_;
    std::unordered_set<std::string> missing_;
};

}  // namespace engine
