#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/platform/Log.h"

namespace engine {
namespace {
// Delays arrive as floats: allow for their rounding, far below one step.
constexpr double kEpsilon = 1e-5;
}

Scheduler::Timer* Scheduler::find(const void* target, const HandlerId& id) {
    for (auto& t : timers_)
        if (t->alive && t->target == target && t->id == id) return t.get();
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const void* target, const HandlerId& id) const {
    for (auto& t : timers_)
        if (t->alive && t->target == target && t->id == id) return t.get();
    return nullptr;
}

void Scheduler::schedule(const void* target, const HandlerId& id, Handler fn, double interval, unsigned repeat,
                         double delay) {
    interval = std::max(0.0, interval);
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
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const void* target, const HandlerId& id) {
    if (Timer* t = find(target, id)) t->alive = false;
    if (!firing_) compact();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& t : timers_)
        if (t->target == target) t->alive = false;
    for (auto& u : updates_)
        if (u->target == target) u->alive = false;
    if (!firing_) compact();
}

bool Scheduler::isScheduled(const void* target, const HandlerId& id) const { return find(target, id) != nullptr; }

void Scheduler::scheduleUpdate(const void* target, Handler fn) {
    for (auto& u : updates_)
        if (u->alive && u->target == target) return;
    auto u = std::make_unique<Update>();
    u->target = target;
    u->fn = std::move(fn);
    updates_.push_back(std::move(u));
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& u : updates_)
        if (u->target == target) u->alive = false;
    if (!firing_) compact();
}

size_t Scheduler::timerCount() const {
    return size_t(std::count_if(timers_.begin(), timers_.end(), [](auto& t) { return t->alive; }));
}

void Scheduler::compact() {
    std::erase_if(timers_, [](auto& t) { return !t->alive; });
    std::erase_if(updates_, [](auto& u) { return !u->alive; });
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
        double elapsed = t->interval > 0 ? t->interval : dt;
        if (t->remaining == 0) {
            t->alive = false;
        } else {
            if (t->remaining != kRepeatForever) --t->remaining;
            t->due += t->interval;
            if (t->due <= now_ + kEpsilon) t->due = now_ + std::min(lastStep_, std::max(t->interval, kEpsilon));
        }
        Handler fn = t->fn;  // the handler may unschedule (and so release) its own timer
        fn(float(elapsed));
    }

    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        if (!updates_[i]->alive) continue;
        Handler fn = updates_[i]->fn;
        fn(float(dt));
    }

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i](dt);

    firing_ = false;
    compact();
}

}  // namespace engine
