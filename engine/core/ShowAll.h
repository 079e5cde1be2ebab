#pragma once
// The show-all letterbox: the design area scaled to fit a surface whole, aspect kept, centred,
// with bars on the two sides where the shapes differ. The scale is worked out once, here, and
// read two ways: snapped to whole pixels for the renderer's viewport, and exact for turning a
// pointer's position into a view point. At the design area's edges the two differ by at most
// three quarters of a surface pixel (the viewport's size is rounded, and an odd pixel of
// leftover goes to the far bar), far below a finger's size.
#include "engine/core/Geometry.h"

namespace engine {

// A rectangle of framebuffer pixels, origin at the bottom left as GL counts them.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

// The show-all viewport in a framebuffer of whole pixels: the design area's size rounded to the
// nearest pixel (never beyond the framebuffer), the leftover split with the odd pixel on the
// far side (right, top). Empty when the framebuffer or the design size is empty.
PixelRect showAllViewport(int framebufferWidth, int framebufferHeight, Size designSize);

// Surface point (origin top left) → view point (design units, y down), in the surface's own
// units (window points, canvas pixels). A point on a bar lands outside the design area. An
// empty surface leaves the point as it is.
Vec2 surfaceToView(Vec2 surfacePoint, Size surface, Size designSize);

}  // namespace engine
