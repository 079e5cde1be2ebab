/*
 * Makes the level's scene and layer, giving up if the base fails.
 */
#include "Phase_7.h"

std::unique_ptr<engine::Scene> Phase_7::scene() { return createScene<Phase_7>("Phase_7"); }

bool Phase_7::init() {
    if (!LevelLayer::init()) return false;
    setTouchEnabled(true);
    finishInit();
    return true;
}
