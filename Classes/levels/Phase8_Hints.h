#pragma once
// The zebra crossing's waiting steps, for the helping hand (widgets/HintTable.h). Once the bus
// waits at the stop line the level waits for the child whose turn it is to be tapped: the second
// girl, then the first girl, then the first boy. A tap on anyone else does nothing in this level,
// so the helper answers it. While the opening plays (the bus driving, the red light), while the
// child whose turn it is still walks, and once the boy has crossed, nothing waits.
#include "Classes/levels/Phase8.h"
#include "Classes/widgets/HintTable.h"

namespace phase8_hints {

// What the hand points at: child c, numbered as Phase8::Child numbers them.
enum Thing { kChild = 1 };

// The steps: the turn plus one (turn 0 is the second girl's).
constexpr int kSecondGirlCrosses = 1, kFirstGirlCrosses = 2, kFirstBoyCrosses = 3;

constexpr WrongTouch kIgnored = WrongTouch::Ignored;
constexpr const char* kGreenSignal = "P8_it's a green signal you can walk .mp3";

// step                gesture             the child to tap                    what the step says
inline constexpr HintStep kHints[] = {
    {kSecondGirlCrosses, HintGesture::Tap, {kChild, Phase8::kSecondGirl}, {}, kGreenSignal, kIgnored},
    {kFirstGirlCrosses, HintGesture::Tap, {kChild, Phase8::kFirstGirl}, {}, kGreenSignal, kIgnored},
    {kFirstBoyCrosses, HintGesture::Tap, {kChild, Phase8::kFirstBoy}, {}, kGreenSignal, kIgnored},
};

}  // namespace phase8_hints
