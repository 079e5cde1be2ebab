#pragma once
// The device class the launch handler finds from the drawing surface's size: small phones get a
// tighter layout and a few scenes shift for the tall-phone shape. Written once at launch; all
// zero before it.
#include "engine/core/Geometry.h"

extern bool isIphone;          // the frame is exactly 480×320 (either way round)
extern bool isIphone5;         // tall phone: 568×320, 1136×640, 1334×750 or 2208×1242
extern int I5_Width;           // 44 on a tall phone in landscape: half the extra width of 568 over 480
extern int I5_Height;          // 44 on a tall phone in portrait
extern engine::Size My_ScreenSize;  // the design resolution the first pass chose
extern bool isIphone5_Dummy;   // small-phone layout (a tall phone or the small one)
extern float ScaleingRatio_Btn;     // 1.05 on the small-phone layout, else 0

struct ScreenProfile {
    bool isIphone = false;
    bool isIphone5 = false;
    int I5_Width = 0;
    int I5_Height = 0;
    engine::Size My_ScreenSize;
    engine::Size design;  // the final design resolution after all passes
    bool isIphone5_Dummy = false;
    float ScaleingRatio_Btn = 0;
};

// The profile of a frame size in pixels (exact sizes, as the devices report them).
ScreenProfile screenProfileFor(engine::Size frame);
// Writes the globals above and sets the director's design resolution (show all).
void applyScreenProfile(const ScreenProfile& profile);
