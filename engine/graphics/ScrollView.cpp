/*
 * Scrolls a container node inside a fixed view by moving the container's position, which is the
 * content offset. One finger at a time drags it; on release a fast drag becomes a glide and a slow
 * one springs back if it ended outside the limits. update() advances glides and timed moves, and
 * visit() clips drawing to the view. The flags dragging_, animating_ and gliding_ decide who moves
 * the container, in that order of precedence.
 */
#include "engine/graphics/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"

namespace engine {
namespace {
// Past the ends the finger's push fades quickly, so a fling stops soon after it overshoots.
constexpr float kOutsideDrag = 0.5f;
}  // namespace

ScrollView::ScrollView() {
    setTouchEnabled(true);
    auto container = Node::create();
    container->setAnchorPoint({0, 0});
    container_ = Node::addChild(std::move(container));
}

// A given container replaces the default one, and null keeps the default. Node::addChild is named
// outright so the container becomes a child of the view itself. Glides and animations need the
// update scheduled here.
std::unique_ptr<ScrollView> ScrollView::create(Size viewSize, std::unique_ptr<Node> container) {
    auto view = std::make_unique<ScrollView>();
    if (container) {
        view->removeChild(view->container_);
        container->setPosition(0, 0);
        view->container_ = view->Node::addChild(std::move(container));
    }
    view->setViewSize(viewSize);
    view->scheduleUpdate();
    return view;
}

// The node's own size is the view's. Node:: is needed because this class's setContentSize()
// resizes the container instead.
void ScrollView::setViewSize(Size size) {
    viewSize_ = size;
    Node::setContentSize(size);
}

void ScrollView::setContentSize(Size size) {
    if (container_) container_->setContentSize(size);
}

Size ScrollView::getContentSize() const { return container_ ? container_->getContentSize() : Size(); }

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

// The offset at which the content's far edge meets the view's: a view 300 wide over content 1000
// wide at scale 1 gives -700, and at scale 2 gives -1700.
Vec2 ScrollView::minContainerOffset() const {
    const Size content = container_->getContentSize();
    return {viewSize_.width - content.width * container_->getScaleX(),
            viewSize_.height - content.height * container_->getScaleY()};
}

Vec2 ScrollView::clampOffset(Vec2 offset) const {
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // Content smaller than the view puts lo above hi, and std::clamp needs its bounds in order;
    // taking the smaller one pins the offset to hi.
    return {std::clamp(offset.x, std::min(lo.x, hi.x), hi.x), std::clamp(offset.y, std::min(lo.y, hi.y), hi.y)};
}

Vec2 ScrollView::restrictToDirection(Vec2 delta) const {
    if (direction_ == ScrollDirection::Horizontal) delta.y = 0;
    if (direction_ == ScrollDirection::Vertical) delta.x = 0;
    return delta;
}

// A bounceable view accepts an offset beyond the ends as given. Any glide stops, and an animated
// move starts from wherever the container stands.
void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (!bounceable_) offset = clampOffset(offset);
    gliding_ = false;
    if (animated) {
        startGlide(offset);
        return;
    }
    animating_ = false;
    container_->setPosition(offset);
}

void ScrollView::startGlide(Vec2 to) {
    animating_ = true;
    animFrom_ = container_->getPosition();
    animTo_ = to;
    animElapsed_ = 0;
}

void ScrollView::springBackIfOutside() {
    const Vec2 offset = container_->getPosition();
    const Vec2 inside = clampOffset(offset);
    if (!(inside == offset)) startGlide(inside);
}

Rect ScrollView::viewRectInWindow() const {
    return nodeToWorldTransform().applyToRect({0, 0, viewSize_.width, viewSize_.height});
}

// The first touch inside the view is followed until it ends, and others are ignored meanwhile.
// Catching the content also stops a glide or animation in progress.
void ScrollView::touchesBegan(const TouchSet& touches) {
    if (touchId_ >= 0 || !isVisibleInTree()) return;
    const Rect view = viewRectInWindow();
    for (Touch* touch : touches) {
        if (!view.containsPoint(touch->getLocation())) continue;
        touchId_ = touch->getID();
        dragging_ = true;
        gliding_ = animating_ = false;
        velocity_ = {};
        return;
    }
}

void ScrollView::touchesMoved(const TouchSet& touches) {
    if (touchId_ < 0) return;
    for (Touch* touch : touches) {
        if (touch->getID() != touchId_) continue;
        // The finger's travel measured in this node's space, where the offset lives.
        const Director* d = Director::getInstance();
        const Vec2 now = touch->getLocation();
        const Vec2 before = d ? d->convertToGL(touch->getPreviousLocationInView()) : touch->getPreviousLocationInView();
        // Converting both points cancels the view's own scale: in a view scaled by 2, a drag of 20
        // window units moves the content by 10.
        const Vec2 delta = restrictToDirection(convertToNodeSpace(now) - convertToNodeSpace(before));
        const Vec2 old = container_->getPosition();
        Vec2 next = old + delta;
        if (!bounceable_) next = clampOffset(next);
        container_->setPosition(next);
        // The distance really moved, after clamping, so a drag held against an end leaves no speed
        // for a glide.
        velocity_ = next - old;
        return;
    }
}

void ScrollView::touchesEnded(const TouchSet& touches) {
    if (touchId_ < 0) return;
    for (Touch* touch : touches) {
        if (touch->getID() != touchId_) continue;
        touchId_ = -1;
        dragging_ = false;
        if (velocity_.length() >= kStopSpeed) {
            gliding_ = true;
        } else {
            springBackIfOutside();
        }
        return;
    }
}

void ScrollView::update(float dt) {
    if (dragging_) return;
    if (animating_) {
        animElapsed_ += dt;
        const float t = std::min(1.0f, animElapsed_ / kBounceDuration);
        // Starts fast and slows to a stop: at half the time three quarters of the way is done.
        const float eased = 1 - (1 - t) * (1 - t);
        container_->setPosition(animFrom_ + (animTo_ - animFrom_) * eased);
        if (t >= 1) animating_ = false;
        return;
    }
    if (!gliding_) return;
    const Vec2 old = container_->getPosition();
    // velocity_ is a distance per step and is not scaled by dt; it carries on from the last drag
    // move.
    Vec2 next = old + velocity_;
    if (!bounceable_) next = clampOffset(next);
    container_->setPosition(next);
    // Measured again from the real step, so a view that cannot bounce loses its speed on an axis
    // where it hits the end.
    velocity_ = (next - old) * kDeceleration;
    if (!(clampOffset(next) == next)) velocity_ = velocity_ * kOutsideDrag;
    if (velocity_.length() < kStopSpeed) {
        gliding_ = false;
        velocity_ = {};
        // A glide may come to rest outside the limits; this starts the animation that brings it
        // back.
        springBackIfOutside();
    }
}

void ScrollView::visit(RenderQueue& queue, const AffineTransform& parentToWindow) {
    if (!isVisible()) return;
    if (!clipping_) {
        Layer::visit(queue, parentToWindow);
        return;
    }
    // The clip needs this node's own transform included, while Layer::visit() is given the
    // parent's. Each push must be matched by the pop below.
    const AffineTransform toWindow = parentToWindow * nodeToParentTransform();
    queue.pushClip(toWindow.applyToRect({0, 0, viewSize_.width, viewSize_.height}));
    Layer::visit(queue, parentToWindow);
    queue.popClip();
}

// The search starts at the parent, so a scroll view passed as `node` is not tested against itself.
// With nested views the point must lie in every clipping one; with none the answer is true.
bool isInsideClippingAncestors(const Node& node, Vec2 windowPoint) {
    for (const Node* p = node.getParent(); p; p = p->getParent())
        if (auto* view = dynamic_cast<const ScrollView*>(p); view && view->isClippingToBounds())
            if (!view->viewRectInWindow().containsPoint(windowPoint)) return false;
    return true;
}

}  // namespace engine
