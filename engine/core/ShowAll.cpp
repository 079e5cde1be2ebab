#include "engine/core/ShowAll.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Design units → surface units: the smaller of the two ratios, so the whole design area fits.
double fitScale(double surfaceWidth, double surfaceHeight, Size design) {
    return std::min(surfaceWidth / design.width, surfaceHeight / design.height);
}

}  // namespace

PixelRect showAllViewport(int framebufferWidth, int framebufferHeight, Size designSize) {
    if (framebufferWidth <= 0 || framebufferHeight <= 0 || !(designSize.width > 0) || !(designSize.height > 0))
        return {};
    const double scale = fitScale(framebufferWidth, framebufferHeight, designSize);
    int w = std::min(framebufferWidth, int(std::lround(designSize.width * scale)));
    int h = std::min(framebufferHeight, int(std::lround(designSize.height * scale)));
    return {(framebufferWidth - w) / 2, (framebufferHeight - h) / 2, w, h};
}

Vec2 surfaceToView(Vec2 p, Size surface, Size design) {
    if (!(surface.width > 0) || !(surface.height > 0)) return p;
    // Pointers are mapped in float. The quotient of two floats, rounded to float, is the same
    // whether it was divided in float or in double, so this is the float ratio exactly.
    const float scale = float(fitScale(surface.width, surface.height, design));
    if (scale <= 0) return p;
    float ox = (surface.width - design.width * scale) * 0.5f;
    float oy = (surface.height - design.height * scale) * 0.5f;
    return {(p.x - ox) / scale, (p.y - oy) / scale};
}

}  // namespace engine
