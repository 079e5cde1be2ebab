#include "engine/core/actions/Follow.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/platform/Log.h"

namespace engine {

Follow::Follow(Node* followed, Rect world)
    : followed_(followed), world_(world), bounded_(!(world == Rect{})) {
    if (!followed) warn("Follow: no node to follow; the follow ends at once");
}

void Follow::step(double) {
    Node* followed = followed_.get();
    if (!target_ || !followed) return;
    const Director* director = Director::getInstance();
    const Size win = director ? director->getWinSize() : Size{};
    const Vec2 half{win.width * 0.5f, win.height * 0.5f};
    Vec2 p = half - followed->getPosition();
    if (bounded_) {
        // The target's position range that keeps the window inside the world; when the world is
        // narrower (or lower) than the window, the range shrinks to its middle.
        float left = win.width - world_.maxX(), right = -world_.minX();
        float bottom = win.height - world_.maxY(), top = -world_.minY();
        if (right < left) left = right = (left + right) * 0.5f;
        if (top < bottom) bottom = top = (bottom + top) * 0.5f;
        p = {std::clamp(p.x, left, right), std::clamp(p.y, bottom, top)};
    }
    target_->setPosition(p);
}

std::unique_ptr<Action> Follow::clone() const {
    auto copy = std::make_unique<Follow>(*this);
    copy->target_ = nullptr;
    return copy;
}

}  // namespace engine
