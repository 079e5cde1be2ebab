/*
 * Creates the level's scene and, once the base is ready, enables touches.
 */
#include "Phase_4Bus.h"

std::unique_ptr<engine::Scene> Phase_4Bus::scene() { return createScene<Phase_4Bus>("Phase_4Bus"); }

bool Phase_4Bus::init() {
    if (!LevelLayer::init()) return false;
    setTouchEnabled(true);
    finishInit();
    return true;
}
