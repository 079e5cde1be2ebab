#pragma once
// Frame animations the screens run for ever (animated backgrounds, blinking stop icons).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Action.h"

// Each picture shown `delay` seconds in turn, repeated for ever.
std::unique_ptr<engine::Action> repeatFramesForever(const std::vector<std::string>& files, float delay);
