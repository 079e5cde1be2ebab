/*
 * Builds the level's scene; set-up stops early when the base layer fails.
 */
#include "Phase8.h"

std::unique_ptr<engine::Scene> Phase8::scene() { return createScene<Phase8>("Phase8"); }

bool Phase8::init() {
    if (!LevelLayer::init()) return false;
    setTouchEnabled(true);
    finishInit();
    return true;
}
