#include "engine/graphics/ProgressActions.h"

#include "engine/platform/Log.h"

namespace engine {

std::unique_ptr<ProgressTo> ProgressTo::create(float duration, float percent) {
    auto a = std::make_unique<ProgressTo>();
    a->setDuration(duration);
    a->to_ = percent;
    return a;
}

std::unique_ptr<Action> ProgressTo::clone() const { return create(float(duration_), to_); }

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    timer_ = dynamic_cast<ProgressTimer*>(target);
    if (!timer_) {
        warn("progress action run on a %s, not a progress timer: ignored", target ? target->typeName() : "null node");
        return;
    }
    from_ = timer_->getPercentage();
    // A full bar starts again from empty, so a repeated fill-to-100 % runs every time.
    if (from_ >= 100) from_ = 0;
}

// From 20 to 80, t = 0.25 sets 35. timer_ is null when the target was of another kind, so nothing
// happens then.
void ProgressTo::update(float t) {
    if (timer_ && target_) timer_->setPercentage(from_ + (to_ - from_) * t);
}

std::unique_ptr<ProgressFromTo> ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto a = std::make_unique<ProgressFromTo>();
    a->setDuration(duration);
    a->start_ = fromPercent;
    a->to_ = toPercent;
    return a;
}

std::unique_ptr<Action> ProgressFromTo::clone() const { return create(float(duration_), start_, to_); }

std::unique_ptr<Action> ProgressFromTo::reverse() const { return create(float(duration_), to_, start_); }

// The base class sets from_ from the bar, with 0 for a full one, so start_ must go in afterwards;
// otherwise a run from 100 to 0 on a full bar would stay at 0.
void ProgressFromTo::startWithTarget(Node* target) {
    ProgressTo::startWithTarget(target);
    from_ = start_;
}

}  // namespace engine
