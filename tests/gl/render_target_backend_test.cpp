// Render textures' GPU side through the backend interface the scene graph uses.
#include <gtest/gtest.h>

#include "engine/graphics/gl/GlRenderTargetBackend.h"
#include "tests/gl/GlTestSupport.h"

using namespace gltest;

// Drives off-screen targets through the backend, which is built on the fixture's renderer. A
// target is addressed by its id: begin, the draws and end form one pass, and readPixels fetches
// the result. Passes can run while the renderer has a frame open, so the tests also read the frame
// to see that neither a working nor a refused pass disturbs it.
class GlRenderTargetBackendTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // The base SetUp may end without a renderer, and dereferencing it then would crash.
        if (renderer) backend = std::make_unique<GlRenderTargetBackend>(*renderer);
    }
    void TearDown() override {
        // Reverse order of SetUp: the backend goes while the renderer it was built on still
        // exists.
        backend.reset();
        GlTest::TearDown();
    }
    std::unique_ptr<GlRenderTargetBackend> backend;
};

TEST_F(GlRenderTargetBackendTest, BeginClearsDrawsAccumulateAndPixelsReadBackTopRowFirst) {
    OffscreenTarget t = backend->createTarget(8, 8);
    ASSERT_TRUE(t.valid());
    EXPECT_TRUE(t.texture->isGpuOnly());
    ASSERT_TRUE(backend->begin(t.id, true, {0, 0, 1, 1}));
    RenderQueue top, left;
    // Scene y points up while pixel rows count from the top: y 4 to 8 becomes rows 0 to 3, so row
    // 1 is red and row 6 keeps the blue clear colour.
    top.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 4, 8, 4}, {1, 0, 0, 1}));
    left.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 2, 8}, {0, 1, 0, 1}));
    backend->draw(t.id, top, {0, 0, 8, 8});
    backend->draw(t.id, left, {0, 0, 8, 8});
    backend->end(t.id);
    PixelData px = backend->readPixels(t.id);
    ASSERT_EQ(px.width, 8);
    EXPECT_TRUE(near(pixelAt(px, 5, 1), {255, 0, 0, 255})) << "upper half drawn";
    EXPECT_TRUE(near(pixelAt(px, 5, 6), {0, 0, 255, 255})) << "the clear colour below";
    EXPECT_TRUE(near(pixelAt(px, 0, 1), {0, 255, 0, 255})) << "the second draw lands on the first";

    ASSERT_TRUE(backend->begin(t.id, false, {}));  // no clear: the picture stays
    backend->end(t.id);
    EXPECT_TRUE(near(pixelAt(backend->readPixels(t.id), 5, 1), {255, 0, 0, 255}));
}

TEST_F(GlRenderTargetBackendTest, DrawingIntoATargetDuringAFrameLeavesTheFrameAlone) {
    OffscreenTarget t = backend->createTarget(4, 4);
    RenderQueue inTarget, after;
    inTarget.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 4, 4}, {1, 0, 0, 1}));
    after.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}, {0, 1, 0, 1}));
    renderer->beginFrame(16, 16, {16, 16});
    // This pass runs inside the open 16x16 frame. Its end has to bring back the frame's
    // framebuffer and viewport, or the green quad drawn afterwards would miss part of the frame.
    backend->begin(t.id, true, {0, 0, 0, 0});
    backend->draw(t.id, inTarget, {0, 0, 4, 4});
    backend->end(t.id);
    renderer->draw(after);
    PixelData frame = renderer->readFramebuffer();
    // This lower left pixel would be green even under a leftover 4x4 viewport; the upper right one
    // below is the telling sample.
    EXPECT_TRUE(near(pixelAt(frame, 1, 14), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(frame, 14, 1), {0, 255, 0, 255})) << "the frame's viewport is whole again";
    EXPECT_TRUE(near(pixelAt(backend->readPixels(t.id), 2, 2), {255, 0, 0, 255}));
}

TEST_F(GlRenderTargetBackendTest, RefusedAndDestroyedTargetsAreSafeToUse) {
    LogCapture logs;
    EXPECT_FALSE(backend->createTarget(0, 10).valid());
    EXPECT_EQ(logs.lines().size(), 1u);

    OffscreenTarget t = backend->createTarget(4, 4);
    backend->destroyTarget(t.id);
    // The id now names nothing. The draw and end that follow act like a caller that ignores this
    // false.
    EXPECT_FALSE(backend->begin(t.id, true, {1, 1, 1, 1}));
    RenderQueue q;
    q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 4, 4}, {1, 0, 0, 1}));
    renderer->beginFrame(8, 8, {8, 8});
    backend->draw(t.id, q, {0, 0, 4, 4});
    backend->end(t.id);
    EXPECT_EQ(renderer->drawCallCount(), 0);
    EXPECT_TRUE(backend->readPixels(t.id).empty());
    // Pixel (2, 6) lies where the red quad would have landed had it fallen through to the open
    // frame.
    EXPECT_TRUE(near(pixelAt(renderer->readFramebuffer(), 2, 6), {0, 0, 0, 255}));
}
