#pragma once
// Shows part of a picture according to a percentage (0–100, clamped): a progress bar. The
// shown part starts at the midpoint (a fraction of the picture) and grows along each axis whose
// bar change rate is 1; along an axis with rate 0 the picture is always whole. With midpoint
// (0, 0.5) and rate (1, 0) the bar fills from the left edge to the right. The content size is the
// picture's; only the shown part is drawn, with texture coordinates to match. The radial kind
// is not drawn by this engine: asking for it logs once and the timer stays a bar.
#include <memory>

#include "engine/core/Node.h"
#include "engine/core/RenderQueue.h"
#include "engine/graphics/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    ProgressTimer();
    static std::unique_ptr<ProgressTimer> create(std::unique_ptr<Sprite> sprite);
    const char* typeName() const override { return "ProgressTimer"; }

    void setType(Type type);
    Type getType() const { return Type::Bar; }
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return rate_; }
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }

    Sprite* getSprite() const { return sprite_.get(); }
    void setSprite(std::unique_ptr<Sprite> sprite);

    // The shown part of the content box, as fractions of it (0–1 on each axis, y up).
    Rect shownFraction() const;

    void draw(RenderQueue& queue, const AffineTransform& nodeToWindow) override;
    void describe(nlohmann::json& out) const override;

private:
    // The picture is held, not a child: it draws only through the timer.
    std::unique_ptr<Sprite> sprite_;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
    bool radialReported_ = false;
};

}  // namespace engine
