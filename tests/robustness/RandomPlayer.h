#pragma once
// A seeded player that throws a stream of random input at whatever screen is running: taps,
// drags and presses of up to four fingers (some left down across events), the back key, going
// to the background and back, and every host callback with good and bad arguments. Most touches
// aim at what the screen shows (buttons, characters, pieces), found afresh before each event, so
// the stream reaches deep into each level instead of tapping empty sky.
#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "engine/runtime/Driver.h"

namespace robustness {

class RandomPlayer {
public:
    RandomPlayer(engine::Driver& driver, uint64_t seed) : d_(driver), rng_(seed) {}

    // One event (a whole drag or a wait counts as one).
    void act();
    // Every finger up and the app in the foreground again.
    void release();

    int fingersDown() const { return int(down_.size()); }
    uint64_t events() const { return events_; }

private:
    engine::Vec2 somewhere();  // a point on something the screen shows, or anywhere
    engine::Vec2 anywhere();
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    engine::Driver& d_;
    std::mt19937_64 rng_;
    std::set<int> down_;
    bool background_ = false;
    uint64_t events_ = 0;
};

}  // namespace robustness
