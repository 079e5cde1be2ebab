#pragma once
// One finger. Locations are in view coordinates: design units with y down, as the platform
// reports them; layers convert them to window coordinates (y up) with Director::convertToGL.
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

class Touch {
public:
    Touch(int id, Vec2 viewPoint) : id_(id), location_(viewPoint), previous_(viewPoint), start_(viewPoint) {}
    int getID() const { return id_; }
    Vec2 getLocationInView() const { return location_; }
    Vec2 getPreviousLocationInView() const { return previous_; }
    Vec2 getStartLocationInView() const { return start_; }
    // Window coordinates (y up), through the running director.
    Vec2 getLocation() const;
    void moveTo(Vec2 viewPoint) {
        previous_ = location_;
        location_ = viewPoint;
    }

private:
    int id_;
    Vec2 location_, previous_, start_;
};

using TouchSet = std::vector<Touch*>;

}  // namespace engine
