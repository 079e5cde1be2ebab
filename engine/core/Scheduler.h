#pragma once
// Timers and per-step updates, driven by the director's fixed steps.
//
// Rules the game relies on:
// - A timer is keyed by (target, handler). Scheduling a handler that is already scheduled on
//   that target changes only its interval: its next due time, remaining repeats and delay stay,
//   so a pending one-shot keeps its first due time.
// - A timer fires at most once per step, in the first step whose time has reached its due time.
//   The next due time is the previous one plus the interval (no drift), but never earlier than
//   the next step.
// - Timers fire in the order they were first scheduled. Timers added while timers are firing
//   wait for the next step. A timer's state is updated before its handler runs, so a handler
//   may re-schedule or unschedule itself.
// - `repeat` counts the firings after the first: repeat 0 fires once, repeat 500 fires 501 times.
// - Unscheduling a handler that is not scheduled does nothing.
//
// Timers and updates are indexed by target, so finding a target's timer, or dropping all of a
// target's (as every node does when it is destroyed), costs time in proportion to that target's
// own entries; dropped entries are swept out once per step.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/SmallObjectPool.h"

namespace engine {

class Scheduler {
public:
    using Handler = std::function<void(float)>;

    void schedule(const void* target, const HandlerId& id, Handler fn, double interval, unsigned repeat, double delay);
    void unschedule(const void* target, const HandlerId& id);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const void* target, const HandlerId& id) const;

    // Per-step updates run after the timers, in the order they were added.
    void scheduleUpdate(const void* target, Handler fn);
    void unscheduleUpdate(const void* target);

    // Systems (the action manager) run last in every step, in the order added; they live as long
    // as the scheduler.
    // Systems get the exact step length (a double: actions keep time to the step).
    using SystemHandler = std::function<void(double)>;
    void addSystem(SystemHandler fn) { systems_.push_back(std::move(fn)); }

    // Advances the clock by dt and runs one step: timers, per-step updates, systems.
    void update(double dt);
    double now() const { return now_; }
    size_t timerCount() const { return liveTimers_; }

private:
    struct Timer : PoolAllocated {
        const void* target = nullptr;
        HandlerId id;
        Handler fn;
        double interval = 0;
        double due = 0;
        unsigned remaining = 0;  // firings left after the next one; kRepeatForever = endless
        bool alive = true;
    };
    struct Update : PoolAllocated {
        const void* target = nullptr;
        Handler fn;
        bool alive = true;
    };
    Timer* find(const void* target, const HandlerId& id) const;
    // Takes the timer out of its target's index and marks it dead.
    void retire(Timer& t);
    // Marks a timer already out of the index dead; the sweep drops it later.
    void markDead(Timer& t);
    // Outside a step, drops dead entries once they outnumber the live ones.
    void sweep();
    void dropDeadEntries();

    // Firing order (first scheduled first); entries are boxed so the indexes can point at them.
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<Update>> updates_;
    // Each target's live timers, and its one live per-step update.
    PooledMap<const void*, PooledVector<Timer*>> timersByTarget_;
    PooledMap<const void*, Update*> updateByTarget_;
    size_t liveTimers_ = 0;
    size_t dead_ = 0;
    std::vector<SystemHandler> systems_;
    double now_ = 0;
    double lastStep_ = 1.0 / 60.0;
    bool firing_ = false;
};

}  // namespace engine
