#include "engine/audio/MusicDucking.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool MusicDucking::advance(double dt, bool speaking) {
    if (!(dt > 0)) return false;
    const float target = speaking ? shape_.depthDb : 0.f;
    if (downDb_ == target) return false;
    const double ramp = speaking ? shape_.attack : shape_.release;
    // A ramp of no length (or a negative one) jumps straight to the target.
    const float step = ramp > 0 ? static_cast<float>(shape_.depthDb * dt / ramp) : shape_.depthDb;
    downDb_ = speaking ? std::min(target, downDb_ + step) : std::max(target, downDb_ - step);
    return true;
}

float MusicDucking::gain() const { return std::pow(10.f, -downDb_ / 20.f); }

}  // namespace engine
