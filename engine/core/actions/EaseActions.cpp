#include "engine/core/actions/EaseActions.h"

#include "engine/core/actions/ActionCast.h"
#include "engine/core/actions/IntervalActions.h"
#include "engine/platform/Log.h"

namespace engine {

ActionEase::ActionEase(std::unique_ptr<ActionInterval> inner) : inner_(std::move(inner)) {
    if (!inner_) {
        warn("ease: no action given; it eases nothing");
        inner_ = DelayTime::create(0);
    }
    setDuration(inner_->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
    running_ = true;
}

void ActionEase::stop() {
    // The flag keeps the inner action from being stopped when it was not started, or twice.
    if (running_) inner_->stop();
    running_ = false;
    ActionInterval::stop();
}

void ActionEase::update(float t) { inner_->update(ease(t)); }

std::unique_ptr<ActionInterval> ActionEase::cloneInner() const {
    if (auto a = narrowAction<ActionInterval>(inner_->clone())) return a;
    warn("ease: the eased action's copy is not an interval action; a delay takes its place");
    return DelayTime::create(duration_);
}

std::unique_ptr<ActionInterval> ActionEase::reverseInner() const {
    if (auto a = narrowAction<ActionInterval>(inner_->reverse())) return a;
    warn("ease: the eased action's reverse is not an interval action; a delay takes its place");
    return DelayTime::create(duration_);
}

// Played backwards, a slow start becomes a slow end, so in and out swap while the rate stays.
std::unique_ptr<Action> EaseIn::reverse() const { return EaseOut::create(reverseInner(), rate_); }

#define ENGINE_EASE_REVERSE(Name, Opposite) \
    std::unique_ptr<Action> Name::reverse() const { return Opposite::create(reverseInner()); }

// The in-out curves reverse to their own type.
ENGINE_EASE_REVERSE(EaseSineIn, EaseSineOut)
ENGINE_EASE_REVERSE(EaseSineOut, EaseSineIn)
ENGINE_EASE_REVERSE(EaseSineInOut, EaseSineInOut)
ENGINE_EASE_REVERSE(EaseBounceIn, EaseBounceOut)
ENGINE_EASE_REVERSE(EaseBounceOut, EaseBounceIn)
ENGINE_EASE_REVERSE(EaseBounceInOut, EaseBounceInOut)
ENGINE_EASE_REVERSE(EaseBackIn, EaseBackOut)
ENGINE_EASE_REVERSE(EaseBackOut, EaseBackIn)
ENGINE_EASE_REVERSE(EaseBackInOut, EaseBackInOut)

#undef ENGINE_EASE_REVERSE

std::unique_ptr<Action> EaseElastic::reverse() const { return EaseElasticIn::create(reverseInner(), period_); }
// The period is passed on with the reversed action.
std::unique_ptr<Action> EaseElasticIn::reverse() const { return EaseElasticOut::create(reverseInner(), period_); }

}  // namespace engine
