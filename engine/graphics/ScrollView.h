#pragma once
// A window onto a larger container that the finger drags. The container is a child node whose
// position is the content offset; the scroll view's own box is its view rectangle. Offsets run
// from (view − content size) to (0, 0): at (0, 0) the container's lower-left corner sits on the
// view's lower-left corner.
//
// Touches come as a layer's do (set-based, after the targeted handlers), so a menu that does
// not swallow (the game's strip menu) lets the same finger scroll the strip. Only a touch that
// begins inside the view rectangle, while the view and its ancestors are visible, drags it.
// After release the strip glides on (the last move's speed, × 0.95 each step, until under
// half a point a step); bounceable views may be dragged past the ends and then spring back;
// others stop at the ends. With clipping on, nothing of the container draws outside the view,
// and menus inside ignore presses outside it. The motion runs in update(), every step.
//
// As in engines of this kind, addChild() and setContentSize() on a ScrollView act on the
// container: the game fills and sizes the strip through the scroll view itself.
#include <memory>

#include "engine/core/Layer.h"
#include "engine/core/RenderQueue.h"

namespace engine {

enum class ScrollDirection { Horizontal, Vertical, Both };

class ScrollView : public Layer {
public:
    static constexpr float kDeceleration = 0.95f;
    static constexpr float kStopSpeed = 0.5f;          // points a step
    static constexpr float kBounceDuration = 0.15f;    // seconds to spring back into range

    ScrollView();
    static std::unique_ptr<ScrollView> create(Size viewSize, std::unique_ptr<Node> container = nullptr);
    const char* typeName() const override { return "ScrollView"; }

    Node* getContainer() const { return container_; }
    void setViewSize(Size size);
    Size getViewSize() const { return viewSize_; }
    // The container's size (what there is to scroll through).
    void setContentSize(Size size) override;
    Size getContentSize() const;

    void setDirection(ScrollDirection d) { direction_ = d; }
    ScrollDirection getDirection() const { return direction_; }
    void setBounceable(bool on) { bounceable_ = on; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool on) { clipping_ = on; }
    bool isClippingToBounds() const { return clipping_; }

    // Moves the container; without bounce the offset is held inside the range. Animated moves
    // glide there over a short time.
    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return {0, 0}; }
    bool isDragging() const { return dragging_; }
    // Whether the strip is still moving by itself (gliding or springing back).
    bool isMoving() const { return gliding_ || animating_; }

    // The view rectangle in window coordinates.
    Rect viewRectInWindow() const;

    // Children go into the container.
    template <class T>
    T* addChild(std::unique_ptr<T> child) { return container_->addChild(std::move(child)); }
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z) { return container_->addChild(std::move(child), z); }
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z, int tag) { return container_->addChild(std::move(child), z, tag); }

    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override { touchesEnded(touches); }

    void update(float dt) override;
    void visit(RenderQueue& queue, const AffineTransform& parentToWindow) override;

private:
    Vec2 clampOffset(Vec2 offset) const;
    Vec2 restrictToDirection(Vec2 delta) const;
    void springBackIfOutside();
    void startGlide(Vec2 to);

    Node* container_ = nullptr;
    Size viewSize_;
    ScrollDirection direction_ = ScrollDirection::Both;
    bool bounceable_ = true;
    bool clipping_ = true;

    int touchId_ = -1;
    bool dragging_ = false;
    Vec2 velocity_;      // points a step, in the scroll view's space
    bool gliding_ = false;

    bool animating_ = false;
    Vec2 animFrom_, animTo_;
    float animElapsed_ = 0;
};

// False when the window point lies outside the view of a clipping scroll view that encloses
// `node` (menus use this so hidden parts of a strip cannot be pressed).
bool isInsideClippingAncestors(const Node& node, Vec2 windowPoint);

}  // namespace engine
