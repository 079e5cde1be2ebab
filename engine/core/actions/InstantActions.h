#pragma once
// Actions that happen at once: they take no time, so inside a sequence they complete in the same
// step as the step before them ends (a 1 s delay followed by a call-back fires at exactly 1 s).
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Action.h"
#include "engine/platform/Log.h"

namespace engine {

class Show : public ActionInstant {
public:
    static std::unique_ptr<Show> create() { return std::make_unique<Show>(); }
    void update(float) override;
    std::unique_ptr<Action> clone() const override { return create(); }
    std::unique_ptr<Action> reverse() const override;
};

class Hide : public ActionInstant {
public:
    static std::unique_ptr<Hide> create() { return std::make_unique<Hide>(); }
    void update(float) override;
    std::unique_ptr<Action> clone() const override { return create(); }
    std::unique_ptr<Action> reverse() const override { return Show::create(); }
};

class ToggleVisibility : public ActionInstant {
public:
    static std::unique_ptr<ToggleVisibility> create() { return std::make_unique<ToggleVisibility>(); }
    void update(float) override;
    std::unique_ptr<Action> clone() const override { return create(); }
};

// Mirrors the target left-right through its virtual setFlippedX (only pictures react).
class FlipX : public ActionInstant {
public:
    explicit FlipX(bool flip) : flip_(flip) {}
    static std::unique_ptr<FlipX> create(bool flip) { return std::make_unique<FlipX>(flip); }
    void update(float) override;
    std::unique_ptr<Action> clone() const override { return create(flip_); }
    std::unique_ptr<Action> reverse() const override { return create(!flip_); }

private:
    bool flip_;
};

class FlipY : public ActionInstant {
public:
    explicit FlipY(bool flip) : flip_(flip) {}
    static std::unique_ptr<FlipY> create(bool flip) { return std::make_unique<FlipY>(flip); }
    void update(float) override;
    std::unique_ptr<Action> clone() const override { return create(flip_); }
    std::unique_ptr<Action> reverse() const override { return create(!flip_); }

private:
    bool flip_;
};

class Place : public ActionInstant {
public:
    explicit Place(Vec2 position) : position_(position) {}
    static std::unique_ptr<Place> create(Vec2 position) { return std::make_unique<Place>(position); }
    void update(float) override;
    std::unique_ptr<Action> clone() const override { return create(position_); }

private:
    Vec2 position_;
};

// Calls a function. The call may stop every action of its own target, run new ones on it or
// remove it: whatever contains the call-back stops at once and touches nothing more.
class CallFunc : public ActionInstant {
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    static std::unique_ptr<CallFunc> create(std::function<void()> fn) {
        return std::make_unique<CallFunc>(std::move(fn));
    }
    // A member handler, as scenes schedule their timed steps. When the handler's owner is a node,
    // the call is skipped (with a log line) once that node is gone.
    template <class T>
    static std::unique_ptr<CallFunc> create(T* self, void (T::*member)()) {
        if (!self || !member) {
            warn("CallFunc: no handler given; the call-back does nothing");
            return create(std::function<void()>{});
        }
        if constexpr (std::is_base_of_v<Node, T>) {
            NodeRef owner(self);
            return create([owner, self, member] {
                if (!owner) {
                    warn("CallFunc: the handler's node is gone; call skipped");
                    return;
                }
                (self->*member)();
            });
        } else {
            return create([self, member] { (self->*member)(); });
        }
    }
    void update(float) override;
    std::unique_ptr<Action> clone() const override { return create(fn_); }

private:
    std::function<void()> fn_;
};

// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    static std::unique_ptr<CallFuncN> create(std::function<void(Node*)> fn) {
        return std::make_unique<CallFuncN>(std::move(fn));
    }
    template <class T>
    static std::unique_ptr<CallFuncN> create(T* self, void (T::*member)(Node*)) {
        if (!self || !member) {
            warn("CallFuncN: no handler given; the call-back does nothing");
            return create(std::function<void(Node*)>{});
        }
        if constexpr (std::is_base_of_v<Node, T>) {
            NodeRef owner(self);
            return create([owner, self, member](Node* n) {
                if (!owner) {
                    warn("CallFuncN: the handler's node is gone; call skipped");
                    return;
                }
                (self->*member)(n);
            });
        } else {
            return create([self, member](Node* n) { (self->*member)(n); });
        }
    }
    void update(float) override;
    std::unique_ptr<Action> clone() const override { return create(fn_); }

private:
    std::function<void(Node*)> fn_;
};

// Removes the target from its parent (with clean-up: its actions and timers stop). The node is
// destroyed at the end of the step.
class RemoveSelf : public ActionInstant {
public:
    static std::unique_ptr<RemoveSelf> create() { return std::make_unique<RemoveSelf>(); }
    void update(float) override;
    std::unique_ptr<Action> clone() const override { return create(); }
};

}  // namespace engine
