#pragma once
// One gesture of the helping hand's pointing hand, as a function of time: where its fingertip is,
// how far it is pressed down and how opaque it is. A tap comes in from the approach point, taps the
// thing and fades; a drag presses on the part, carries it to its place, lets go and fades; a hold
// comes in like a tap and presses for a while. Points are whatever space the caller gives them in
// (the helper uses its own node space); the motion between two points eases in and out.
#include <cstdint>

#include "Classes/widgets/HintTable.h"
#include "engine/core/Geometry.h"

class HandGesture {
public:
    // The hand's scale while pressed, against 1 at rest.
    static constexpr float kPressed = 0.82f;

    struct Pose {
        engine::Vec2 at;  // the fingertip
        float press;      // 1 at rest, kPressed pressed down
        uint8_t opacity;
    };

    // `thing`: the thing to touch; `place`: where a dragged part goes; `approach`: where a tap or
    // a hold comes in from.
    HandGesture(HintGesture kind, engine::Vec2 thing, engine::Vec2 place, engine::Vec2 approach);

    double duration() const;
    // The pose `t` seconds in (clamped to the gesture).
    Pose at(double t) const;

private:
    enum class Where { Approach = 0, Thing = 1, Place = 2 };  // as the key tables number them
    engine::Vec2 point(Where w) const;

    HintGesture kind_;
    engine::Vec2 thing_, place_, approach_;
};
