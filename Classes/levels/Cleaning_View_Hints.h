#pragma once
// Wash and paint's waiting steps, for the helping hand (widgets/HintTable.h). The level waits for
// the shower to be rubbed over the dusty bus, then for the towel to be rubbed over the drops. A
// touch that misses the tool does nothing in those stages, so the helper answers it. While a
// tool is held, the child is at work: nothing waits.
#include "Classes/levels/Cleaning_View.h"
#include "Classes/widgets/HintTable.h"

namespace cleaning_view_hints {

// What the hand points at: the shower and the towel in their places, and the bus they go over.
enum Thing { kShower = 1, kTowel, kBus };

enum Step { kWash = 1, kDry };

constexpr WrongTouch kIgnored = WrongTouch::Ignored;

// step   gesture            the tool to take  where it goes  what the step says
inline constexpr HintStep kHints[] = {
    {kWash, HintGesture::Drag, {kShower, 1}, {kBus, 1}, "aw the bus looks so dirty can you clean it.mp3", kIgnored},
    {kDry, HintGesture::Drag, {kTowel, 1}, {kBus, 1}, "wipe it properly .mp3", kIgnored},
};

}  // namespace cleaning_view_hints
