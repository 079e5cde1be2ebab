/*
 * Puts the level in its scene and enables touches during set-up.
 */
#include "View3.h"

std::unique_ptr<engine::Scene> View3::scene() { return createScene<View3>("View3"); }

bool View3::init() {
    if (!LevelLayer::init()) return false;
    setTouchEnabled(true);
    finishInit();
    return true;
}
