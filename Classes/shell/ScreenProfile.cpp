/*
 * Turns a frame size into layout flags and a design resolution, then publishes them.
 * screenProfileFor only calculates and returns a struct; applyScreenProfile copies that to the
 * globals and the director, so nothing changes until it is called.
 */
#include "Classes/shell/ScreenProfile.h"

#include "engine/core/Director.h"

bool isIphone = false;
bool isIphone5 = false;
int I5_Width = 0;
int I5_Height = 0;
engine::Size My_ScreenSize;
bool isIphone5_Dummy = false;
float ScaleingRatio_Btn = 0;

namespace {

struct Row {
    float w, h;          // landscape frame
    bool small, tall;
    float myW, myH;      // My_ScreenSize (landscape)
};

// The first matching landscape row decides; portrait frames use the same rows mirrored.
constexpr Row kPhones[] = {
    {480, 320, true, false, 480, 320},
    {568, 320, false, true, 480, 320},
    {2208, 1242, false, true, 568, 320},
    {1334, 750, false, true, 568, 320},
    {1136, 640, false, true, 480, 320},
};

}  // namespace

ScreenProfile screenProfileFor(engine::Size frame) {
    // A square frame counts as portrait.
    const bool landscape = frame.width > frame.height;
    // Work in landscape terms; mirror back at the end.
    const float w = landscape ? frame.width : frame.height;
    const float h = landscape ? frame.height : frame.width;
    ScreenProfile p;
    engine::Size my;
    bool matched = false;
    // For example, 1136×640 matches the last row: tall, with My_ScreenSize 480×320, while the
    // tall-phone pass below still makes the design 568×320.
    for (const Row& r : kPhones) {
        if (w == r.w && h == r.h) {
            p.isIphone = r.small;
            p.isIphone5 = r.tall;
            my = {r.myW, r.myH};
            matched = true;
            break;
        }
    }
    // An unlisted 1920×1080 frame keeps its own size; an unlisted 800×600 one falls back to
    // 480×320.
    if (!matched) my = (w > 1000 || h > 1000) ? engine::Size{w, h} : engine::Size{480, 320};
    if (p.isIphone5) (landscape ? p.I5_Width : p.I5_Height) = 44;
    p.My_ScreenSize = landscape ? my : engine::Size{my.height, my.width};

    // The design-resolution passes.
    engine::Size design = p.My_ScreenSize;
    // The comparison is exact: of the large sizes, just this one is halved.
    if (landscape && design == engine::Size{2048, 1536}) design = {1024, 768};
    if (!landscape && design == engine::Size{1536, 2048}) design = {768, 1024};
    // Comes after the size passes because it overrides whatever size the matched row gave.
    if (p.isIphone5) design = landscape ? engine::Size{568, 320} : engine::Size{320, 568};
    if (p.isIphone5 || p.isIphone) {
        p.isIphone5_Dummy = true;
        p.ScaleingRatio_Btn = 1.05f;
    }
    p.design = design;
    return p;
}

void applyScreenProfile(const ScreenProfile& p) {
    isIphone = p.isIphone;
    isIphone5 = p.isIphone5;
    I5_Width = p.I5_Width;
    I5_Height = p.I5_Height;
    My_ScreenSize = p.My_ScreenSize;
    isIphone5_Dummy = p.isIphone5_Dummy;
    ScaleingRatio_Btn = p.ScaleingRatio_Btn;
    engine::Director::getInstance()->setDesignResolutionSize(p.design.width, p.design.height);
}
