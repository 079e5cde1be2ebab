/*
 * Draws a picture, or a part of one, as a single textured quad. Both setTexture() overloads and
 * setTextureRect() keep rect_, in picture pixels, in step with the node's content size; draw()
 * turns rect_ into 0–1 coordinates, and emitQuad() places, tints and queues the box. Choosing a
 * picture resets rect_ to the whole of it, so a part must be set after the picture.
 */
#include "engine/graphics/Sprite.h"

#include <nlohmann/json.hpp>

#include "engine/graphics/TextureCache.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

std::unique_ptr<Sprite> Sprite::create() { return std::make_unique<Sprite>(); }

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
    auto s = std::make_unique<Sprite>();
    s->setTexture(file);
    return s;
}

std::unique_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture2D> texture) {
    auto s = std::make_unique<Sprite>();
    s->setTexture(std::move(texture));
    return s;
}

void Sprite::setTexture(const std::string& file) {
    // The name is kept even when the cache returns null, so getFileName() and describe() still
    // tell which picture was asked for.
    file_ = file;
    texture_ = file.empty() ? nullptr : TextureCache::instance().addImage(file);
    rect_ = texture_ ? Rect(0, 0, float(texture_->pixelsWide()), float(texture_->pixelsHigh())) : Rect();
    setContentSize(rect_.size);
}

void Sprite::setTexture(std::shared_ptr<Texture2D> texture) {
    texture_ = std::move(texture);
    file_ = texture_ ? texture_->name() : std::string();
    rect_ = texture_ ? Rect(0, 0, float(texture_->pixelsWide()), float(texture_->pixelsHigh())) : Rect();
    setContentSize(rect_.size);
}

void Sprite::setTextureRect(const Rect& pixels) {
    rect_ = pixels;
    setContentSize(pixels.size);
}

void Sprite::emitQuad(RenderQueue& queue, const AffineTransform& toWindow, Rect local, Rect uv) const {
    const Color3B c = getColor();
    const Color4F colour{c.r / 255.f, c.g / 255.f, c.b / 255.f, getOpacity() / 255.f};
    float u0 = uv.minX(), u1 = uv.maxX(), v0 = uv.minY(), v1 = uv.maxY();
    // Flipping swaps only texture coordinates, so the corners stay where they are.
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(v0, v1);
    Quad q;
    // Texture v runs down the picture, so the bottom of the box takes the bottom row (v1).
    q.v[0] = {toWindow.apply({local.minX(), local.minY()}), u0, v1, colour};
    q.v[1] = {toWindow.apply({local.maxX(), local.minY()}), u1, v1, colour};
    q.v[2] = {toWindow.apply({local.minX(), local.maxY()}), u0, v0, colour};
    q.v[3] = {toWindow.apply({local.maxX(), local.maxY()}), u1, v0, colour};
    queue.addQuad(texture_, blend_, q);
}

void Sprite::draw(RenderQueue& queue, const AffineTransform& nodeToWindow) {
    // valid() also keeps the divisions below from meeting a zero width or height.
    if (!texture_ || !texture_->valid() || getOpacity() == 0) return;
    const float tw = float(texture_->pixelsWide()), th = float(texture_->pixelsHigh());
    const Size size = getContentSize();
    // With rect_ (64, 0, 32, 32) on a 128×64 picture, uv becomes (0.5, 0, 0.25, 0.5).
    emitQuad(queue, nodeToWindow, {0, 0, size.width, size.height},
             {rect_.minX() / tw, rect_.minY() / th, rect_.size.width / tw, rect_.size.height / th});
}

void Sprite::describe(nlohmann::json& out) const {
    if (!file_.empty()) out["file"] = file_;
}

}  // namespace engine
