#include "engine/core/actions/CompositeActions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/actions/ActionCast.h"
#include "engine/core/actions/IntervalActions.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

constexpr double kEps = ActionInterval::kEpsilon;

// Copies or reverses a child; a child whose copy is not a finite action (a foreign action that
// misbehaves) becomes a delay of the same length so the timeline keeps its shape.
std::unique_ptr<FiniteTimeAction> finiteOrDelay(std::unique_ptr<Action> a, double duration, const char* who) {
    if (auto f = narrowAction<FiniteTimeAction>(std::move(a))) return f;
    warn("%s: a child's copy is not a finite action; a delay of %g s takes its place", who, duration);
    return DelayTime::create(duration);
}

std::vector<std::unique_ptr<FiniteTimeAction>> copies(const ActionSlots& slots, bool reversed,
                                                      const char* who) {
    std::vector<std::unique_ptr<FiniteTimeAction>> out;
    out.reserve(slots.size());
    for (const auto& s : slots)
        out.push_back(finiteOrDelay(reversed ? s.action->reverse() : s.action->clone(), s.duration, who));
    return out;
}

}  // namespace

// ---- TimelineAction ----

void TimelineAction::update(float t) {
    // With no length there is nothing in between, so nothing happens until progress reaches 1.
    // Otherwise progress is scaled to seconds: 0.25 of a 4 s action is second 1.
    if (duration_ <= kEpsilon) {
        if (t >= 1) updateSeconds(0);
        return;
    }
    updateSeconds(double(t) * duration_);
}

void TimelineAction::step(double dt) {
    firstStep_ = false;
    elapsed_ += dt;
    // At or within kEpsilon of the end the time becomes exactly duration_, so an oversized dt does
    // not drive past it.
    updateSeconds(elapsed_ >= duration_ - kEpsilon ? duration_ : elapsed_);
}

// ---- ActionSlot ----

ActionSlot::ActionSlot(std::unique_ptr<FiniteTimeAction> a) : action(std::move(a)) {
    // Points at the action object, not at the slot, so it stays valid when the slot is moved into
    // a vector. The action must not be null; the composites' constructors see to that first.
    timeline = dynamic_cast<TimelineAction*>(action.get());
    duration = action->getDuration();
}

ActionSlot ActionSlot::copy() const {
    ActionSlot s(finiteOrDelay(action->clone(), duration, "action"));
    s.start = start;
    return s;
}

void ActionSlot::begin(Node* target) {
    // Ends a run still going, so each start is paired with one stop. Repeat relies on this when it
    // restarts a zero-length action.
    end();
    finished = false;
    running = true;
    action->startWithTarget(target);
}

void ActionSlot::drive(double local) {
    // The child's end lands exactly on its end value, whatever rounding the sums carry.
    if (std::abs(local - duration) <= kEps) local = duration;
    if (timeline) {
        timeline->updateSeconds(local);
    } else {
        // Plain children take a progress: 0.5 s into a 2 s action gives 0.25. It is not clamped,
        // so a local time outside the child extrapolates.
        action->update(duration > kEps ? float(local / duration) : 1.0f);
    }
}

void ActionSlot::finish() {
    finished = true;
    if (timeline) {
        timeline->updateSeconds(duration);
    } else {
        action->update(1.0f);
    }
}

void ActionSlot::end() {
    if (!running) return;
    // Cleared before stop(), so a nested end() does not stop the action twice.
    running = false;
    action->stop();
}

// ---- Sequence ----

Sequence::Sequence(std::vector<std::unique_ptr<FiniteTimeAction>> actions) {
    double at = 0;
    slots_.reserve(actions.size());
    for (auto& a : actions) {
        if (!a) {
            warn("Sequence: a null action was left out");
            continue;
        }
        ActionSlot s(std::move(a));
        s.start = at;
        at += s.duration;
        slots_.push_back(std::move(s));
    }
    setDuration(at);
}

void Sequence::startWithTarget(Node* target) {
    TimelineAction::startWithTarget(target);
    // Children are only reset here. updateSeconds() begins each one when its turn comes, so it
    // starts from the state the step before left on the target.
    for (auto& s : slots_) s.end();
    for (auto& s : slots_) s.finished = false;
    index_ = 0;
}

void Sequence::stop() {
    for (auto& s : slots_) s.end();
    TimelineAction::stop();
}

void Sequence::updateSeconds(double t) {
    // One call may pass through several steps. With durations 1, 0 and 2 and t = 1.25, the first
    // finishes, the second begins and finishes, and the third is driven at 0.25.
    while (target_ && index_ < slots_.size()) {
        ActionSlot& s = slots_[index_];
        const bool last = index_ + 1 == slots_.size();
        if (!s.running && !s.finished) s.begin(target_);
        if (!last && t >= s.start + s.duration - kEps) {
            // This step is over; what it did not use goes on to the next one.
            s.finish();
            if (!target_) return;  // a call-back stopped us
            s.end();
            ++index_;
            continue;
        }
        // The last step is not ended here but stays running until stop(), so a zero-length one
        // needs the finished flag to fire only once.
        if (last && s.duration <= kEps) {
            if (!s.finished) s.finish();
            return;
        }
        s.drive(t - s.start);
        return;
    }
}

std::unique_ptr<Action> Sequence::clone() const { return create(copies(slots_, false, "Sequence")); }

std::unique_ptr<Action> Sequence::reverse() const {
    auto list = copies(slots_, true, "Sequence");
    // Both the children and their order are reversed; the constructor then works out the new start
    // times.
    std::reverse(list.begin(), list.end());
    return create(std::move(list));
}

// ---- Spawn ----

Spawn::Spawn(std::vector<std::unique_ptr<FiniteTimeAction>> actions) {
    double longest = 0;
    slots_.reserve(actions.size());
    for (auto& a : actions) {
        if (!a) {
            warn("Spawn: a null action was left out");
            continue;
        }
        ActionSlot s(std::move(a));
        longest = std::max(longest, s.duration);
        slots_.push_back(std::move(s));
    }
    setDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    TimelineAction::startWithTarget(target);
    // All children begin at once, so each takes its starting state before any of them has been
    // driven.
    for (auto& s : slots_) s.begin(target);
}

void Spawn::stop() {
    for (auto& s : slots_) s.end();
    TimelineAction::stop();
}

void Spawn::updateSeconds(double t) {
    for (auto& s : slots_) {
        if (!target_) return;
        if (!s.running) continue;
        if (s.duration <= kEps) {
            s.finish();
            if (!target_) return;
            s.end();
            continue;
        }
        // Children as long as the spawn stay running to the end, so an ease that overshoots can
        // still push them past it; shorter ones are ended and skipped from then on.
        const bool longest = s.duration >= duration_ - kEps;
        if (!longest && t >= s.duration - kEps) {
            s.finish();
            if (!target_) return;
            s.end();
            continue;
        }
        s.drive(t);
    }
}

std::unique_ptr<Action> Spawn::clone() const { return create(copies(slots_, false, "Spawn")); }
std::unique_ptr<Action> Spawn::reverse() const { return create(copies(slots_, true, "Spawn")); }

// ---- Repeat ----

Repeat::Repeat(std::unique_ptr<FiniteTimeAction> action, unsigned times) : times_(times) {
    if (!action) {
        warn("Repeat: no action given; it does nothing");
        action = DelayTime::create(0);
        times_ = 0;
    }
    inner_ = ActionSlot(std::move(action));
    setDuration(inner_.duration * times_);
}

void Repeat::startWithTarget(Node* target) {
    TimelineAction::startWithTarget(target);
    loop_ = 0;
    zeroLengthDone_ = false;
    if (times_ > 0) inner_.begin(target);
}

void Repeat::stop() {
    inner_.end();
    TimelineAction::stop();
}

void Repeat::updateSeconds(double t) {
    if (times_ == 0 || !target_) return;
    const double d = inner_.duration;
    if (d <= kEps) {
        // Every loop happens at the same instant.
        if (zeroLengthDone_) return;
        zeroLengthDone_ = true;
        for (; loop_ < times_; ++loop_) {
            // Loop 0 was already begun by startWithTarget(); later loops begin anew here.
            if (loop_ > 0) inner_.begin(target_);
            inner_.finish();
            if (!target_) return;
        }
        // Brings the index back from times_ to the last valid loop.
        loop_ = times_ - 1;
        return;
    }
    // The loop that time t falls in; the last loop keeps any time past the end (eases).
    const double at = std::floor((t + kEps) / d);
    // For a 0.5 s action run 4 times, t = 1.2 gives loop 2, and t = 2 gives 4, held to 3. The
    // bounds also keep negative or huge values out of the cast to unsigned; times_ is at least 1
    // here, so times_ - 1 cannot wrap.
    const unsigned want = at <= 0 ? 0 : (at >= double(times_ - 1) ? times_ - 1 : unsigned(at));
    // Skipped loops are still finished and restarted one by one, so their call-backs run and
    // relative moves add up. The index does not go back when t does.
    while (loop_ < want) {
        inner_.finish();
        if (!target_) return;
        inner_.end();
        ++loop_;
        inner_.begin(target_);
    }
    // At t = 1.2 in that example, loop 2 is driven at 0.2.
    inner_.drive(t - double(loop_) * d);
}

std::unique_ptr<Action> Repeat::clone() const {
    return create(finiteOrDelay(inner_.action->clone(), inner_.duration, "Repeat"), times_);
}

std::unique_ptr<Action> Repeat::reverse() const {
    return create(finiteOrDelay(inner_.action->reverse(), inner_.duration, "Repeat"), times_);
}

// ---- RepeatForever ----

RepeatForever::RepeatForever(std::unique_ptr<FiniteTimeAction> action) {
    if (!action) {
        warn("RepeatForever: no action given; it does nothing");
        action = DelayTime::create(1);
    }
    inner_ = ActionSlot(std::move(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    total_ = 0;
    loops_ = 0;
    ranOnce_ = false;
    inner_.begin(target);
}

void RepeatForever::stop() {
    inner_.end();
    Action::stop();
}

void RepeatForever::step(double dt) {
    if (!target_) return;
    const double d = inner_.duration;
    if (d <= kEps) {
        // Once per step, never more: a zero-length loop cannot spin within one step.
        if (ranOnce_) {
            // The first step uses the run begun by startWithTarget(); each later step restarts the
            // action before finishing it again.
            inner_.end();
            inner_.begin(target_);
            ++loops_;
        }
        ranOnce_ = true;
        inner_.finish();
        return;
    }
    total_ += dt;
    // The local time is measured from the loop's exact start (loops × duration), so rounding
    // never piles up from one loop to the next.
    while (total_ - double(loops_) * d >= d - kEps) {
        inner_.finish();
        if (!target_) return;
        inner_.end();
        ++loops_;
        inner_.begin(target_);
    }
    // A loop may be counted up to kEps early, which would leave the next one's local time slightly
    // below zero.
    inner_.drive(std::max(0.0, total_ - double(loops_) * d));
}

std::unique_ptr<Action> RepeatForever::clone() const {
    return create(finiteOrDelay(inner_.action->clone(), inner_.duration, "RepeatForever"));
}

std::unique_ptr<Action> RepeatForever::reverse() const {
    return create(finiteOrDelay(inner_.action->reverse(), inner_.duration, "RepeatForever"));
}

// ---- Speed ----

Speed::Speed(std::unique_ptr<Action> action, float rate) : inner_(std::move(action)) {
    if (!inner_) warn("Speed: no action given; it does nothing");
    setSpeed(rate);
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (!inner_) return;
    inner_->startWithTarget(target);
    running_ = true;
}

void Speed::stop() {
    if (inner_ && running_) inner_->stop();
    running_ = false;
    Action::stop();
}

void Speed::step(double dt) {
    // Only the time is scaled: dt 0.1 at rate 2 steps the inner action by 0.2, and rate 0 steps it
    // by nothing.
    if (inner_ && target_) inner_->step(dt * rate_);
}

// Without an inner action it counts as done at once.
bool Speed::isDone() const { return !inner_ || inner_->isDone(); }

std::unique_ptr<Action> Speed::clone() const { return create(inner_ ? inner_->clone() : nullptr, rate_); }
std::unique_ptr<Action> Speed::reverse() const { return create(inner_ ? inner_->reverse() : nullptr, rate_); }

}  // namespace engine
