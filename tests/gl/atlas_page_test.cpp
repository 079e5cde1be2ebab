// Pictures on an atlas page drawn by the GL renderer: each shows exactly its own pixels (the
// page's margins keep its neighbours out), and neighbouring pictures of one page go out in one
// draw call although the queue holds them as separate pictures.
#include <gtest/gtest.h>

#include "tests/gl/GlTestSupport.h"

using namespace gltest;

namespace {

class AtlasPageTest : public GlTest {};

// A 16 x 8 page: picture "left" (4 x 4, red, at 2,2) and "right" (4 x 4, blue, at 10,2), each in
// a margin of its own edge colour, and green everywhere else.
std::shared_ptr<Texture2D> page() {
    PixelData p = solidPixels(16, 8, {0, 255, 0, 255});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) setPixel(p, x, y, {255, 0, 0, 255});
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) setPixel(p, x, y, {0, 0, 255, 255});
    return Texture2D::fromPixels("page", std::move(p));
}

}  // namespace

TEST_F(AtlasPageTest, PicturesOfOnePageShowTheirOwnPixelsInOneDrawCall) {
    auto sheet = page();
    auto left = Texture2D::onPage("left.png", sheet, 2, 2, 4, 4);
    auto right = Texture2D::onPage("right.png", sheet, 10, 2, 4, 4);
    RenderQueue queue;
    // Scaled up eight times, so filtering at the pictures' edges shows in many pixels.
    queue.addQuad(left, BlendFunc::alphaNormal(), rectQuad({0, 0, 32, 32}));
    queue.addQuad(right, BlendFunc::alphaNormal(), rectQuad({32, 0, 32, 32}));
    ASSERT_EQ(queue.commands().size(), 2u);
    renderer->beginFrame(64, 32, {64, 32});
    renderer->draw(queue);
    EXPECT_EQ(renderer->drawCallCount(), 1);
    PixelData px = renderer->readFramebuffer();
    renderer->endFrame();
    for (int y = 0; y < 32; ++y) {
        EXPECT_TRUE(near(pixelAt(px, 0, y), {255, 0, 0, 255}));
        EXPECT_TRUE(near(pixelAt(px, 31, y), {255, 0, 0, 255}));
        EXPECT_TRUE(near(pixelAt(px, 32, y), {0, 0, 255, 255}));
        EXPECT_TRUE(near(pixelAt(px, 63, y), {0, 0, 255, 255}));
    }
}

TEST_F(AtlasPageTest, APictureSeparatedByAnotherTextureStartsANewCall) {
    auto sheet = page();
    auto left = Texture2D::onPage("left.png", sheet, 2, 2, 4, 4);
    auto other = Texture2D::fromPixels("other", solidPixels(2, 2, {9, 9, 9, 255}));
    RenderQueue queue;
    queue.addQuad(left, BlendFunc::alphaNormal(), rectQuad({0, 0, 8, 8}));
    queue.addQuad(other, BlendFunc::alphaNormal(), rectQuad({8, 0, 8, 8}));
    queue.addQuad(left, BlendFunc::alphaNormal(), rectQuad({16, 0, 8, 8}));
    renderer->beginFrame(32, 8, {32, 8});
    renderer->draw(queue);
    EXPECT_EQ(renderer->drawCallCount(), 3);
    renderer->endFrame();
}
