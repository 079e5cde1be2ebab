/*
 * Wires this level into a scene and starts it with touches enabled.
 */
#include "Cleaning_View.h"

std::unique_ptr<engine::Scene> Cleaning_View::scene() { return createScene<Cleaning_View>("Cleaning_View"); }

bool Cleaning_View::init() {
    if (!LevelLayer::init()) return false;
    setTouchEnabled(true);
    finishInit();
    return true;
}
