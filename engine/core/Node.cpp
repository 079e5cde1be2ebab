#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/RenderQueue.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {
uint64_t g_arrivalCounter = 0;
}

// Only ownership of this token counts, not its value: the weak copies expire once the destructor
// drops it.
Node::Node() : alive_(std::make_shared<int>(1)) {}

Node::~Node() {
    // Dropped first, so a NodeRef already reads null while timers, actions and children are torn
    // down.
    alive_.reset();
    if (Director* d = Director::getInstance()) {
        d->getScheduler().unscheduleAllForTarget(this);
        d->getActionManager().removeAllActionsFromTarget(this);
    }
    // Children go first, while their parent is still whole.
    for (auto& c : children_) c->parent_ = nullptr;
    children_.clear();
}

void Node::insertChild(std::unique_ptr<Node> child, int z, int tag) {
    if (!child) {
        warn("addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        warn("addChild: child already has a parent; ignored");
        return;
    }
    child->parent_ = this;
    child->zOrder_ = z;
    child->tag_ = tag;
    child->arrival_ = ++g_arrivalCounter;
    children_.push_back(std::move(child));
    sortDirty_ = true;
    onChildrenChanged();
}

std::unique_ptr<Node> Node::detachChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    // The sorted cache still holds the raw pointer at this point; the flag makes the next
    // getChildren rebuild it before use.
    sortDirty_ = true;
    onChildrenChanged();
    return owned;
}

void Node::removeChild(Node* child, bool cleanup) {
    std::unique_ptr<Node> owned = detachChild(child);
    if (!owned) return;
    // Cleanup covers this node alone; its descendants keep their timers and actions until they are
    // destroyed with it.
    if (cleanup) {
        owned->stopAllActions();
        owned->unscheduleAllCallbacks();
    }
    if (Director* d = Director::getInstance())
        d->destroyLater(std::move(owned));
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildren() {
    while (!children_.empty()) removeChild(children_.back().get());
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

// Looks at direct children only, in order of adding, so the earliest of several equal tags wins;
// kNoTag finds the first untagged child.
Node* Node::getChildByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::sortChildrenIfNeeded() const {
    if (!sortDirty_) return;
    sorted_.clear();
    for (auto& c : children_) sorted_.push_back(c.get());
    // Equal z falls back to arrival: children added with z 0, -1, 0 come out as second, first,
    // third.
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const Node* a, const Node* b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    sortDirty_ = false;
}

// The reference is to the cache itself, which a later call may rebuild in place, so don't hold it
// across adding, removing or reordering children.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return sorted_;
}

void Node::setZOrder(int z) {
    zOrder_ = z;
    if (parent_) parent_->sortDirty_ = true;
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

AffineTransform Node::nodeToParentTransform() const {
    if (!dirty_) return transform_;
    // With size 100x50, anchor 0.5/0.5, position (200, 100) and scale 2, the anchor is (50, 25)
    // and the origin lands at (100, 50). Ignoring the anchor first shifts the position to (250,
    // 125), which puts the origin at (150, 75), or exactly at (200, 100) when the scale is 1.
    const Vec2 anchor = getAnchorPointInPoints();
    float x = position_.x, y = position_.y;
    if (ignoreAnchor_) {
        x += anchor.x;
        y += anchor.y;
    }
    // Clockwise degrees: a positive angle turns +x towards -y.
    const double radians = -double(rotation_) * std::numbers::pi / 180.0;
    const float c = float(std::cos(radians)), s = float(std::sin(radians));
    AffineTransform t{c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_, x, y};
    // Then move the anchor to the origin first: T(pos) · R · S · T(-anchor).
    t.tx += t.a * -anchor.x + t.c * -anchor.y;
    t.ty += t.b * -anchor.x + t.d * -anchor.y;
    transform_ = t;
    dirty_ = false;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each parent multiplies on the left, so a point passes through the node's own matrix first
    // and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const { return nodeToParentTransform().applyToRect(localBounds()); }

// Boxes the content rectangle once, after the full transform. For a rotated node the box is larger
// than the picture, and containsWorldPoint accepts its corners too.
Rect Node::getWorldBoundingBox() const { return nodeToWorldTransform().applyToRect(localBounds()); }

bool Node::containsWorldPoint(Vec2 windowPoint) const { return getWorldBoundingBox().containsPoint(windowPoint); }

Action* Node::runAction(std::unique_ptr<Action> action) {
    Director* d = Director::getInstance();
    if (!d) {
        warn("runAction: no director; action dropped");
        return nullptr;
    }
    return d->getActionManager().addAction(std::move(action), this);
}

Action* Node::runAction(const Action& prototype) { return runAction(prototype.clone()); }

void Node::stopAllActions() {
    if (Director* d = Director::getInstance()) d->getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (Director* d = Director::getInstance()) d->getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (Director* d = Director::getInstance()) d->getActionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    Director* d = Director::getInstance();
    return d ? d->getActionManager().getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    Director* d = Director::getInstance();
    return d ? d->getActionManager().numberOfRunningActionsInTarget(this) : 0;
}

void Node::scheduleHandler(const HandlerId& id, std::function<void(float)> fn, float interval, unsigned repeat,
                           float delay) {
    if (Director* d = Director::getInstance()) d->getScheduler().schedule(this, id, std::move(fn), interval, repeat, delay);
}

void Node::unscheduleHandler(const HandlerId& id) {
    if (Director* d = Director::getInstance()) d->getScheduler().unschedule(this, id);
}

bool Node::isHandlerScheduled(const HandlerId& id) const {
    Director* d = Director::getInstance();
    return d && d->getScheduler().isScheduled(this, id);
}

void Node::unscheduleAllCallbacks() {
    if (Director* d = Director::getInstance()) d->getScheduler().unscheduleAllForTarget(this);
}

void Node::scheduleUpdate() {
    // The lambda holds a bare pointer, which is sound because the destructor unschedules this
    // target. A second call changes nothing, as the scheduler keeps one update per target.
    if (Director* d = Director::getInstance()) d->getScheduler().scheduleUpdate(this, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    if (Director* d = Director::getInstance()) d->getScheduler().unscheduleUpdate(this);
}

void Node::visit(RenderQueue& queue, const AffineTransform& parentToWindow) {
    if (!visible_) return;
    const AffineTransform toWindow = parentToWindow * nodeToParentTransform();
    const auto& kids = getChildren();
    size_t i = 0;
    // The list is sorted, so this loop stops at the first z of 0 or more: children at -1, 0 and 2
    // draw as -1, the node, 0, 2.
    for (; i < kids.size() && kids[i]->zOrder_ < 0; ++i) kids[i]->visit(queue, toWindow);
    draw(queue, toWindow);
    for (; i < kids.size(); ++i) kids[i]->visit(queue, toWindow);
}

}  // namespace engine
