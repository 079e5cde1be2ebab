#pragma once
// The bus assembly's waiting steps, for the helping hand (widgets/HintTable.h): one a loose part.
// Each part waits on the left, once it has come on, until the child drags it onto its dark
// outline; the step says again what the level says when that part is picked up. A touch beside
// the part does nothing in this level, so the helper answers it.
#include "Classes/levels/Tirimo_Phase_1.h"
#include "Classes/widgets/HintTable.h"

namespace phase1_hints {

// What the hand points at: the level's loose part n, and the place part n goes to now (the first
// free outline it fits: the wheels and the windows may take either of their places).
enum Thing { kLoosePart = 1, kPlaceFor };

constexpr HintGesture kDrag = HintGesture::Drag;
constexpr WrongTouch kIgnored = WrongTouch::Ignored;

// step  gesture  the thing to touch    where it goes        what the step says
inline constexpr HintStep kHints[] = {
    {1, kDrag, {kLoosePart, 1}, {kPlaceFor, 1}, "attach the body of the bus .mp3", kIgnored},
    {2, kDrag, {kLoosePart, 2}, {kPlaceFor, 2}, "zud_main_screen_fix the mud guard .mp3", kIgnored},
    {3, kDrag, {kLoosePart, 3}, {kPlaceFor, 3}, "zud_main_screen_fix the mud guard .mp3", kIgnored},
    {4, kDrag, {kLoosePart, 4}, {kPlaceFor, 4}, "zud_main_screen_attach the door .mp3", kIgnored},
    {5, kDrag, {kLoosePart, 5}, {kPlaceFor, 5}, "zud_main_screen_place the tires .mp3", kIgnored},
    {6, kDrag, {kLoosePart, 6}, {kPlaceFor, 6}, "zud_main_screen_place the tires .mp3", kIgnored},
    {7, kDrag, {kLoosePart, 7}, {kPlaceFor, 7}, "place the bumper.mp3", kIgnored},
    {8, kDrag, {kLoosePart, 8}, {kPlaceFor, 8}, "zud_main_screen_place the front light .mp3", kIgnored},
    {9, kDrag, {kLoosePart, 9}, {kPlaceFor, 9}, "zud_main_screen_let's place the back light.mp3", kIgnored},
    {10, kDrag, {kLoosePart, 10}, {kPlaceFor, 10}, "zud_main_screen_attach the roof.mp3", kIgnored},
    {11, kDrag, {kLoosePart, 11}, {kPlaceFor, 11}, "zud_main_screen_fix the window.mp3", kIgnored},
    {12, kDrag, {kLoosePart, 12}, {kPlaceFor, 12}, "zud_main_screen_fix the window.mp3", kIgnored},
    {13, kDrag, {kLoosePart, 13}, {kPlaceFor, 13}, "zud_main_screen_fix the window.mp3", kIgnored},
    {14, kDrag, {kLoosePart, 14}, {kPlaceFor, 14}, "zud_main_screen_fix the window.mp3", kIgnored},
    {15, kDrag, {kLoosePart, 15}, {kPlaceFor, 15}, "zud_main_screen_place the head light .mp3", kIgnored},
    {16, kDrag, {kLoosePart, 16}, {kPlaceFor, 16}, "zud_main_screen_fix the mirror .mp3", kIgnored},
};

}  // namespace phase1_hints
