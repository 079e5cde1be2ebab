/*
 * Converts touch locations, leaving them in view coordinates when there is no director.
 */
#include "engine/core/Touch.h"

#include "engine/core/Director.h"

namespace engine {

Vec2 Touch::getLocation() const {
    Director* d = Director::getInstance();
    return d ? d->convertToGL(location_) : location_;
}

}  // namespace engine
