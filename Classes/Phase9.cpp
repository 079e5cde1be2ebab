/*
 * Wraps the level in a named scene and enables its touches.
 */
#include "Phase9.h"

std::unique_ptr<engine::Scene> Phase9::scene() { return createScene<Phase9>("Phase9"); }

bool Phase9::init() {
    if (!LevelLayer::init()) return false;
    setTouchEnabled(true);
    finishInit();
    return true;
}
