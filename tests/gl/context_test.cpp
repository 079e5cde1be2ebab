// Contexts that cannot be had: null and one log line, never a crash.
#include <gtest/gtest.h>

#include <functional>

#include "tests/gl/GlTestSupport.h"

using namespace gltest;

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
        LogCapture logs;
        EXPECT_EQ(c.make(), nullptr) << c.name;
        EXPECT_EQ(logs.lines().size(), 1u) << c.name;
    }
}

TEST_F(GlTest, AFailedContextLeavesTheCurrentOneCurrent) {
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
    renderer->beginFrame(kContextSize, kContextSize, {4, 4});
    renderer->draw(q);
    PixelData px = renderer->readFramebuffer();
    ASSERT_EQ(px.width, kContextSize);
    EXPECT_TRUE(near(pixelAt(px, kContextSize - 1, 0), {255, 255, 0, 255}));
}
