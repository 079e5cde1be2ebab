#pragma once
// The show-all mapping from a surface's pixels to the game's view: the design area scaled to fit
// the surface whole and centred, with bars where the shapes differ. Window loops use it to turn
// a pointer's position into a view point.
#include <algorithm>

#include "engine/core/Geometry.h"

namespace engine {

// Surface point (pixels, origin top-left) → view point (design units, y down).
inline Vec2 surfaceToView(Vec2 p, Size surface, Size design) {
    float scale = std::min(surface.width / design.width, surface.height / design.height);
    if (scale <= 0) return p;
    float ox = (surface.width - design.width * scale) * 0.5f;
    float oy = (surface.height - design.height * scale) * 0.5f;
    return {(p.x - ox) / scale, (p.y - oy) / scale};
}

}  // namespace engine
