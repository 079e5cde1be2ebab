#pragma once
// The bus race's waiting step, for the helping hand (widgets/HintTable.h). Once the count-down
// has ended the race waits for the pedal whenever it is not held, until the race is decided. The
// gear handle answers a drag of its own, and first gear is enough to win, so it is no step. A
// touch anywhere else does nothing in this level, so the helper answers it. The count-down, the
// bus driving while the pedal is held, and the result (its pop-up's buttons are a menu of their
// own) are no waiting steps.
#include "Classes/widgets/HintTable.h"

namespace phase9_hints {

// What the hand points at: the accelerator pedal.
enum Thing { kPedal = 1 };

constexpr int kHoldThePedal = 1;

// step            gesture             the thing to hold   what the step says
inline constexpr HintStep kHints[] = {
    {kHoldThePedal, HintGesture::Hold, {kPedal, 1}, {}, "P9_tap on the accelarator .mp3", WrongTouch::Ignored},
};

}  // namespace phase9_hints
