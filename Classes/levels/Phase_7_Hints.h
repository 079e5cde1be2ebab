#pragma once
// The dress-up's waiting steps, for the helping hand (widgets/HintTable.h). While the open
// category has nothing chosen yet, the level waits for an item of its strip; once it has, for
// the icon of the next category still bare; once all five are chosen, for the done button, which
// speaks nothing of its own (the hand alone shows it). A touch on the driver or the background
// only makes his eyes follow the finger, so the helper answers it; the icons and the open strip
// answer touches of their own.
#include "Classes/levels/Phase_7.h"
#include "Classes/widgets/HintTable.h"

namespace phase_7_hints {

// What the hand points at: category c's icon, an item of category c's strip (the first one the
// strip shows), and the done button.
enum Thing { kIcon = 1, kItem, kDone };

// The steps: an item of category c, step c; the icon of category c, step 10 + c; the done button.
constexpr int kIconStep = 10;
constexpr int kDoneStep = 20;

constexpr WrongTouch kIgnored = WrongTouch::Ignored;
using C = Phase_7;

// step            gesture           the thing to touch          what the step says
inline constexpr HintStep kHints[] = {
    {C::kShirt, HintGesture::Tap, {kItem, C::kShirt}, {}, "choose a dress.mp3", kIgnored},
    {C::kPent, HintGesture::Tap, {kItem, C::kPent}, {}, "select the bottoms .mp3", kIgnored},
    {C::kShoes, HintGesture::Tap, {kItem, C::kShoes}, {}, "pick 1 good pair of shoes .mp3", kIgnored},
    {C::kCap, HintGesture::Tap, {kItem, C::kCap}, {}, "it's time to choose the cap .mp3", kIgnored},
    {C::kGoggles, HintGesture::Tap, {kItem, C::kGoggles}, {}, "now choose the glares .mp3", kIgnored},
    {kIconStep + C::kShirt, HintGesture::Tap, {kIcon, C::kShirt}, {}, "choose a dress.mp3", kIgnored},
    {kIconStep + C::kPent, HintGesture::Tap, {kIcon, C::kPent}, {}, "select the bottoms .mp3", kIgnored},
    {kIconStep + C::kShoes, HintGesture::Tap, {kIcon, C::kShoes}, {}, "pick 1 good pair of shoes .mp3", kIgnored},
    {kIconStep + C::kCap, HintGesture::Tap, {kIcon, C::kCap}, {}, "it's time to choose the cap .mp3", kIgnored},
    {kIconStep + C::kGoggles, HintGesture::Tap, {kIcon, C::kGoggles}, {}, "now choose the glares .mp3", kIgnored},
    {kDoneStep, HintGesture::Tap, {kDone, 1}, {}, nullptr, kIgnored},
};

}  // namespace phase_7_hints
