/*
 * Fires due timers, then update handlers, then systems, once per step, on a clock that sums the
 * steps. Vectors own the entries while maps index them by target. Cancelling takes an entry out of
 * its map at once but only marks it dead in the vector, so handlers may schedule and cancel while
 * update walks the vectors by index.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/platform/Log.h"

namespace engine {
namespace {
// Delays arrive as floats: allow for their rounding, far below one step.
constexpr double kEpsilon = 1e-5;
}

Scheduler::Timer* Scheduler::find(const void* target, const HandlerId& id) const {
    auto it = timersByTarget_.find(target);
    if (it == timersByTarget_.end()) return nullptr;
    for (Timer* t : it->second)
        if (t->id == id) return t;
    return nullptr;
}

void Scheduler::retire(Timer& t) {
    if (auto it = timersByTarget_.find(t.target); it != timersByTarget_.end()) {
        std::erase(it->second, &t);
        if (it->second.empty()) timersByTarget_.erase(it);
    }
    markDead(t);
}

void Scheduler::markDead(Timer& t) {
    t.alive = false;
    --liveTimers_;
    ++dead_;
}

void Scheduler::schedule(const void* target, const HandlerId& id, Handler fn, double interval, unsigned repeat,
                         double delay) {
    interval = std::max(0.0, interval);
    // Scheduling a handler again changes only its interval; the pending due time, repeat count and
    // original function stay.
    if (Timer* existing = find(target, id)) {
        existing->interval = interval;
        return;
    }
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->id = id;
    t->fn = std::move(fn);
    t->interval = interval;
    t->remaining = repeat;
    t->due = now_ + (delay > 0 ? delay : interval);
    timersByTarget_[target].push_back(t.get());
    timers_.push_back(std::move(t));
    ++liveTimers_;
}

void Scheduler::unschedule(const void* target, const HandlerId& id) {
    if (Timer* t = find(target, id)) retire(*t);
    sweep();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    if (auto it = timersByTarget_.find(target); it != timersByTarget_.end()) {
        // Calls markDead rather than retire, which would erase from the very list being walked.
        for (Timer* t : it->second) markDead(*t);
        timersByTarget_.erase(it);
    }
    unscheduleUpdate(target);
    sweep();
}

bool Scheduler::isScheduled(const void* target, const HandlerId& id) const { return find(target, id) != nullptr; }

void Scheduler::scheduleUpdate(const void* target, Handler fn) {
    if (updateByTarget_.count(target)) return;
    auto u = std::make_unique<Update>();
    u->target = target;
    u->fn = std::move(fn);
    updateByTarget_[target] = u.get();
    updates_.push_back(std::move(u));
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto it = updateByTarget_.find(target);
    if (it == updateByTarget_.end()) return;
    it->second->alive = false;
    ++dead_;
    updateByTarget_.erase(it);
    sweep();
}

void Scheduler::sweep() {
    // While firing, entries stay where they are; outside a step they are swept only once they
    // are as many as the live ones, so a teardown that drops one target after another stays
    // linear.
    if (firing_ || dead_ < liveTimers_ + updateByTarget_.size() + 16) return;
    dropDeadEntries();
}

void Scheduler::dropDeadEntries() {
    if (dead_ == 0) return;
    std::erase_if(timers_, [](auto& t) { return !t->alive; });
    std::erase_if(updates_, [](auto& u) { return !u->alive; });
    dead_ = 0;
}

void Scheduler::update(double dt) {
    now_ += dt;
    lastStep_ = dt > 0 ? dt : lastStep_;
    firing_ = true;

    // Only timers that existed when the step began are considered.
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer* t = timers_[i].get();
        if (!t->alive || t->due > now_ + kEpsilon) continue;
        // A timer with an interval is told that interval, not the real time since it last fired;
        // one without gets the step's dt.
        double elapsed = t->interval > 0 ? t->interval : dt;
        // The count is of repeats after the first firing, so 2 means three calls. The last one
        // retires the timer before its handler runs, which lets the handler schedule itself
        // afresh.
        if (t->remaining == 0) {
            retire(*t);
        } else {
            if (t->remaining != kRepeatForever) --t->remaining;
            t->due += t->interval;
            // A timer fires at most once a step and missed firings are dropped: with interval 0.1
            // and due 0.1, a first step to 0.35 moves due to 0.2, still past, so it becomes 0.45.
            if (t->due <= now_ + kEpsilon) t->due = now_ + std::min(lastStep_, std::max(t->interval, kEpsilon));
        }
        Handler fn = t->fn;  // the handler may unschedule (and so release) its own timer
        fn(float(elapsed));
    }

    // Counted after the timers have run, so an update handler scheduled by a timer already runs in
    // this step, while one added by another update handler waits for the next.
    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        if (!updates_[i]->alive) continue;
        Handler fn = updates_[i]->fn;
        fn(float(dt));
    }

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i](dt);

    firing_ = false;
    dropDeadEntries();
}

}  // namespace engine
