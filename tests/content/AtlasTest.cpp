/*
 * Reads atlas text from a fixture file and from strings, then checks the pages, the regions' pixel
 * sizes and the texture coordinates derived from them. Coordinates are pixel edges divided by the
 * page size, so the expected values are written as such fractions. Log lines are part of the
 * contract: none for a good atlas, exactly one for a missing page picture.
 */
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "engine/content/Atlas.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureCache.h"

using namespace engine;
using contenttest::LogCapture;

namespace {

class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        contenttest::useFixturesAsAssets();
        // The cache is shared by the whole process, so it is emptied to make each test load its
        // page pictures afresh.
        TextureCache::instance().removeAllTextures();
    }
};

TEST_F(AtlasTest, ReadsPagesAndRegionsWithTheirTextureCoordinates) {
    LogCapture logs;
    auto atlas = Atlas::load("simple.atlas");
    ASSERT_TRUE(atlas) << logs.joined();
    EXPECT_TRUE(logs.lines().empty()) << logs.joined();
    ASSERT_EQ(atlas->pages().size(), 1u);
    const AtlasPage& page = atlas->pages()[0];
    EXPECT_EQ(page.name, "simple.png");
    EXPECT_EQ(page.width, 256);
    EXPECT_EQ(page.height, 128);
    ASSERT_TRUE(page.texture) << "the page picture beside the atlas is loaded through the cache";
    EXPECT_EQ(page.texture->pixelsWide(), 256);

    const AtlasRegion* body = atlas->findRegion("body");
    ASSERT_TRUE(body);
    EXPECT_FLOAT_EQ(body->u, 0);
    EXPECT_FLOAT_EQ(body->u2, 100.0f / 256);
    EXPECT_FLOAT_EQ(body->v2, 50.0f / 128);

    // A rotated region covers height × width pixels of its page.
    const AtlasRegion* head = atlas->findRegion("head");
    ASSERT_TRUE(head);
    EXPECT_TRUE(head->rotate);
    EXPECT_EQ(head->width, 40);
    EXPECT_EQ(head->height, 30);
    EXPECT_FLOAT_EQ(head->u2, 130.0f / 256);
    EXPECT_FLOAT_EQ(head->v2, 40.0f / 128);

    const AtlasRegion* wheel = atlas->findRegion("wheel");
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->originalWidth, 20);
    EXPECT_EQ(wheel->offsetX, 2);
    EXPECT_EQ(atlas->findRegion("missing"), nullptr);
}

TEST_F(AtlasTest, ReadsSeveralPagesSeparatedByBlankLinesAndTheNewerBoundsForm) {
    // Mixes what the parser must accept: a leading blank line, both line endings, optional spaces
    // after colons, and regions with or without indentation. Region b gives position and size in
    // one bounds line.
    const char* text =
        "\r\none.png\r\nsize: 64,64\r\na\r\n  xy: 0, 0\r\n  size: 8, 8\r\n\r\n"
        "two.png\nsize:32,16\nfilter: Nearest,Nearest\nb\nbounds: 4, 4, 10, 12\noffsets: 1, 2, 12, 14\nrotate: 90\n";
    auto atlas = Atlas::parse(text, "two_pages.atlas");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages().size(), 2u);
    const AtlasRegion* b = atlas->findRegion("b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->page, 1);
    EXPECT_TRUE(b->rotate);
    EXPECT_EQ(b->originalHeight, 14);
    EXPECT_FLOAT_EQ(b->v2, 14.0f / 16);  // rotated: 10 pixels tall in the page
}

TEST_F(AtlasTest, MissingPagePictureKeepsTheAtlasButDrawsNothing) {
    LogCapture logs;
    auto atlas = Atlas::parse("ghost.png\nsize: 64,64\nr\n xy: 0,0\n size: 4,4\n", "sub/ghost.atlas", &Atlas::loadPageTexture);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->pages()[0].texture, nullptr);
    auto lines = logs.lines();
    ASSERT_EQ(lines.size(), 1u) << logs.joined();
    EXPECT_NE(lines[0].find("sub/ghost.atlas"), std::string::npos) << lines[0];
    // The quote directly before ghost shows that the message gives the page's name as written in
    // the atlas, without the sub/ folder.
    EXPECT_NE(lines[0].find("\"ghost.png\" is missing"), std::string::npos) << lines[0];
}

}  // namespace
