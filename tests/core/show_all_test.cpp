// The show-all letterbox, read as the renderer's viewport (whole pixels) and as the pointer
// mapping (exact): odd surfaces, the rounding at the edges, empty sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/ShowAll.h"

namespace engine {
// How a failed case prints a rectangle.
void PrintTo(const PixelRect& r, std::ostream* os) { *os << r.x << "," << r.y << " " << r.width << "x" << r.height; }
}  // namespace engine

using namespace engine;

namespace {

const Size kDesign{1024, 768};

TEST(ShowAllViewport, RoundsTheDesignAreaToWholePixelsWithTheOddPixelInTheFarBar) {
    struct Case {
        const char* name;
        int w, h;
        Size design;
        PixelRect want;
    };
    const Case cases[] = {
        {"3 px of leftover: 1 on the left, 2 on the right", 1027, 768, kDesign, {1, 0, 1024, 768}},
        {"3 px of leftover: 1 at the bottom, 2 at the top (GL counts from the bottom)", 1024, 771, kDesign,
         {0, 1, 1024, 768}},
        {"smaller on both sides, odd: 1022.67 rounds up", 1023, 767, kDesign, {0, 0, 1023, 767}},
        {"a side of 1024.5 px rounds up, here to the whole frame", 1366, 1025, kDesign, {0, 0, 1366, 1025}},
        {"1280x721: 961.33 rounds down, 319 px of bars", 1280, 721, kDesign, {159, 0, 961, 721}},
        {"a design of fractional size", 2001, 1500, {1000.5f, 750}, {0, 0, 2001, 1500}},
        {"one pixel", 1, 1, kDesign, {0, 0, 1, 1}},
        {"three by one: the pixel in the middle", 3, 1, kDesign, {1, 0, 1, 1}},
        {"negative frame", -5, 768, kDesign, {}},
        {"empty height", 1024, 0, kDesign, {}},
        {"no design height", 1024, 768, {1024, 0}, {}},
        {"a design size that is not a number", 1024, 768, {NAN, 768}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(showAllViewport(c.w, c.h, c.design), c.want) << c.name;
}

TEST(SurfaceToView, MapsTheLetterboxExactlyAndLeavesPointsOfAnEmptySurfaceAsTheyAre) {
    struct Case {
        const char* name;
        Vec2 at;
        Size surface;
        Vec2 want;
    };
    const Case cases[] = {
        {"the design's own size", {100, 200}, kDesign, {100, 200}},
        {"scaled by 0.9375 with 160-point bars: the middle", {640, 360}, {1280, 720}, {512, 384}},
        {"the left bar lands left of the design area", {80, 0}, {1280, 720}, {-85.333336f, 0}},
        {"416-point bars above and below: the bottom edge", {0, 1184}, {1024, 1600}, {0, 768}},
        {"one point wider: both bars half a point", {0.5f, 0}, {1025, 768}, {0, 0}},
        {"one point wider: the far edge", {1024.5f, 768}, {1025, 768}, {1024, 768}},
        {"empty surface", {33, 44}, {0, 768}, {33, 44}},
        {"negative surface", {33, 44}, {-1024, -768}, {33, 44}},
    };
    for (const Case& c : cases) {
        Vec2 got = surfaceToView(c.at, c.surface, kDesign);
        EXPECT_FLOAT_EQ(got.x, c.want.x) << c.name;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << c.name;
    }
}

// The two readings of one letterbox: the viewport's edges, taken as pointer positions, land on
// the design area's edges within three quarters of a pixel, whatever the frame's size.
TEST(ShowAll, TheViewportAndThePointerMappingAgreeWithinAPixel) {
    for (Size design : {kDesign, Size{768, 1024}, Size{1000.5f, 333}}) {
        for (int w : {1, 2, 3, 7, 640, 767, 1023, 1024, 1025, 1280, 1366, 1367, 1919}) {
            for (int h : {1, 2, 5, 480, 719, 721, 767, 768, 769, 1025, 1080}) {
                const PixelRect vp = showAllViewport(w, h, design);
                const Size surface{float(w), float(h)};
                const double pixelsPerUnit = std::min(w / double(design.width), h / double(design.height));
                // The viewport counts rows from the bottom, the pointer from the top.
                const Vec2 topLeft = surfaceToView({float(vp.x), float(h - vp.y - vp.height)}, surface, design);
                const Vec2 bottomRight =
                    surfaceToView({float(vp.x + vp.width), float(h - vp.y)}, surface, design);
                const double limit = 0.75 / pixelsPerUnit + 1e-3;
                SCOPED_TRACE(::testing::Message() << w << "x" << h << " design " << design.width << "x" << design.height);
                EXPECT_LE(std::abs(topLeft.x), limit);
                EXPECT_LE(std::abs(topLeft.y), limit);
                EXPECT_LE(std::abs(bottomRight.x - design.width), limit);
                EXPECT_LE(std::abs(bottomRight.y - design.height), limit);
            }
        }
    }
}

}  // namespace
