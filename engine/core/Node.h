#pragma once
// The scene-graph node. A parent owns its children (unique_ptr); pointers that scenes keep to
// children are non-owning and stay valid while the child is in the tree (games hide nodes rather
// than remove them). Removing a child hands it to the director, which destroys it at the end of
// the step, so a node may remove itself from inside its own action or timer.
//
// Geometry: position in the parent's space; anchor point as a fraction of the content size (a
// plain node 0/0, sprites 0.5/0.5); rotation in degrees, clockwise; scale x/y. Nodes that ignore
// the anchor for their position (layers, scenes, menus) place their origin at their position but
// still scale and rotate about the anchor. The bounding box is the parent-space box around the
// transformed content rectangle.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Geometry.h"

namespace engine {

class Action;
class RenderQueue;
class Scheduler;
class Touch;

// Nodes that claim single touches before the layers see them (menus) implement this. Handlers
// are asked in priority order (lower first); one that claims a touch and swallows it hides the
// touch from every later handler and from the layers.
class TouchTarget {
public:
    virtual ~TouchTarget() = default;
    virtual int touchPriority() const = 0;
    virtual bool swallowsTouches() const = 0;
    // Returns whether the handler claims the touch (it then gets its moves and its end).
    virtual bool touchBegan(Touch& touch) = 0;
    virtual void touchMoved(Touch&) {}
    virtual void touchEnded(Touch&) {}
    virtual void touchCancelled(Touch&) {}
};

// Identifies a handler for the scheduler: a member function pointer's bytes, or any other key.
struct HandlerId {
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};
    const void* typeTag = nullptr;
    bool operator==(const HandlerId&) const = default;

    template <class T, class F>
    static HandlerId of(F T::*member) {
        static_assert(sizeof(member) <= sizeof(bytes));
        HandlerId id;
        std::memcpy(id.bytes.data(), &member, sizeof(member));
        static const char tag = 0;  // one address per (T, F)
        id.typeTag = &tag;
        return id;
    }
};

inline constexpr unsigned kRepeatForever = 0xFFFFFFFEu;
inline constexpr int kNoTag = -1;

class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::unique_ptr<Node> create() { return std::make_unique<Node>(); }
    // The kind shown in the scene dump ("Node", "Sprite", "Layer", …).
    virtual const char* typeName() const { return "Node"; }

    // ---- hierarchy ----
    template <class T>
    T* addChild(std::unique_ptr<T> child) {
        T* raw = child.get();
        insertChild(std::move(child), raw ? raw->zOrder_ : 0, raw ? raw->tag_ : kNoTag);
        return raw;
    }
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z) {
        T* raw = child.get();
        insertChild(std::move(child), z, raw ? raw->tag_ : kNoTag);
        return raw;
    }
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z, int tag) {
        T* raw = child.get();
        insertChild(std::move(child), z, tag);
        return raw;
    }
    // Detaches the child; it is destroyed at the end of the step (now, if no director runs).
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren();
    void removeFromParent();
    // Detaches and hands back ownership (re-parenting).
    std::unique_ptr<Node> detachChild(Node* child);

    Node* getParent() const { return parent_; }
    Node* getChildByTag(int tag) const;
    // Children in drawing order (z-order, then order of adding).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }

    // ---- identity ----
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // ---- geometry ----
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPosition(Vec2 p) { position_ = p; dirty_ = true; }
    void setPosition(float x, float y) { position_ = {x, y}; dirty_ = true; }
    void setPositionX(float x) { position_.x = x; dirty_ = true; }
    void setPositionY(float y) { position_.y = y; dirty_ = true; }

    Vec2 getAnchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; dirty_ = true; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void ignoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; dirty_ = true; }

    Size getContentSize() const { return contentSize_; }
    virtual void setContentSize(Size s) { contentSize_ = s; dirty_ = true; }

    float getScale() const { return scaleX_; }  // the x scale, as engines usually report it
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; dirty_ = true; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; dirty_ = true; }
    void setScaleX(float s) { scaleX_ = s; dirty_ = true; }
    void setScaleY(float s) { scaleY_ = s; dirty_ = true; }

    float getRotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; dirty_ = true; }

    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    // Visible itself and through all its ancestors.
    bool isVisibleInTree() const;

    int getZOrder() const { return zOrder_; }
    void setZOrder(int z);

    // ---- colour (not inherited by children) ----
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    Color3B getColor() const { return color_; }
    virtual void setColor(Color3B c) { color_ = c; }

    // Flip hooks for the flip actions; only pictures react.
    virtual void setFlippedX(bool) {}
    virtual void setFlippedY(bool) {}
    virtual bool isFlippedX() const { return false; }
    virtual bool isFlippedY() const { return false; }

    // ---- transforms ----
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    // To the root of the tree (the scene's parent space = window coordinates).
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }
    Vec2 convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }
    // Window point → node space, measured from the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const { return convertToNodeSpace(worldPoint) - getAnchorPointInPoints(); }
    // The box the node covers in its own space: its content rectangle, unless the node draws
    // something else (a skeleton's attachments).
    virtual Rect localBounds() const { return {0, 0, contentSize_.width, contentSize_.height}; }
    virtual Rect getBoundingBox() const;
    // The bounding box in window coordinates.
    Rect getWorldBoundingBox() const;

    // ---- actions ----
    Action* runAction(std::unique_ptr<Action> action);
    Action* runAction(const Action& prototype);  // runs a copy; the prototype can be kept and run again
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- scheduling (handlers are members of the node's own class) ----
    template <class T>
    void schedule(void (T::*handler)(float), float interval = 0, unsigned repeat = kRepeatForever, float delay = 0) {
        T* self = static_cast<T*>(this);
        scheduleHandler(HandlerId::of(handler), [self, handler](float dt) { (self->*handler)(dt); }, interval, repeat, delay);
    }
    template <class T>
    void schedule(void (T::*handler)(), float interval = 0, unsigned repeat = kRepeatForever, float delay = 0) {
        T* self = static_cast<T*>(this);
        scheduleHandler(HandlerId::of(handler), [self, handler](float) { (self->*handler)(); }, interval, repeat, delay);
    }
    template <class T, class R>
    void scheduleOnce(R T::*handler, float delay) { schedule(handler, 0, 0, delay); }
    template <class T, class R>
    void unschedule(R T::*handler) { unscheduleHandler(HandlerId::of(handler)); }
    template <class T, class R>
    bool isScheduled(R T::*handler) const { return isHandlerScheduled(HandlerId::of(handler)); }
    void unscheduleAllCallbacks();
    // Calls update(dt) every step.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float) {}

    void scheduleHandler(const HandlerId& id, std::function<void(float)> fn, float interval, unsigned repeat, float delay);
    void unscheduleHandler(const HandlerId& id);
    bool isHandlerScheduled(const HandlerId& id) const;

    // ---- drawing ----
    // Visits the subtree: children with z < 0, the node itself, then the rest. Hidden subtrees
    // draw nothing.
    virtual void visit(RenderQueue& queue, const AffineTransform& parentToWindow);
    // Emits this node's own quads (none for a plain node).
    virtual void draw(RenderQueue&, const AffineTransform& /*nodeToWindow*/) {}

    // ---- touch ----
    // Non-null for nodes that take targeted touches (menus).
    virtual TouchTarget* touchTarget() { return nullptr; }
    // Whether a window point lies in the node's bounding box (in window space).
    bool containsWorldPoint(Vec2 windowPoint) const;

    // Kind-specific fields of the scene dump ("file", "text", "animation", "particles").
    virtual void describe(nlohmann::json& /*out*/) const {}

    // A token that says whether the node still exists, for holders that may outlive it.
    std::weak_ptr<void> lifetimeToken() const { return alive_; }

protected:
    virtual void onChildrenChanged() {}

private:
    void insertChild(std::unique_ptr<Node> child, int z, int tag);
    void sortChildrenIfNeeded() const;

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    mutable std::vector<Node*> sorted_;
    mutable bool sortDirty_ = true;
    uint64_t arrival_ = 0;

    std::string name_;
    int tag_ = kNoTag;
    int zOrder_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;

    // The node-to-parent transform, rebuilt when a geometry setter has run since.
    mutable AffineTransform transform_;
    mutable bool dirty_ = true;

    std::shared_ptr<int> alive_;
};

// A weak, checked reference to a node: null once the node is gone.
class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(Node* n) : node_(n), token_(n ? n->lifetimeToken() : std::weak_ptr<void>{}) {}
    Node* get() const { return token_.expired() ? nullptr : node_; }
    explicit operator bool() const { return get() != nullptr; }

private:
    Node* node_ = nullptr;
    std::weak_ptr<void> token_;
};

}  // namespace engine
