/*
 * Stateless curve functions that share one pattern: the guard settles the ends first, then the
 * formula handles what lies strictly between. Bounce-in and bounce in-out are built from
 * bounceOut, so a change there alters all three. The elastic curves replace a period that is not
 * positive by their default before dividing by it.
 */
#include "engine/core/actions/Easing.h"

#include <cmath>
#include <numbers>

namespace engine::easing {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Also catches progress outside [0, 1], which endValue() clamps to 0 or 1. The formulas alone
// would miss the ends: elasticIn(0) with period 0.3 would give about -0.0005.
bool atEnd(float t) { return t <= 0 || t >= 1; }
float endValue(float t) { return t <= 0 ? 0.0f : 1.0f; }

}  // namespace

float in(float t, float rate) {
    if (atEnd(t)) return endValue(t);
    return std::pow(t, rate);
}

float out(float t, float rate) {
    if (atEnd(t)) return endValue(t);
    // A rate of 0 would divide by zero; the curve jumps to 1 instead.
    return rate != 0 ? std::pow(t, 1 / rate) : 1.0f;
}

float inOut(float t, float rate) {
    if (atEnd(t)) return endValue(t);
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    // The second half mirrors the first: with rate 2, t = 0.75 doubles to 1.5 and gives 1 - 0.5 ·
    // 0.25 = 0.875.
    return 1.0f - 0.5f * std::pow(2 - t, rate);
}

float sineIn(float t) {
    if (atEnd(t)) return endValue(t);
    return 1 - std::cos(t * kPi / 2);
}

float sineOut(float t) {
    if (atEnd(t)) return endValue(t);
    return std::sin(t * kPi / 2);
}

float sineInOut(float t) {
    if (atEnd(t)) return endValue(t);
    return -0.5f * (std::cos(kPi * t) - 1);
}

float elasticIn(float t, float period) {
    if (atEnd(t)) return endValue(t);
    if (period <= 0) period = kElasticPeriod;
    // A quarter-period shift puts the sine at -1 where the shifted t is 0, so the curve meets its
    // end value there without a jump.
    const float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}

float elasticOut(float t, float period) {
    if (atEnd(t)) return endValue(t);
    if (period <= 0) period = kElasticPeriod;
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

float elasticInOut(float t, float period) {
    if (atEnd(t)) return endValue(t);
    if (period <= 0) period = kElasticInOutPeriod;
    const float s = period / 4;
    t = t * 2 - 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) * 0.5f + 1;
}

float bounceOut(float t) {
    if (atEnd(t)) return endValue(t);
    // k equals w², so the first arc reaches 1 at t = 1 / w. Each later arc is centred between its
    // limits and its constant brings it back to 1 at both: 0.25 + 0.75, then 0.0625 + 0.9375.
    constexpr float k = 7.5625f, w = 2.75f;
    if (t < 1 / w) return k * t * t;
    if (t < 2 / w) {
        t -= 1.5f / w;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / w) {
        t -= 2.25f / w;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / w;
    return k * t * t + 0.984375f;
}

float bounceIn(float t) {
    if (atEnd(t)) return endValue(t);
    return 1 - bounceOut(1 - t);
}

float bounceInOut(float t) {
    if (atEnd(t)) return endValue(t);
    if (t < 0.5f) return (1 - bounceOut(1 - 2 * t)) * 0.5f;
    return bounceOut(2 * t - 1) * 0.5f + 0.5f;
}

float backIn(float t, float overshoot) {
    if (atEnd(t)) return endValue(t);
    // Negative until t passes overshoot / (overshoot + 1), about 0.63 by default.
    return t * t * ((overshoot + 1) * t - overshoot);
}

float backOut(float t, float overshoot) {
    if (atEnd(t)) return endValue(t);
    t -= 1;
    return t * t * ((overshoot + 1) * t + overshoot) + 1;
}

float backInOut(float t, float overshoot) {
    if (atEnd(t)) return endValue(t);
    const float o = overshoot * 1.525f;
    t *= 2;
    if (t < 1) return t * t * ((o + 1) * t - o) / 2;
    t -= 2;
    return t * t * ((o + 1) * t + o) / 2 + 1;
}

}  // namespace engine::easing
