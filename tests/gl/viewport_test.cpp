// Show-all viewport and clip-rectangle maths: pure functions, no GL needed.
#include <gtest/gtest.h>

#include "engine/graphics/gl/GlRenderer.h"

using namespace engine;

// Feeds fixed numbers through the maths that places a design in a frame and turns window
// rectangles into pixels. showAllViewport fits the design's aspect into the frame and centres it,
// and frameMapping turns that viewport into a WindowToPixels for windowRectToPixels. targetMapping
// builds the same kind of mapping for a render target, but with rows counted from the top instead
// of the bottom. intersect narrows one pixel rectangle by another.
struct ViewportCase {
    const char* name;
    int fbW, fbH;
    Size design;
    PixelRect want;
};

TEST(ShowAllViewport, KeepsAspectAndCentres) {
    // The smaller ratio sets the scale: 1080 / 768 = 1.40625 beats 1920 / 1024 = 1.875, so the
    // width is 1440 and (1920 - 1440) / 2 = 240 is the bar. A leftover of 1 pixel halves to 0.
    const ViewportCase cases[] = {
        {"4:3 design in a 16:9 frame: bars left and right", 1920, 1080, {1024, 768}, {240, 0, 1440, 1080}},
        {"4:3 design in a 3:4 frame: bars top and bottom", 768, 1024, {1024, 768}, {0, 224, 768, 576}},
        {"exact fit", 1024, 768, {1024, 768}, {0, 0, 1024, 768}},
        {"smaller frame of the same aspect", 512, 384, {1024, 768}, {0, 0, 512, 384}},
        {"odd leftover splits towards the origin", 1025, 768, {1024, 768}, {0, 0, 1024, 768}},
        {"16:9 in 1280x720 with a 4:3 design", 1280, 720, {1024, 768}, {160, 0, 960, 720}},
        {"empty frame", 0, 768, {1024, 768}, {0, 0, 0, 0}},
        {"empty design", 1024, 768, {0, 768}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(showAllViewport(c.fbW, c.fbH, c.design), c.want) << c.name;
}

TEST(ShowAllViewport, OddLeftoverStillCoversDesignAspect) {
    // 1366x768 with 1024x768: scale 1, 342 px of bars split 171 / 171.
    PixelRect vp = showAllViewport(1366, 768, {1024, 768});
    EXPECT_EQ(vp, (PixelRect{171, 0, 1024, 768}));
}

struct ClipCase {
    const char* name;
    Rect window;
    PixelRect want;
};

TEST(WindowRectToPixels, FrameMappingGoesThroughTheLetterboxedViewport) {
    // 1024x768 design in 1920x1080: scale 1.40625, 240 px bar on the left.
    WindowToPixels m = frameMapping(showAllViewport(1920, 1080, {1024, 768}), {1024, 768});
    // For the top-right box, 240 + 960 * 1.40625 = 1590 and 704 * 1.40625 = 990. With no width,
    // the height becomes 0 as well.
    const ClipCase cases[] = {
        {"whole design area", {0, 0, 1024, 768}, {240, 0, 1440, 1080}},
        {"lower-left corner box", {0, 0, 64, 64}, {240, 0, 90, 90}},
        {"box at the top right", {960, 704, 64, 64}, {1590, 990, 90, 90}},
        {"zero width", {10, 10, 0, 50}, {254, 14, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(windowRectToPixels(c.window, m), c.want) << c.name;
}

TEST(WindowRectToPixels, TargetMappingPutsTheTopOfTheRectangleOnRowZero) {
    // An 8x8 target showing the window rectangle (100, 100, 8, 8); rows counted from the top.
    WindowToPixels m = targetMapping({100, 100, 8, 8}, 8, 8);
    EXPECT_EQ(windowRectToPixels({100, 104, 8, 4}, m), (PixelRect{0, 0, 8, 4})) << "upper half -> first rows";
    // The box ends at y 102, 6 below the window's top at 108, hence row 6.
    EXPECT_EQ(windowRectToPixels({100, 100, 4, 2}, m), (PixelRect{0, 6, 4, 2})) << "bottom-left corner -> last rows";
    // A target at twice the window resolution.
    WindowToPixels hi = targetMapping({0, 0, 50, 50}, 100, 100);
    // Scale 2: the box's top is at 40, so (50 - 40) * 2 = 20.
    EXPECT_EQ(windowRectToPixels({10, 30, 10, 10}, hi), (PixelRect{20, 20, 20, 20}));
}

TEST(PixelRectIntersect, NestedClipsIntersectAndDisjointOnesAreEmpty) {
    EXPECT_EQ(intersect({0, 0, 100, 50}, {50, 25, 100, 100}), (PixelRect{50, 25, 50, 25}));
    EXPECT_EQ(intersect({0, 0, 10, 10}, {2, 3, 4, 5}), (PixelRect{2, 3, 4, 5}));
    // Without a clamp the width would be 10 - 20 = -10.
    PixelRect none = intersect({0, 0, 10, 10}, {20, 20, 5, 5});
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
}
