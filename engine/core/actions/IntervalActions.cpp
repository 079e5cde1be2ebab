/*
 * Each action records its target's state in startWithTarget() and computes every update from that
 * record and t, so the result does not build up from frame to frame. Moves and jumps also shift
 * their record by outside movement. The start methods read from the target directly and need a
 * non-null node; the updates do nothing without one.
 */
#include "engine/core/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Exact at both ends: t = 0 gives a, t = 1 gives b, bit for bit.
float lerp(float a, float b, float t) { return a * (1 - t) + b * t; }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }

// The clamp must precede the cast, as converting an out-of-range float to uint8_t is undefined.
// Fading from 0 to 255 at an eased t of 1.1 gives about 280, held at 255.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = std::round(lerp(float(a), float(b), t));
    return uint8_t(std::clamp(v, 0.0f, 255.0f));
}

}  // namespace

// ---- moves ----

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // computeEnds() is virtual, so MoveTo shares this start with a fixed end point. Setting
    // previous_ to start_ makes the first update see no outside movement.
    computeEnds(target->getPosition());
    previous_ = start_;
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the target since our last update is kept (moves stack).
    const Vec2 moved = target_->getPosition() - previous_;
    // Shifting both ends keeps the remaining path parallel. For a move from 0 to 100, a drag of 10
    // at the halfway point makes it 10 to 110; a MoveTo then ends 10 away from its position.
    start_ += moved;
    end_ += moved;
    const Vec2 p = lerp(start_, end_, t);
    target_->setPosition(p);
    previous_ = p;
}

// ---- rotations ----

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The two remainders keep the difference within one turn, so a single correction is enough.
    // From 350 to 10 the difference is -340, becomes 20, and the rotation ends at 370.
    start_ = std::fmod(target->getRotation(), 360.0f);
    float diff = std::fmod(angle_ - start_, 360.0f);
    if (diff >= 180) diff -= 360;
    if (diff < -180) diff += 360;
    diff_ = diff;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + diff_ * t);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// ---- scales ----

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // The goal is kept apart from endX_ and endY_ so that ScaleBy can work it out afresh at each
    // start without overwriting its factors.
    toX_ = endX_;
    toY_ = endY_;
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(startX_, toX_, t), lerp(startY_, toY_, t));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    toX_ = startX_ * endX_;
    toY_ = startY_ * endY_;
}

std::unique_ptr<Action> ScaleBy::reverse() const {
    return create(duration_, endX_ != 0 ? 1 / endX_ : 0, endY_ != 0 ? 1 / endY_ : 0);
}

// ---- jumps ----

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    computeEnds(target->getPosition());
    previous_ = start_;
}

void JumpBy::update(float t) {
    if (!target_) return;
    const Vec2 moved = target_->getPosition() - previous_;
    start_ += moved;
    end_ += moved;
    Vec2 p = lerp(start_, end_, t);
    if (jumps_ > 0) {
        // At t = 1 the fraction is 0, so the jump lands exactly on the end point.
        const float frac = std::fmod(t * float(jumps_), 1.0f);
        p.y += height_ * 4 * frac * (1 - frac);
    }
    target_->setPosition(p);
    // Stores the position with the hop's lift included; otherwise the next update would take that
    // lift for outside movement.
    previous_ = p;
}

// ---- blink ----

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_) return;
    // Handling zero blinks here also keeps the division below from dividing by zero.
    if (times_ == 0 || t >= 1) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each blink takes 1/times of the time: hidden for its first half, shown for the second.
    const float slice = 1.0f / float(times_);
    const float m = std::fmod(std::max(t, 0.0f), slice);
    // With 2 blinks a slice is 0.5: hidden up to and including 0.25, then shown until 0.5.
    target_->setVisible(m > slice / 2);
}

void Blink::stop() {
    // Restored before the base stop, so this does not depend on target_ outliving that call.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

// ---- colour ----

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

// Fades to 0, not to the opacity the target had before the fade-in.
std::unique_ptr<Action> FadeIn::reverse() const { return FadeOut::create(duration_); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

}  // namespace engine
