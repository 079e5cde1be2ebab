#pragma once
// The pick-up drive's waiting steps, for the helping hand (widgets/HintTable.h). The drive waits
// for the steering wheel to be tapped at the start, and at each stop for the waiting passenger to
// be tapped on board. Between them the bus drives (a forced wait). A touch that misses does
// nothing in this level (the lever, once the bus runs, answers its own), so the helper answers it.
#include "Classes/levels/Phase_4Bus.h"
#include "Classes/widgets/HintTable.h"

namespace phase_4bus_hints {

// What the hand points at: the steering wheel, and the waiting passenger's picture n (1-4).
enum Thing { kWheel = 1, kPassenger };

// The steps: passenger n's stop is step n; the bus standing at the start waits on step 5.
constexpr int kStartTheBus = 5;

constexpr WrongTouch kIgnored = WrongTouch::Ignored;

// step          gesture           the thing to touch   what the step says
inline constexpr HintStep kHints[] = {
    {kStartTheBus, HintGesture::Tap, {kWheel, 1}, {}, "let's drive the bus.mp3", kIgnored},
    {1, HintGesture::Tap, {kPassenger, 1}, {}, "tap on the passenger.mp3", kIgnored},
    {2, HintGesture::Tap, {kPassenger, 2}, {}, "tap on the passenger.mp3", kIgnored},
    {3, HintGesture::Tap, {kPassenger, 3}, {}, "tap on the passenger.mp3", kIgnored},
    {4, HintGesture::Tap, {kPassenger, 4}, {}, "tap on the passenger.mp3", kIgnored},
};

}  // namespace phase_4bus_hints
