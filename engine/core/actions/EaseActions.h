/*
 * Decorates an interval action with a curve: the base class owns the wrapped action, and each
 * concrete class supplies the curve through ease(). Copies and reversals are built by create()
 * around an action from cloneInner() or reverseInner(), with the rate or period passed on
 * unchanged. Where the opposite class is not yet complete at that point of the header, reverse()
 * is only declared. Curves that are their own mirror image reverse into their own class.
 */
#pragma once
// Eases wrap an interval action and drive it with an eased progress; the wrapped action keeps
// its own duration. A sequence or a repeat can be eased as a whole. Reversed, an ease becomes the
// opposite ease around the reversed action (ease-in ↔ ease-out, in-out stays in-out).
#include <memory>

#include "engine/core/Action.h"
#include "engine/core/actions/Easing.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    // Takes ownership of inner: the caller's pointer is empty afterwards, and the wrapped action
    // is destroyed with the ease.
    explicit ActionEase(std::unique_ptr<ActionInterval> inner);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Borrowed pointer: it stays owned by the ease, so it must not be deleted or kept beyond the
    // ease's life.
    ActionInterval* getInnerAction() const { return inner_.get(); }

    // The eased progress for t.
    virtual float ease(float t) const = 0;

protected:
    // Both helpers return an owned action, which clone() and reverse() move straight into the new
    // ease. Two eases therefore never hold the same inner action.
    std::unique_ptr<ActionInterval> cloneInner() const;
    std::unique_ptr<ActionInterval> reverseInner() const;

    // Sole ownership also makes every ease non-copyable, so clone() has to rebuild through
    // create() instead of copying *this.
    std::unique_ptr<ActionInterval> inner_;
    bool running_ = false;
};

// An ease with a rate (a power).
class EaseRateAction : public ActionEase {
public:
    // The rate is stored unchecked. At 1 the three power curves are linear; further from 1 the
    // bend gets stronger.
    EaseRateAction(std::unique_ptr<ActionInterval> inner, float rate) : ActionEase(std::move(inner)), rate_(rate) {}
    float getRate() const { return rate_; }

protected:
    float rate_;
};

// Raises progress to the power rate_, so a rate above 1 starts slowly: with rate 2, half the time
// gives 0.25 of the way.
class EaseIn : public EaseRateAction {
public:
    using EaseRateAction::EaseRateAction;
    static std::unique_ptr<EaseIn> create(std::unique_ptr<ActionInterval> inner, float rate) {
        return std::make_unique<EaseIn>(std::move(inner), rate);
    }
    float ease(float t) const override { return easing::in(t, rate_); }
    // The copy gets only the wrapped action and the rate; the base's running state starts afresh.
    std::unique_ptr<Action> clone() const override { return create(cloneInner(), rate_); }
    std::unique_ptr<Action> reverse() const override;
};

// Uses the exponent 1 / rate, which makes it the inverse function of EaseIn at the same rate, not
// its mirror image: with rate 2, t = 0.5 gives about 0.707, where the mirrored curve would give
// 0.75.
class EaseOut : public EaseRateAction {
public:
    using EaseRateAction::EaseRateAction;
    static std::unique_ptr<EaseOut> create(std::unique_ptr<ActionInterval> inner, float rate) {
        return std::make_unique<EaseOut>(std::move(inner), rate);
    }
    float ease(float t) const override { return easing::out(t, rate_); }
    std::unique_ptr<Action> clone() const override { return create(cloneInner(), rate_); }
    // Passes rate_ as it stands, because easing::out already takes the reciprocal. Handing over 1
    // / rate_ would build an ease-in with the very curve of this ease-out.
    std::unique_ptr<Action> reverse() const override { return EaseIn::create(reverseInner(), rate_); }
};

// The curve is point-symmetric about its middle, inOut(1 - t) = 1 - inOut(t), so the same class
// and rate serve as its reverse.
class EaseInOut : public EaseRateAction {
public:
    using EaseRateAction::EaseRateAction;
    static std::unique_ptr<EaseInOut> create(std::unique_ptr<ActionInterval> inner, float rate) {
        return std::make_unique<EaseInOut>(std::move(inner), rate);
    }
    float ease(float t) const override { return easing::inOut(t, rate_); }
    std::unique_ptr<Action> clone() const override { return create(cloneInner(), rate_); }
    std::unique_ptr<Action> reverse() const override { return create(reverseInner(), rate_); }
};

// Eases without parameters: one class each, declared from the curve and its opposite.
#define ENGINE_SIMPLE_EASE(Name, curve, Opposite)                                                \
    class Opposite;                                                                              \
    class Name : public ActionEase {                                                             \
    public:                                                                                      \
        using ActionEase::ActionEase;                                                            \
        static std::unique_ptr<Name> create(std::unique_ptr<ActionInterval> inner) {            \
            return std::make_unique<Name>(std::move(inner));                                     \
        }                                                                                        \
        float ease(float t) const override { return easing::curve(t); }                          \
        std::unique_ptr<Action> clone() const override { return create(cloneInner()); }        \
        std::unique_ptr<Action> reverse() const override;                                        \
    };

// In each entry the third name is the class that reverse() is meant to build; in-out entries name
// themselves. The macro forward-declares it, as it may come later in the list. Only t is passed to
// the curve, so the back eases run with the default kBackOvershoot.
ENGINE_SIMPLE_EASE(EaseSineIn, sineIn, EaseSineOut)
ENGINE_SIMPLE_EASE(EaseSineOut, sineOut, EaseSineIn)
ENGINE_SIMPLE_EASE(EaseSineInOut, sineInOut, EaseSineInOut)
ENGINE_SIMPLE_EASE(EaseBounceIn, bounceIn, EaseBounceOut)
ENGINE_SIMPLE_EASE(EaseBounceOut, bounceOut, EaseBounceIn)
ENGINE_SIMPLE_EASE(EaseBounceInOut, bounceInOut, EaseBounceInOut)
ENGINE_SIMPLE_EASE(EaseBackIn, backIn, EaseBackOut)
ENGINE_SIMPLE_EASE(EaseBackOut, backOut, EaseBackIn)
ENGINE_SIMPLE_EASE(EaseBackInOut, backInOut, EaseBackInOut)

#undef ENGINE_SIMPLE_EASE

// The plain elastic wrapper: an elastic ease with a period. Used directly it behaves as
// elastic-out; the in, out and in-out forms derive from it.
class EaseElastic : public ActionEase {
public:
    // A period that is zero, negative or NaN is replaced by the default, so period_ is above zero
    // from the start. The curves divide by it.
    EaseElastic(std::unique_ptr<ActionInterval> inner, float period)
        : ActionEase(std::move(inner)), period_(period > 0 ? period : easing::kElasticPeriod) {}
    static std::unique_ptr<EaseElastic> create(std::unique_ptr<ActionInterval> inner,
                                               float period = easing::kElasticPeriod) {
        return std::make_unique<EaseElastic>(std::move(inner), period);
    }
    float ease(float t) const override { return easing::elasticOut(t, period_); }
    std::unique_ptr<Action> clone() const override { return create(cloneInner(), period_); }
    std::unique_ptr<Action> reverse() const override;
    float getPeriod() const { return period_; }
    // Unlike the constructor, a period that is not positive keeps the current value instead of
    // restoring the default: setPeriod(0) on 0.45 leaves 0.45. ease() reads period_ on each call,
    // so a change shows at the next evaluation, even in mid-run.
    void setPeriod(float period) { period_ = period > 0 ? period : period_; }

protected:
    float period_;
};

// Swings with growing amplitude and reaches the end value in a last fast rise.
class EaseElasticIn : public EaseElastic {
public:
    using EaseElastic::EaseElastic;
    static std::unique_ptr<EaseElasticIn> create(std::unique_ptr<ActionInterval> inner,
                                                 float period = easing::kElasticPeriod) {
        return std::make_unique<EaseElasticIn>(std::move(inner), period);
    }
    float ease(float t) const override { return easing::elasticIn(t, period_); }
    // Each derived class needs its own clone(): the inherited one would return a plain
    // EaseElastic, whose curve is elastic-out.
    std::unique_ptr<Action> clone() const override { return create(cloneInner(), period_); }
    std::unique_ptr<Action> reverse() const override;
};

// Has the same curve as the plain EaseElastic, but its own type, so that create() and clone()
// yield an EaseElasticOut.
class EaseElasticOut : public EaseElastic {
public:
    using EaseElastic::EaseElastic;
    static std::unique_ptr<EaseElasticOut> create(std::unique_ptr<ActionInterval> inner,
                                                  float period = easing::kElasticPeriod) {
        return std::make_unique<EaseElasticOut>(std::move(inner), period);
    }
    float ease(float t) const override { return easing::elasticOut(t, period_); }
    std::unique_ptr<Action> clone() const override { return create(cloneInner(), period_); }
    std::unique_ptr<Action> reverse() const override { return EaseElasticIn::create(reverseInner(), period_); }
};

// Its period defaults to 0.3 × 1.5, as the in-out curve usually does; a period of 0 means that
// default too.
class EaseElasticInOut : public EaseElastic {
public:
    // The default is chosen before the base constructor runs, since the base would turn a period
    // of 0 into kElasticPeriod (0.3) instead of 0.45. Inheriting the constructors, as the in and
    // out forms do, would lose this.
    EaseElasticInOut(std::unique_ptr<ActionInterval> inner, float period)
        : EaseElastic(std::move(inner), period > 0 ? period : easing::kElasticInOutPeriod) {}
    static std::unique_ptr<EaseElasticInOut> create(std::unique_ptr<ActionInterval> inner,
                                                    float period = easing::kElasticInOutPeriod) {
        return std::make_unique<EaseElasticInOut>(std::move(inner), period);
    }
    float ease(float t) const override { return easing::elasticInOut(t, period_); }
    std::unique_ptr<Action> clone() const override { return create(cloneInner(), period_); }
    // Elastic in-out is point-symmetric about t = 0.5 for a given period, so the reverse keeps
    // both class and period.
    std::unique_ptr<Action> reverse() const override { return create(reverseInner(), period_); }
};

}  // namespace engine
