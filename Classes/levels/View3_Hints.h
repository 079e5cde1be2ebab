#pragma once
// The drop-off ride's waiting steps, for the helping hand (widgets/HintTable.h). The ride waits
// for the pedal whenever the bus stands between stops, and at each passenger's stop for that
// passenger to be tapped off. A tap on the wrong passenger, or on the pedal at a stop, does
// nothing in this level, so the helper answers it; the trees and the sun answer taps of their own.
#include "Classes/levels/View3.h"
#include "Classes/widgets/HintTable.h"

namespace view3_hints {

// What the hand points at: the pedal, and seated passenger p (numbered 1-4 as the level does).
enum Thing { kPedal = 1, kPassenger };

// The steps: the bus standing between stops, and at passenger p's stop, step p. A stop says one
// of two lines, drawn at random; the reminder says the one that names the number on the board.
constexpr int kDriveOn = 5;

constexpr WrongTouch kIgnored = WrongTouch::Ignored;

// step      gesture             the thing to touch  (a tap or hold)  what the step says
inline constexpr HintStep kHints[] = {
    {kDriveOn, HintGesture::Hold, {kPedal, 1}, {}, "it's time to drop the passengers.mp3", kIgnored},
    {1, HintGesture::Tap, {kPassenger, 1}, {}, "tap on the same numbers which is there on the board .mp3", kIgnored},
    {2, HintGesture::Tap, {kPassenger, 2}, {}, "tap on the same numbers which is there on the board .mp3", kIgnored},
    {3, HintGesture::Tap, {kPassenger, 3}, {}, "tap on the same numbers which is there on the board .mp3", kIgnored},
    {4, HintGesture::Tap, {kPassenger, 4}, {}, "tap on the same numbers which is there on the board .mp3", kIgnored},
};

}  // namespace view3_hints
