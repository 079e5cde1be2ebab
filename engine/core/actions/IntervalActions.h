#pragma once
// Actions that change one property of their target over a duration. update(t) sets the state at
// progress t; eases may pass t a little below 0 or above 1, and every action here extrapolates
// smoothly there. The "To" forms reach their end value exactly at t = 1.
//
// Moves and jumps stack: if something else moves the target while one runs (another move in a
// spawn, a drag), that offset is kept and the move goes on from there.
#include <memory>

#include "engine/core/Action.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    explicit DelayTime(double duration) { setDuration(duration); }
    static std::unique_ptr<DelayTime> create(double duration) { return std::make_unique<DelayTime>(duration); }
    void update(float) override {}
    std::unique_ptr<Action> clone() const override { return create(duration_); }
};

class MoveBy : public ActionInterval {
public:
    MoveBy(double duration, Vec2 delta) : delta_(delta) { setDuration(duration); }
    static std::unique_ptr<MoveBy> create(double duration, Vec2 delta) {
        return std::make_unique<MoveBy>(duration, delta);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override { return create(duration_, delta_); }
    std::unique_ptr<Action> reverse() const override { return create(duration_, delta_ * -1.0f); }

protected:
    // Sets up start_ and end_ from the target's position.
    virtual void computeEnds(Vec2 from) {
        start_ = from;
        end_ = from + delta_;
    }
    Vec2 delta_;
    Vec2 start_, end_, previous_;
};

class MoveTo : public MoveBy {
public:
    MoveTo(double duration, Vec2 position) : MoveBy(duration, {}), position_(position) {}
    static std::unique_ptr<MoveTo> create(double duration, Vec2 position) {
        return std::make_unique<MoveTo>(duration, position);
    }
    std::unique_ptr<Action> clone() const override { return create(duration_, position_); }
    std::unique_ptr<Action> reverse() const override { return clone(); }

protected:
    void computeEnds(Vec2 from) override {
        start_ = from;
        end_ = position_;
    }

private:
    Vec2 position_;
};

// Rotation in degrees, clockwise. RotateTo takes the shorter way round: the difference is
// brought into [-180, 180), so a half turn goes anticlockwise.
class RotateTo : public ActionInterval {
public:
    RotateTo(double duration, float angle) : angle_(angle) { setDuration(duration); }
    static std::unique_ptr<RotateTo> create(double duration, float angle) {
        return std::make_unique<RotateTo>(duration, angle);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override { return create(duration_, angle_); }

private:
    float angle_;
    float start_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
public:
    RotateBy(double duration, float delta) : delta_(delta) { setDuration(duration); }
    static std::unique_ptr<RotateBy> create(double duration, float delta) {
        return std::make_unique<RotateBy>(duration, delta);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override { return create(duration_, delta_); }
    std::unique_ptr<Action> reverse() const override { return create(duration_, -delta_); }

private:
    float delta_;
    float start_ = 0;
};

class ScaleTo : public ActionInterval {
public:
    ScaleTo(double duration, float sx, float sy) : endX_(sx), endY_(sy) { setDuration(duration); }
    static std::unique_ptr<ScaleTo> create(double duration, float s) { return create(duration, s, s); }
    static std::unique_ptr<ScaleTo> create(double duration, float sx, float sy) {
        return std::make_unique<ScaleTo>(duration, sx, sy);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override { return create(duration_, endX_, endY_); }

protected:
    float endX_, endY_;
    float startX_ = 1, startY_ = 1, toX_ = 1, toY_ = 1;
};

// Multiplies the scale the target has when it starts.
class ScaleBy : public ScaleTo {
public:
    ScaleBy(double duration, float sx, float sy) : ScaleTo(duration, sx, sy) {}
    static std::unique_ptr<ScaleBy> create(double duration, float s) { return create(duration, s, s); }
    static std::unique_ptr<ScaleBy> create(double duration, float sx, float sy) {
        return std::make_unique<ScaleBy>(duration, sx, sy);
    }
    void startWithTarget(Node* target) override;
    std::unique_ptr<Action> clone() const override { return create(duration_, endX_, endY_); }
    // Scaling by zero has no way back; it stays a scale by zero.
    std::unique_ptr<Action> reverse() const override;
};

// A straight move plus `jumps` parabolic hops of the given height: each hop lifts the target by
// height · 4 · f · (1 − f) over its share f of the time.
class JumpBy : public ActionInterval {
public:
    JumpBy(double duration, Vec2 delta, float height, unsigned jumps)
        : delta_(delta), height_(height), jumps_(jumps) {
        setDuration(duration);
    }
    static std::unique_ptr<JumpBy> create(double duration, Vec2 delta, float height, unsigned jumps) {
        return std::make_unique<JumpBy>(duration, delta, height, jumps);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override { return create(duration_, delta_, height_, jumps_); }
    std::unique_ptr<Action> reverse() const override {
        return create(duration_, delta_ * -1.0f, height_, jumps_);
    }

protected:
    virtual void computeEnds(Vec2 from) {
        start_ = from;
        end_ = from + delta_;
    }
    Vec2 delta_;
    float height_;
    unsigned jumps_;
    Vec2 start_, end_, previous_;
};

class JumpTo : public JumpBy {
public:
    JumpTo(double duration, Vec2 position, float height, unsigned jumps)
        : JumpBy(duration, {}, height, jumps), position_(position) {}
    static std::unique_ptr<JumpTo> create(double duration, Vec2 position, float height, unsigned jumps) {
        return std::make_unique<JumpTo>(duration, position, height, jumps);
    }
    std::unique_ptr<Action> clone() const override { return create(duration_, position_, height_, jumps_); }
    std::unique_ptr<Action> reverse() const override { return clone(); }

protected:
    void computeEnds(Vec2 from) override {
        start_ = from;
        end_ = position_;
    }

private:
    Vec2 position_;
};

// Toggles visibility `times` times over the duration (each blink: hidden, then shown). When it
// ends or is stopped early, the target gets back the visibility it had when the blink started.
class Blink : public ActionInterval {
public:
    Blink(double duration, unsigned times) : times_(times) { setDuration(duration); }
    static std::unique_ptr<Blink> create(double duration, unsigned times) {
        return std::make_unique<Blink>(duration, times);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    std::unique_ptr<Action> clone() const override { return create(duration_, times_); }

private:
    unsigned times_;
    bool originalVisible_ = true;
};

// Opacity from the target's current value to `opacity`.
class FadeTo : public ActionInterval {
public:
    FadeTo(double duration, uint8_t opacity) : to_(opacity) { setDuration(duration); }
    static std::unique_ptr<FadeTo> create(double duration, uint8_t opacity) {
        return std::make_unique<FadeTo>(duration, opacity);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override { return create(duration_, to_); }

protected:
    uint8_t to_;
    uint8_t from_ = 255;
};

class FadeIn : public FadeTo {
public:
    explicit FadeIn(double duration) : FadeTo(duration, 255) {}
    static std::unique_ptr<FadeIn> create(double duration) { return std::make_unique<FadeIn>(duration); }
    std::unique_ptr<Action> clone() const override { return create(duration_); }
    std::unique_ptr<Action> reverse() const override;
};

class FadeOut : public FadeTo {
public:
    explicit FadeOut(double duration) : FadeTo(duration, 0) {}
    static std::unique_ptr<FadeOut> create(double duration) { return std::make_unique<FadeOut>(duration); }
    std::unique_ptr<Action> clone() const override { return create(duration_); }
    std::unique_ptr<Action> reverse() const override { return FadeIn::create(duration_); }
};

// Colour from the target's current colour to `color`.
class TintTo : public ActionInterval {
public:
    TintTo(double duration, Color3B color) : to_(color) { setDuration(duration); }
    static std::unique_ptr<TintTo> create(double duration, Color3B color) {
        return std::make_unique<TintTo>(duration, color);
    }
    static std::unique_ptr<TintTo> create(double duration, uint8_t r, uint8_t g, uint8_t b) {
        return create(duration, Color3B{r, g, b});
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override { return create(duration_, to_); }

private:
    Color3B to_;
    Color3B from_;
};

}  // namespace engine
