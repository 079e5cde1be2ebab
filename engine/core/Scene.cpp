/*
 * Makes a scene window-sized, scaling about its centre; without a director it sets no size.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

Scene::Scene() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    if (Director* d = Director::getInstance()) setContentSize(d->getWinSize());
}

}  // namespace engine
