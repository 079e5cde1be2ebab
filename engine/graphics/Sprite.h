#pragma once
// A picture on screen. Its content size is the picture's pixel size; a missing picture logs one
// line (from the texture cache) and the sprite shows nothing with size 0. Changing the picture
// (a frame change) keeps position, scale and anchor. Flipping mirrors the picture inside its box;
// the bounding box does not change.
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/RenderQueue.h"
#include "engine/graphics/Texture2D.h"

namespace engine {

class Sprite : public Node {
public:
    Sprite();
    static std::unique_ptr<Sprite> create();  // no picture
    static std::unique_ptr<Sprite> create(const std::string& file);
    static std::unique_ptr<Sprite> createWithTexture(std::shared_ptr<Texture2D> texture);
    const char* typeName() const override { return "Sprite"; }

    // Replaces the picture (by file name through the cache, or directly). An empty name clears.
    void setTexture(const std::string& file);
    void setTexture(std::shared_ptr<Texture2D> texture);
    const std::shared_ptr<Texture2D>& getTexture() const { return texture_; }
    // The file the picture came from ("" when none).
    const std::string& getFileName() const { return file_; }
    // Shows only part of the picture (pixels, origin top-left); the content size follows it.
    void setTextureRect(const Rect& pixels);
    Rect getTextureRect() const { return rect_; }

    void setFlippedX(bool f) override { flipX_ = f; }
    void setFlippedY(bool f) override { flipY_ = f; }
    bool isFlippedX() const override { return flipX_; }
    bool isFlippedY() const override { return flipY_; }

    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(RenderQueue& queue, const AffineTransform& nodeToWindow) override;
    void describe(nlohmann::json& out) const override;

protected:
    // The quad for a part of the content box, with matching texture coordinates.
    void emitQuad(RenderQueue& queue, const AffineTransform& toWindow, Rect local, Rect uv) const;

private:
    std::shared_ptr<Texture2D> texture_;
    std::string file_;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::alphaNormal();
};

}  // namespace engine
