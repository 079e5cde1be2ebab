// Off-screen render targets: drawing into them, the eraser brush, read-back and refusals.
#include <gtest/gtest.h>

#include "tests/gl/GlTestSupport.h"

using namespace gltest;

namespace {
// Draws into off-screen targets directly through the renderer and reads them back, covering
// mapping, clearing, blending, erasing and the handling of refused or destroyed targets. A pass
// runs from beginTarget through draw to endTarget; it can stand alone or sit inside a frame, which
// must then carry on as before. Read-back gives straight alpha with the top row first, and the
// expected values are written that way.
const Color4F kRed{1, 0, 0, 1};
const Color4F kBlue{0, 0, 1, 1};
// Fully transparent, so any alpha read back after this clear comes from the test's own draws.
const Color4F kClear{0, 0, 0, 0};
}  // namespace

class GlRenderTargetTest : public GlTest {};

TEST_F(GlRenderTargetTest, ANewTargetIsTransparentAndReadsBackAtItsSize) {
    RenderTarget t = renderer->createTarget(24, 10);
    ASSERT_TRUE(t.valid());
    EXPECT_TRUE(t.texture->isGpuOnly());
    EXPECT_EQ(t.texture->pixelsWide(), 24);
    EXPECT_EQ(t.texture->pixelsHigh(), 10);
    // Read before any pass: GL leaves texture storage undefined when no data is given, so the
    // transparent pixels have to come from createTarget itself.
    PixelData px = renderer->readPixels(t.handle);
    ASSERT_EQ(px.width, 24);
    ASSERT_EQ(px.height, 10);
    EXPECT_TRUE(near(pixelAt(px, 0, 0), {0, 0, 0, 0}));
    EXPECT_TRUE(near(pixelAt(px, 23, 9), {0, 0, 0, 0}));
}

TEST_F(GlRenderTargetTest, TheWindowRectangleMapsOntoTheTargetTopRowFirst) {
    RenderTarget t = renderer->createTarget(8, 8);
    ASSERT_TRUE(t.valid());
    RenderQueue q;
    q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({100, 104, 8, 4}, kRed));  // upper half of the rectangle
    // The last argument is the part of the scene the target shows. Its lower left corner (100,
    // 100) becomes the target's lower left, so the quad at y 104 to 108 fills rows 0 to 3.
    ASSERT_TRUE(renderer->beginTarget(t.handle, true, kClear, {100, 100, 8, 8}));
    renderer->draw(q);
    renderer->endTarget();
    PixelData px = renderer->readPixels(t.handle);
    EXPECT_TRUE(near(pixelAt(px, 4, 1), {255, 0, 0, 255})) << "upper half is in the first rows";
    EXPECT_TRUE(near(pixelAt(px, 4, 6), {0, 0, 0, 0})) << "lower half stays clear";
}

TEST_F(GlRenderTargetTest, ClearingIsOptionalAndUsesTheGivenColour) {
    RenderTarget t = renderer->createTarget(4, 4);
    ASSERT_TRUE(t.valid());
    // A pass without draws still has to clear.
    renderer->beginTarget(t.handle, true, {0, 1, 0, 1}, {0, 0, 4, 4});
    renderer->endTarget();
    EXPECT_TRUE(near(pixelAt(renderer->readPixels(t.handle), 1, 1), {0, 255, 0, 255}));

    RenderQueue q;
    q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 2, 4}, kRed));
    renderer->beginTarget(t.handle, false, kClear, {0, 0, 4, 4});  // keeps the green
    renderer->draw(q);
    renderer->endTarget();
    PixelData px = renderer->readPixels(t.handle);
    EXPECT_TRUE(near(pixelAt(px, 0, 1), {255, 0, 0, 255}));
    // Outside the quad; this would read transparent if kClear had been applied in spite of the
    // false flag.
    EXPECT_TRUE(near(pixelAt(px, 3, 1), {0, 255, 0, 255}));
}

TEST_F(GlRenderTargetTest, HalfTransparentPaintOnAClearTargetKeepsItsOwnAlpha) {
    // Normal blending into a clear target must store alpha a (not a squared), colour unchanged.
    RenderTarget t = renderer->createTarget(4, 4);
    RenderQueue q;
    q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 4, 4}, {1, 0, 0, 0.5f}));
    renderer->beginTarget(t.handle, true, kClear, {0, 0, 4, 4});
    renderer->draw(q);
    renderer->endTarget();
    // Using the source alpha as the blend factor for alpha too would store 0.5 * 0.5 = 0.25, read
    // back as about 64 instead of 128. Red stays 255 because read-back is in straight alpha.
    EXPECT_TRUE(near(pixelAt(renderer->readPixels(t.handle), 2, 2), {255, 0, 0, 128}));
}

TEST_F(GlRenderTargetTest, TheEraserLeavesAlphaZeroWhereTheBrushWasOpaque) {
    struct Case {
        const char* name;
        float brushAlpha;
        Rgba want;  // straight alpha, as read back
    };
    // The eraser scales what is there by 1 minus the brush alpha: at 0.5 the cover's alpha goes
    // from 255 to about 128 while its straight colour stays red. At 1 nothing is left, and the
    // colour reads as zero as well.
    const Case cases[] = {
        {"opaque brush rubs out completely", 1.0f, {0, 0, 0, 0}},
        {"half-transparent brush halves the cover", 0.5f, {255, 0, 0, 128}},
        {"clear brush leaves the cover", 0.0f, {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        // A new target for each case, so that erasing does not add up from one to the next.
        RenderTarget t = renderer->createTarget(16, 16);
        ASSERT_TRUE(t.valid());
        RenderQueue cover;
        cover.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}, kRed));
        RenderQueue brush;  // the brush's own colour must not matter, only its alpha
        brush.addQuad(nullptr, BlendFunc::eraser(), rectQuad({0, 0, 8, 16}, {0.3f, 0.9f, 0.2f, c.brushAlpha}));
        renderer->beginTarget(t.handle, true, kClear, {0, 0, 16, 16});
        // The order matters: the eraser only affects what is already in the target, so the cover
        // goes first.
        renderer->draw(cover);
        renderer->draw(brush);
        renderer->endTarget();
        PixelData px = renderer->readPixels(t.handle);
        EXPECT_TRUE(near(pixelAt(px, 3, 8), c.want, 4)) << c.name;
        EXPECT_TRUE(near(pixelAt(px, 12, 8), {255, 0, 0, 255})) << c.name << ": outside the brush";
        renderer->destroyTarget(t.handle);
    }
}

TEST_F(GlRenderTargetTest, AnErasedTargetDrawnOnScreenShowsWhatLiesBeneath) {
    RenderTarget t = renderer->createTarget(16, 16);
    ASSERT_TRUE(t.valid());
    RenderQueue paint;
    paint.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}, kRed));
    // The erasers share the cover's queue and work on it in queue order. Columns 0 to 7 end up
    // empty, 8 to 11 at half alpha, and 12 to 15 stay solid.
    paint.addQuad(nullptr, BlendFunc::eraser(), rectQuad({0, 0, 8, 16}, {1, 1, 1, 1}));    // left: gone
    paint.addQuad(nullptr, BlendFunc::eraser(), rectQuad({8, 0, 4, 16}, {1, 1, 1, 0.5f}));  // half rubbed
    renderer->beginTarget(t.handle, true, kClear, {0, 0, 16, 16});
    renderer->draw(paint);
    renderer->endTarget();

    RenderQueue scene;
    scene.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}, kBlue));
    scene.addQuad(t.texture, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}));
    renderer->beginFrame(16, 16, {16, 16});
    renderer->draw(scene);
    PixelData px = renderer->readFramebuffer();
    EXPECT_TRUE(near(pixelAt(px, 3, 8), {0, 0, 255, 255})) << "erased: the blue shows";
    // With half the red cover left, the pixel is 0.5 red plus 0.5 blue, about 128 and 127.
    // Applying the alpha twice to the target's colour would bring red down to about 64.
    EXPECT_TRUE(near(pixelAt(px, 9, 8), {128, 0, 127, 255}, 4)) << "half erased: half red over blue";
    EXPECT_TRUE(near(pixelAt(px, 14, 8), {255, 0, 0, 255})) << "untouched cover";
}

TEST_F(GlRenderTargetTest, DrawingIntoATargetInsideAFrameRestoresTheFrame) {
    RenderQueue before, after, inTarget;
    before.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 8, 32}, kRed));
    after.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({24, 0, 8, 32}, kBlue));
    // A clip left open inside the target must not leak into the frame.
    inTarget.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 4, 4}, {0, 1, 0, 1}));
    RenderTarget t = renderer->createTarget(4, 4);
    renderer->beginFrame(32, 32, {32, 32});
    renderer->draw(before);
    // The pass opens between two draws of one frame, so the frame must keep its red strip and
    // still take the blue one afterwards.
    ASSERT_TRUE(renderer->beginTarget(t.handle, true, kClear, {0, 0, 4, 4}));
    renderer->draw(inTarget);
    renderer->endTarget();
    renderer->draw(after);
    renderer->endFrame();
    PixelData px = renderer->readFramebuffer();
    EXPECT_TRUE(near(pixelAt(px, 4, 16), {255, 0, 0, 255}));
    // Under a leftover 4x4 viewport the blue strip at x 24 to 32 would shrink into column 3 and
    // leave this pixel black.
    EXPECT_TRUE(near(pixelAt(px, 28, 16), {0, 0, 255, 255})) << "the frame's viewport and projection are back";
    // Row 30 is y = 1 counted from below, inside the corner the 4x4 green quad would cover if it
    // had gone to the frame.
    EXPECT_TRUE(near(pixelAt(px, 1, 30), {255, 0, 0, 255})) << "the target's draw did not land in the frame";
    EXPECT_TRUE(near(pixelAt(renderer->readPixels(t.handle), 2, 2), {0, 255, 0, 255}));
}

TEST_F(GlRenderTargetTest, SizesThatCannotBeMadeAreRefusedWithALogLine) {
    GLint maxTex = 0, maxRb = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
    // One more than the smaller of the two driver limits, so the size is too large on whichever
    // GPU runs the test.
    const int beyond = std::min(maxTex, maxRb) + 1;
    struct Case {
        int w, h;
    };
    const Case cases[] = {{0, 0}, {0, 64}, {64, 0}, {-5, 10}, {1000000, 1000000}, {1000000, 1}, {1, beyond}};
    for (const auto& c : cases) {
        LogCapture logs;
        RenderTarget t = renderer->createTarget(c.w, c.h);
        EXPECT_FALSE(t.valid()) << c.w << "x" << c.h;
        EXPECT_FALSE(t.handle.valid());
        EXPECT_EQ(t.texture, nullptr);
        // The log line has to quote the size as it was asked for, sign included: -5 by 10 is
        // searched for as "-5x10".
        EXPECT_EQ(logs.count(std::to_string(c.w) + "x" + std::to_string(c.h)), 1u) << c.w << "x" << c.h;

        // Using the refused handle is safe and draws nowhere.
        RenderQueue q;
        q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}, kRed));
        renderer->beginFrame(16, 16, {16, 16});
        // Even a refused begin holds back the draws up to endTarget. Without that, the red quad
        // would land in the open frame, which the zero draw calls and the black pixel below rule
        // out.
        EXPECT_FALSE(renderer->beginTarget(t.handle, true, kClear, {0, 0, 16, 16}));
        renderer->draw(q);
        renderer->endTarget();
        EXPECT_EQ(renderer->drawCallCount(), 0);
        EXPECT_TRUE(renderer->readPixels(t.handle).empty());
        EXPECT_TRUE(near(pixelAt(renderer->readFramebuffer(), 8, 8), {0, 0, 0, 255}));
    }
}

TEST_F(GlRenderTargetTest, ADestroyedTargetsHandleStaysDeadWhenItsSlotIsReused) {
    RenderTarget first = renderer->createTarget(4, 4);
    ASSERT_TRUE(first.valid());
    renderer->destroyTarget(first.handle);
    RenderTarget second = renderer->createTarget(4, 4);
    ASSERT_TRUE(second.valid());
    EXPECT_EQ(second.handle.index, first.handle.index) << "the slot is reused";
    // Equal index but unequal handles: a handle carries more than its slot number, and that is
    // what tells the old target from the new one.
    EXPECT_NE(second.handle, first.handle);

    LogCapture logs;
    // The slot now belongs to the second target. A lookup by index alone would accept the old
    // handle here and clear the second target to red.
    EXPECT_FALSE(renderer->beginTarget(first.handle, true, kRed, {0, 0, 4, 4}));
    renderer->endTarget();
    EXPECT_TRUE(renderer->readPixels(first.handle).empty());
    EXPECT_TRUE(near(pixelAt(renderer->readPixels(second.handle), 1, 1), {0, 0, 0, 0})) << "second untouched";
    renderer->destroyTarget(first.handle);  // a second destroy does nothing
    // Shows that destroying through the old handle did not free the slot the second target holds.
    EXPECT_TRUE(renderer->beginTarget(second.handle, true, kRed, {0, 0, 4, 4}));
    renderer->endTarget();
}

TEST_F(GlRenderTargetTest, ASpriteOfADestroyedTargetDrawsNothingAndLogsOnce) {
    RenderTarget t = renderer->createTarget(4, 4);
    renderer->destroyTarget(t.handle);
    LogCapture logs;
    RenderQueue q;
    // The texture object can still be queued after its target is destroyed, as happens when a
    // sprite outlives the target it shows.
    q.addQuad(t.texture, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}));
    // Two frames, so a single log line proves that the message is not repeated for each frame.
    for (int i = 0; i < 2; ++i) {
        renderer->beginFrame(16, 16, {16, 16});
        renderer->draw(q);
    }
    EXPECT_EQ(renderer->drawCallCount(), 0);
    EXPECT_EQ(logs.lines().size(), 1u);
}

TEST_F(GlRenderTargetTest, ATargetDrawnIntoItselfIsSkipped) {
    RenderTarget t = renderer->createTarget(4, 4);
    LogCapture logs;
    RenderQueue q;
    // Sampling a texture while drawing into it gives undefined results in GL, so the renderer has
    // to drop this quad and log it.
    q.addQuad(t.texture, BlendFunc::alphaNormal(), rectQuad({0, 0, 4, 4}));
    renderer->beginTarget(t.handle, true, kClear, {0, 0, 4, 4});
    renderer->draw(q);
    renderer->endTarget();
    EXPECT_EQ(logs.count("into itself"), 1u);
}

// A target made with its scene takes its pixels only when first drawn into: before that it
// shows nothing (no draw call, no log line), and the first pass, clearing or not, starts from
// transparent.
TEST_F(GlRenderTargetTest, ATargetTakesItsPixelsAtItsFirstPassAndShowsNothingBefore) {
    RenderTarget t = renderer->createTarget(16, 16);
    ASSERT_TRUE(t.valid());
    LogCapture logs;
    auto frame = [&] {
        RenderQueue q;
        q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}, kBlue));
        q.addQuad(t.texture, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}));
        renderer->beginFrame(16, 16, {16, 16});
        renderer->draw(q);
        PixelData px = renderer->readFramebuffer();
        renderer->endFrame();
        return px;
    };
    PixelData before = frame();
    EXPECT_EQ(renderer->drawCallCount(), 1) << "only the blue quad";
    EXPECT_TRUE(near(pixelAt(before, 12, 8), {0, 0, 255, 255}));

    RenderQueue paint;
    paint.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 8, 16}, kRed));  // the left half
    ASSERT_TRUE(renderer->beginTarget(t.handle, false, kClear, {0, 0, 16, 16}));
    renderer->draw(paint);
    renderer->endTarget();
    PixelData target = renderer->readPixels(t.handle);
    EXPECT_TRUE(near(pixelAt(target, 3, 8), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(target, 12, 8), {0, 0, 0, 0})) << "the untouched half is transparent";

    PixelData after = frame();
    EXPECT_TRUE(near(pixelAt(after, 3, 8), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(after, 12, 8), {0, 0, 255, 255}));
    EXPECT_TRUE(logs.lines().empty());
}
