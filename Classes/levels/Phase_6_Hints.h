#pragma once
// The journey's waiting steps, for the helping hand (widgets/HintTable.h). So far the seat belts
// alone: while belts are still open the level waits for a passenger to be tapped (any order; the
// hand shows the first one still open, A to D). A touch that misses every open passenger does
// nothing in this level, so the helper answers it. The tickets, the snacks and the gifts have no
// rows yet: the level waits for no step of the helper's there (waitingStep() is 0).
#include "Classes/levels/Phase_6.h"
#include "Classes/widgets/HintTable.h"

namespace phase_6_hints {

// What the hand points at: passenger k (numbered 0-3, A to D, as the level does).
enum Thing { kPassenger = 1 };

// The steps: passenger k's belt still open and the first such, step k + 1.
constexpr const char* kBeltPrompt = "tap on the passenegers to fasten the sit belt.mp3";
constexpr WrongTouch kIgnored = WrongTouch::Ignored;

// step  gesture           the thing to touch  (a tap)  what the step says
inline constexpr HintStep kHints[] = {
    {1, HintGesture::Tap, {kPassenger, 0}, {}, kBeltPrompt, kIgnored},
    {2, HintGesture::Tap, {kPassenger, 1}, {}, kBeltPrompt, kIgnored},
    {3, HintGesture::Tap, {kPassenger, 2}, {}, kBeltPrompt, kIgnored},
    {4, HintGesture::Tap, {kPassenger, 3}, {}, kBeltPrompt, kIgnored},
};

}  // namespace phase_6_hints
