#pragma once
// Timed actions. An action runs on one target node; the action manager steps it once per step.
//
// Time is exact: an interval action's progress is computed from the total time it has run, and a
// sequence hands the time its finished step did not use to the next step, so a 1 s delay
// followed by a call-back fires exactly 1 s after the sequence started. Zero-length actions
// complete in the step they start. Running an action takes ownership; `Node::runAction(const
// Action&)` runs a clone, so a built action can be kept and run again.
#include <memory>

#include "engine/core/Node.h"
#include "engine/core/SmallObjectPool.h"

namespace engine {

class Action : public PoolAllocated {
public:
    virtual ~Action() = default;
    virtual std::unique_ptr<Action> clone() const = 0;
    // The opposite motion where one exists; otherwise a clone.
    virtual std::unique_ptr<Action> reverse() const { return clone(); }

    // Called once when the action starts on a node (and again when a repeat restarts it).
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Called when the action is stopped early or has finished.
    virtual void stop() { target_ = nullptr; }
    // Advances by dt seconds.
    virtual void step(double dt) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    int tag_ = kNoTag;
};

// An action with a known length. update(t) sets the state at progress t in [0, 1] (eases may
// pass values slightly outside).
class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }
    void setDuration(double d) { duration_ = d > 0 ? d : 0; }
    virtual void update(float t) = 0;
    std::unique_ptr<FiniteTimeAction> cloneFinite() const {
        return std::unique_ptr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(clone().release()));
    }
    std::unique_ptr<FiniteTimeAction> reverseFinite() const {
        return std::unique_ptr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(reverse().release()));
    }

protected:
    double duration_ = 0;
};

// Happens at once: update(1) in the step it starts.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        done_ = false;
    }
    void step(double) override {
        if (done_) return;
        done_ = true;
        update(1);
    }
    bool isDone() const override { return done_; }

private:
    bool done_ = false;
};

class ActionInterval : public FiniteTimeAction {
public:
    // Durations arrive as floats: allow for their rounding, far below one step.
    static constexpr double kEpsilon = 1e-5;

    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        elapsed_ = 0;
        firstStep_ = true;
    }
    void step(double dt) override {
        if (firstStep_) firstStep_ = false;
        elapsed_ += dt;
        update(float(progressAt(elapsed_)));
    }
    bool isDone() const override { return !firstStep_ && elapsed_ >= duration_ - kEpsilon; }
    double getElapsed() const { return elapsed_; }
    // Time run past the end (what a repeat or a sequence hands on).
    double leftover() const { return elapsed_ > duration_ ? elapsed_ - duration_ : 0; }

protected:
    double progressAt(double elapsed) const {
        if (duration_ <= kEpsilon) return 1.0;
        double t = elapsed / duration_;
        if (elapsed >= duration_ - kEpsilon) t = 1.0;
        return t < 0 ? 0 : (t > 1 ? 1 : t);
    }

    double elapsed_ = 0;
    bool firstStep_ = true;
};

}  // namespace engine
