#pragma once
// Actions made of actions: sequences, spawns, repeats, repeat for ever and speed.
//
// Time stays exact through any nesting. A composite places its children on its own timeline and
// drives them in seconds (double), from the total time it has run: the time a finished step did
// not use goes to the next step, a repeat's next loop gets what the last loop left over, and
// zero-length steps (call-backs, places) complete in the step in which the time before them runs
// out. Children that are composites themselves are driven in seconds too, so nothing rounds
// through a float progress on the way down.
//
// A call-back inside may stop every action of its own target, run new ones, or remove the
// target: the composite notices it was stopped and touches nothing more.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Action.h"

namespace engine {

// An interval action that can be set to a point of its own timeline in seconds. Composites drive
// composite children through updateSeconds; update(t) maps a (possibly eased) progress onto it.
class TimelineAction : public ActionInterval {
public:
    // The state `seconds` into this action (0 … duration; eased parents may go outside).
    virtual void updateSeconds(double seconds) = 0;
    void update(float t) override;
    void step(double dt) override;
};

// One child of a composite, with its place on the parent's timeline. The parent starts it,
// drives it, finishes it once (update(1)) and stops it once.
struct ActionSlot {
    std::unique_ptr<FiniteTimeAction> action;
    TimelineAction* timeline = nullptr;  // the same child, when it is a composite
    double start = 0;                    // on the parent's timeline
    double duration = 0;
    bool running = false;   // started and not yet stopped
    bool finished = false;  // has had its final update

    ActionSlot() = default;
    explicit ActionSlot(std::unique_ptr<FiniteTimeAction> a);
    ActionSlot copy() const;

    void begin(Node* target);
    // `local` seconds into the child.
    void drive(double local);
    void finish();
    void end();
};

// A composite's children; kept in the action pool with the composite itself.
using ActionSlots = PooledVector<ActionSlot>;

// Runs its actions one after another. Reversed, it runs the reversed actions in the opposite
// order. Moves only forward: an ease that swings progress back below the start of the current
// step extrapolates that step instead of going back to an earlier one.
class Sequence : public TimelineAction {
public:
    explicit Sequence(std::vector<std::unique_ptr<FiniteTimeAction>> actions);
    template <class... A>
    static std::unique_ptr<Sequence> create(std::unique_ptr<A>... actions) {
        std::vector<std::unique_ptr<FiniteTimeAction>> list;
        list.reserve(sizeof...(A));
        (list.push_back(std::move(actions)), ...);
        return create(std::move(list));
    }
    static std::unique_ptr<Sequence> create(std::vector<std::unique_ptr<FiniteTimeAction>> actions) {
        return std::make_unique<Sequence>(std::move(actions));
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void updateSeconds(double seconds) override;
    std::unique_ptr<Action> clone() const override;
    std::unique_ptr<Action> reverse() const override;
    size_t size() const { return slots_.size(); }

private:
    ActionSlots slots_;
    size_t index_ = 0;
};

// Runs its actions together; it lasts as long as the longest. A shorter action is finished and
// stopped when its own time is up.
class Spawn : public TimelineAction {
public:
    explicit Spawn(std::vector<std::unique_ptr<FiniteTimeAction>> actions);
    template <class... A>
    static std::unique_ptr<Spawn> create(std::unique_ptr<A>... actions) {
        std::vector<std::unique_ptr<FiniteTimeAction>> list;
        list.reserve(sizeof...(A));
        (list.push_back(std::move(actions)), ...);
        return create(std::move(list));
    }
    static std::unique_ptr<Spawn> create(std::vector<std::unique_ptr<FiniteTimeAction>> actions) {
        return std::make_unique<Spawn>(std::move(actions));
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void updateSeconds(double seconds) override;
    std::unique_ptr<Action> clone() const override;
    std::unique_ptr<Action> reverse() const override;

private:
    ActionSlots slots_;
};

// Runs its action `times` times; each loop restarts it (a move-to starts again from wherever the
// target is). Lasts times × the action's duration.
class Repeat : public TimelineAction {
public:
    Repeat(std::unique_ptr<FiniteTimeAction> action, unsigned times);
    static std::unique_ptr<Repeat> create(std::unique_ptr<FiniteTimeAction> action, unsigned times) {
        return std::make_unique<Repeat>(std::move(action), times);
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void updateSeconds(double seconds) override;
    std::unique_ptr<Action> clone() const override;
    std::unique_ptr<Action> reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.action.get(); }
    unsigned getTimes() const { return times_; }

private:
    ActionSlot inner_;
    unsigned times_ = 0;
    unsigned loop_ = 0;
    bool zeroLengthDone_ = false;
};

// Runs its action again and again; never done. Loops keep their phase however long it runs. An
// action of length zero runs once per step.
class RepeatForever : public Action {
public:
    explicit RepeatForever(std::unique_ptr<FiniteTimeAction> action);
    static std::unique_ptr<RepeatForever> create(std::unique_ptr<FiniteTimeAction> action) {
        return std::make_unique<RepeatForever>(std::move(action));
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    bool isDone() const override { return false; }
    std::unique_ptr<Action> clone() const override;
    std::unique_ptr<Action> reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.action.get(); }
    uint64_t getLoopsCompleted() const { return loops_; }

private:
    ActionSlot inner_;
    double total_ = 0;
    uint64_t loops_ = 0;
    bool ranOnce_ = false;
};

// Runs any action faster (rate > 1) or slower; rate 0 pauses it.
class Speed : public Action {
public:
    Speed(std::unique_ptr<Action> action, float rate);
    static std::unique_ptr<Speed> create(std::unique_ptr<Action> action, float rate) {
        return std::make_unique<Speed>(std::move(action), rate);
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    bool isDone() const override;
    std::unique_ptr<Action> clone() const override;
    std::unique_ptr<Action> reverse() const override;
    float getSpeed() const { return rate_; }
    void setSpeed(float rate) { rate_ = rate > 0 ? rate : 0; }
    Action* getInnerAction() const { return inner_.get(); }

private:
    std::unique_ptr<Action> inner_;
    float rate_ = 1;
    bool running_ = false;
};

}  // namespace engine
