// Contexts that cannot be had: null and one log line, never a crash.
#include <gtest/gtest.h>

#include <functional>

#include "tests/gl/GlTestSupport.h"

using namespace gltest;

// Checks how GL contexts are obtained and what drawing through them reaches: requests that must be
// refused, the headless frame the fixture provides, and the framebuffer of a hidden SDL window.
// Where a context is expected to work, a solid quad is drawn through a renderer and pixels are
// read back, so the result does not rest on return values alone.
TEST(GlContextTest, NoWindowOrAnEmptyFrameGivesNoContextAndOneLogLine) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<GlContext>()> make;
    };
    const Case cases[] = {
        {"window context without a window", [] { return GlContext::createForWindow(nullptr); }},
        {"headless 0x0", [] { return GlContext::createHeadless(0, 0); }},
        {"headless with a negative width", [] { return GlContext::createHeadless(-4, 16); }},
        {"headless frame beyond any GPU", [] { return GlContext::createHeadless(1000000, 16); }},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so the count of one below belongs to this request alone.
        LogCapture logs;
        EXPECT_EQ(c.make(), nullptr) << c.name;
        EXPECT_EQ(logs.lines().size(), 1u) << c.name;
    }
}

TEST_F(GlTest, AFailedContextLeavesTheCurrentOneCurrent) {
    // No makeCurrent follows the refusal: the draw and the read-back below only work if the
    // fixture's context is still the current one.
    EXPECT_EQ(GlContext::createHeadless(1000000, 16), nullptr);
    RenderQueue q;
    q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 4, 4}, {0, 1, 0, 1}));
    renderer->beginFrame(4, 4, {4, 4});
    renderer->draw(q);
    EXPECT_TRUE(near(pixelAt(renderer->readFramebuffer(), 2, 2), {0, 255, 0, 255}));
}

TEST_F(GlTest, HeadlessContextDrawsIntoItsOwnFrameOfTheRequestedSize) {
    EXPECT_TRUE(ctx->isHeadless());
    EXPECT_EQ(ctx->frameWidth(), kContextSize);
    EXPECT_EQ(ctx->frameHeight(), kContextSize);
    EXPECT_NE(ctx->frameFramebuffer(), 0u);
    RenderQueue q;
    q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 4, 4}, {1, 1, 0, 1}));
    // The 4x4 design is stretched over the whole frame, so a quad as large as the design must
    // reach the last column of the top row, which is sampled below.
    renderer->beginFrame(kContextSize, kContextSize, {4, 4});
    renderer->draw(q);
    PixelData px = renderer->readFramebuffer();
    ASSERT_EQ(px.width, kContextSize);
    EXPECT_TRUE(near(pixelAt(px, kContextSize - 1, 0), {255, 255, 0, 255}));
}

TEST_F(GlTest, AWindowContextDrawsIntoTheWindowsOwnFramebuffer) {
    // The offscreen video driver gives windows a real (pbuffer) surface, so the window path
    // runs here too: framebuffer 0, the window's drawable size.
    GlContext::setWindowAttributes();
    // SDL uses the GL attributes when it creates the window, so they have to be set before this
    // call.
    SDL_Window* window = SDL_CreateWindow("window test", 0, 0, 48, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) GTEST_SKIP() << "this video driver cannot make a GL window: " << SDL_GetError();
    {
        // The inner scope makes the renderer go first, then its context, and both before the
        // window they draw to is destroyed.
        auto windowCtx = GlContext::createForWindow(window);
        ASSERT_NE(windowCtx, nullptr);
        EXPECT_FALSE(windowCtx->isHeadless());
        EXPECT_EQ(windowCtx->frameFramebuffer(), 0u);
        ASSERT_EQ(windowCtx->frameWidth(), 48);
        ASSERT_EQ(windowCtx->frameHeight(), 32);
        GlRenderer onWindow(windowCtx->frameFramebuffer());
        RenderQueue q;
        // Covers the left 24 of 48 columns: x = 6 must turn blue, while x = 40 keeps the opaque
        // black the frame starts with.
        q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 24, 32}, {0, 0, 1, 1}));
        onWindow.beginFrame(windowCtx->frameWidth(), windowCtx->frameHeight(), {48, 32});
        onWindow.draw(q);
        onWindow.endFrame();
        PixelData px = onWindow.readFramebuffer();
        EXPECT_TRUE(near(pixelAt(px, 6, 16), {0, 0, 255, 255}));
        EXPECT_TRUE(near(pixelAt(px, 40, 16), {0, 0, 0, 255}, 3));
        windowCtx->swap();
    }
    SDL_DestroyWindow(window);
    // GL calls go to whichever context is current, so the fixture's own one has to be put back
    // before its renderer is used or torn down.
    ASSERT_TRUE(ctx->makeCurrent());
}
