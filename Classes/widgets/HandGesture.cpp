#include "Classes/widgets/HandGesture.h"

#include <algorithm>
#include <cmath>
#include <span>

using namespace engine;

namespace {

// Each gesture as key poses; between two keys the hand moves, presses and fades evenly (the
// motion eased). Slow enough for a small child to follow with the eyes: about two seconds each.
constexpr float P = HandGesture::kPressed;
struct KeyRow {
    double t;
    int where;  // 0 the approach point, 1 the thing, 2 the place
    float press;
    uint8_t opacity;
};
constexpr KeyRow kTap[] = {
    {0.0, 0, 1, 0}, {0.3, 0, 1, 255}, {1.0, 1, 1, 255}, {1.2, 1, P, 255},
    {1.4, 1, 1, 255}, {1.8, 1, 1, 255}, {2.1, 1, 1, 0},
};
constexpr KeyRow kDrag[] = {
    {0.0, 1, 1, 0}, {0.3, 1, 1, 255}, {0.5, 1, P, 255}, {1.7, 2, P, 255},
    {1.9, 2, 1, 255}, {2.2, 2, 1, 255}, {2.5, 2, 1, 0},
};
constexpr KeyRow kHold[] = {
    {0.0, 0, 1, 0}, {0.3, 0, 1, 255}, {1.0, 1, 1, 255}, {1.2, 1, P, 255},
    {2.2, 1, P, 255}, {2.4, 1, 1, 255}, {2.7, 1, 1, 0},
};

std::span<const KeyRow> keysOf(HintGesture kind) {
    switch (kind) {
        case HintGesture::Drag: return kDrag;
        case HintGesture::Hold: return kHold;
        case HintGesture::Tap: break;
    }
    return kTap;
}

float smooth(float u) { return u * u * (3 - 2 * u); }

}  // namespace

HandGesture::HandGesture(HintGesture kind, Vec2 thing, Vec2 place, Vec2 approach)
    : kind_(kind), thing_(thing), place_(place), approach_(approach) {}

Vec2 HandGesture::point(Where w) const {
    switch (w) {
        case Where::Approach: return approach_;
        case Where::Place: return place_;
        case Where::Thing: break;
    }
    return thing_;
}

double HandGesture::duration() const { return keysOf(kind_).back().t; }

HandGesture::Pose HandGesture::at(double t) const {
    auto keys = keysOf(kind_);
    t = std::clamp(t, 0.0, duration());
    size_t i = 1;
    while (i + 1 < keys.size() && keys[i].t < t) ++i;
    const KeyRow& a = keys[i - 1];
    const KeyRow& b = keys[i];
    const float u = b.t > a.t ? float((t - a.t) / (b.t - a.t)) : 1.f;
    const Vec2 from = point(Where(a.where)), to = point(Where(b.where));
    const float m = smooth(u);
    return {{from.x + (to.x - from.x) * m, from.y + (to.y - from.y) * m},
            a.press + (b.press - a.press) * u,
            uint8_t(std::lround(a.opacity + (float(b.opacity) - float(a.opacity)) * u))};
}
