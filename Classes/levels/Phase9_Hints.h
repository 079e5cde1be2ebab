#pragma once
// The bus race's waiting steps, for the helping hand (widgets/HintTable.h). Once the count-down
// has ended the race waits for the pedal whenever it is not held, until the race is decided. The
// gear handle answers a drag of its own, and first gear is enough to win, so it is no step. A
// touch anywhere else does nothing in this level, so the helper answers it. After a lost race
// the pop-up waits for one of its two buttons; the hand suggests racing again. Its voice
// ("you_lost.mp3") is no instruction to say again, so the hand shows it alone; the buttons are
// menus of their own, which take every touch on them. The count-down, the bus driving while the
// pedal is held, the second before the pop-up opens and a won race (it goes back to the map by
// itself) are no waiting steps.
#include "Classes/widgets/HintTable.h"

namespace phase9_hints {

// What the hand points at: the accelerator pedal, the pop-up's replay button.
enum Thing { kPedal = 1, kReplayButton };

enum Step { kHoldThePedal = 1, kTryAgain };

// step            gesture             the thing to touch    what the step says
inline constexpr HintStep kHints[] = {
    {kHoldThePedal, HintGesture::Hold, {kPedal, 1},        {}, "P9_tap on the accelarator .mp3", WrongTouch::Ignored},
    {kTryAgain,     HintGesture::Tap,  {kReplayButton, 1}, {}, nullptr,                          WrongTouch::Answered},
};

}  // namespace phase9_hints
