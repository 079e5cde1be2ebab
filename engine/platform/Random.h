#pragma once
// The game's one source of uniform 32-bit random values. Seeded, so a headless run with the
// same seed and script replays exactly.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed) { state_ = seed ^ 0x9E3779B97F4A7C15ull; next(); }
    // splitmix64, upper half: fast, well spread, and every bit is usable (the game takes low bits).
    uint32_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
    // A float in [0, 1), for particle variances.
    float nextUnit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    // A float in [-1, 1].
    float nextSigned() { return nextUnit() * 2.0f - 1.0f; }

private:
    uint64_t state_ = 0;
};

}  // namespace engine
