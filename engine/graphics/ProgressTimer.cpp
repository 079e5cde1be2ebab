#include "engine/graphics/ProgressTimer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"

namespace engine {

ProgressTimer::ProgressTimer() { setAnchorPoint({0.5f, 0.5f}); }

std::unique_ptr<ProgressTimer> ProgressTimer::create(std::unique_ptr<Sprite> sprite) {
    auto timer = std::make_unique<ProgressTimer>();
    timer->setSprite(std::move(sprite));
    return timer;
}

// The content size is taken from the sprite here and only here; a null sprite gives an empty size
// and draw() then returns early.
void ProgressTimer::setSprite(std::unique_ptr<Sprite> sprite) {
    sprite_ = std::move(sprite);
    setContentSize(sprite_ ? sprite_->getContentSize() : Size());
}

void ProgressTimer::setType(Type type) {
    if (type == Type::Radial && !radialReported_) {
        radialReported_ = true;
        warn("progress timer: the radial kind is not drawn; shown as a bar");
    }
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
    midpoint_ = {std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
    rate_ = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
}

void ProgressTimer::setPercentage(float percent) { percentage_ = std::clamp(percent, 0.0f, 100.0f); }

Rect ProgressTimer::shownFraction() const {
    const float alpha = percentage_ / 100.0f;
    // Along each axis the shown length runs from (1 − rate) at 0 % to 1 at 100 %, and it grows
    // out of the midpoint: a midpoint of 0 grows from the low edge, 1 from the high edge.
    const float w = 1 - rate_.x * (1 - alpha), h = 1 - rate_.y * (1 - alpha);
    // With midpoint (0, 0.5), rate (1, 0) and 25 %, w is 0.25 and h is 1, giving the left quarter
    // at full height. With midpoint 0.5 and rate 1 on an axis, 50 % shows the stretch from 0.25 to
    // 0.75.
    return {midpoint_.x * (1 - w), midpoint_.y * (1 - h), w, h};
}

void ProgressTimer::draw(RenderQueue& queue, const AffineTransform& nodeToWindow) {
    if (!sprite_) return;
    const auto& texture = sprite_->getTexture();
    if (!texture || !texture->valid() || getOpacity() == 0 || sprite_->getOpacity() == 0) return;
    const Rect f = shownFraction();
    if (f.size.width <= 0 || f.size.height <= 0) return;

    const Size size = getContentSize();
    const Rect texRect = sprite_->getTextureRect();
    const float tw = float(texture->pixelsWide()), th = float(texture->pixelsHigh());
    float fx0 = f.minX(), fx1 = f.maxX();
    float fy0 = f.minY(), fy1 = f.maxY();
    // A flipped picture shows the mirrored part of its texture in the same box.
    float ux0 = sprite_->isFlippedX() ? 1 - fx0 : fx0, ux1 = sprite_->isFlippedX() ? 1 - fx1 : fx1;
    float vy0 = sprite_->isFlippedY() ? 1 - fy0 : fy0, vy1 = sprite_->isFlippedY() ? 1 - fy1 : fy1;
    // Texture v runs down the picture, box y runs up.
    auto u = [&](float fx) { return (texRect.minX() + fx * texRect.size.width) / tw; };
    // A box fraction of 0 is the picture's bottom edge, so it maps to the lower end of the texture
    // rectangle, and 1 maps to its top.
    auto v = [&](float fy) { return (texRect.minY() + (1 - fy) * texRect.size.height) / th; };

    const Color3B a = getColor(), b = sprite_->getColor();
    // Each factor runs to 255, so 255 × 255 = 65025 scales the product to 0–1: two opacities of
    // 128 give about 0.25.
    const Color4F colour{a.r * b.r / 65025.f, a.g * b.g / 65025.f, a.b * b.b / 65025.f,
                         getOpacity() * sprite_->getOpacity() / 65025.f};
    const float x0 = fx0 * size.width, x1 = fx1 * size.width, y0 = fy0 * size.height, y1 = fy1 * size.height;
    Quad q;
    // Corners go bottom left, bottom right, top left, top right in node space; positions and
    // texture coordinates must keep the same order.
    q.v[0] = {nodeToWindow.apply({x0, y0}), u(ux0), v(vy0), colour};
    q.v[1] = {nodeToWindow.apply({x1, y0}), u(ux1), v(vy0), colour};
    q.v[2] = {nodeToWindow.apply({x0, y1}), u(ux0), v(vy1), colour};
    q.v[3] = {nodeToWindow.apply({x1, y1}), u(ux1), v(vy1), colour};
    queue.addQuad(texture, sprite_->getBlendFunc(), q);
}

void ProgressTimer::describe(nlohmann::json& out) const {
    if (sprite_ && !sprite_->getFileName().empty()) out["file"] = sprite_->getFileName();
    out["percentage"] = percentage_;
}

}  // namespace engine
