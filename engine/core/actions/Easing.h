#pragma once
// Easing curves: progress in [0, 1] → eased progress. Every curve maps 0 to 0 and 1 to 1
// exactly; elastic and back curves leave [0, 1] in between (that is their overshoot).
namespace engine::easing {

inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr float kElasticPeriod = 0.3f;
inline constexpr float kElasticInOutPeriod = 0.3f * 1.5f;

float in(float t, float rate);
float out(float t, float rate);
float inOut(float t, float rate);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

float elasticIn(float t, float period = kElasticPeriod);
float elasticOut(float t, float period = kElasticPeriod);
float elasticInOut(float t, float period = kElasticInOutPeriod);

float bounceOut(float t);
float bounceIn(float t);
float bounceInOut(float t);

float backIn(float t, float overshoot = kBackOvershoot);
float backOut(float t, float overshoot = kBackOvershoot);
float backInOut(float t, float overshoot = kBackOvershoot);

}  // namespace engine::easing
