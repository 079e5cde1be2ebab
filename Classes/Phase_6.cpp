/*
 * Supplies the level's scene, with touches enabled before set-up is finished.
 */
#include "Phase_6.h"

std::unique_ptr<engine::Scene> Phase_6::scene() { return createScene<Phase_6>("Phase_6"); }

bool Phase_6::init() {
    if (!LevelLayer::init()) return false;
    setTouchEnabled(true);
    finishInit();
    return true;
}
