// Pictures packed on atlas pages: the texture cache finds a picture by its file name in the
// index, hands out a texture with the picture's own name and size that draws from its page, and
// falls back to the picture's own file whenever the index or the page cannot be trusted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/graphics/ImageWriter.h"
#include "engine/graphics/PictureAtlasIndex.h"
#include "engine/graphics/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

PixelData solid(int w, int h, uint8_t r) {
    PixelData p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 255)};
    for (size_t i = 0; i < p.rgba.size(); i += 4) p.rgba[i] = r;
    return p;
}

// An assets folder with two pictures, "a.png" (6 x 4) and "b.png" (3 x 5), a page holding both
// and an index: a.png at (2, 2), b.png at (12, 2).
class AtlasFolder : public ::testing::Test {
protected:
    fs::path root;
    std::unique_ptr<Trace> trace;

    void SetUp() override {
        root = fs::temp_directory_path() / ("tirimo-atlas-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "atlases");
        ASSERT_TRUE(savePixels(solid(6, 4, 10), root / "a.png", ImageFormat::Png));
        ASSERT_TRUE(savePixels(solid(3, 5, 20), root / "b.png", ImageFormat::Png));
        ASSERT_TRUE(savePixels(solid(20, 10, 30), root / "atlases" / "scene_1.png", ImageFormat::Png));
        writeIndex(fs::file_size(root / "a.png"), false);
        FileUtils::instance().setAssetsRoot(root);
        TextureCache::instance().removeAllTextures();
        trace = std::make_unique<Trace>();
        setLogTrace(trace.get());
        setLogToStderr(false);
    }
    void TearDown() override {
        TextureCache::instance().removeAllTextures();
        FileUtils::instance().setAssetsRoot("assets");
        setLogTrace(nullptr);
        setLogToStderr(true);
        fs::remove_all(root);
    }
    void writeIndex(uintmax_t aBytes, bool keep) {
        std::ofstream(root / PictureAtlasIndex::kIndexFile)
            << R"({"pages": [{"file": "atlases/scene_1.png", "keep": )" << (keep ? "true" : "false")
            << R"(}], "pictures": {"a.png": {"page": 0, "x": 2, "y": 2, "w": 6, "h": 4, "bytes": )" << aBytes
            << R"(}, "b.png": {"page": 0, "x": 12, "y": 2, "w": 3, "h": 5, "bytes": )"
            << fs::file_size(root / "b.png") << "}}}";
    }
    size_t logLinesWith(const std::string& part) const {
        size_t n = 0;
        for (auto& e : trace->eventsOfKind("log"))
            if (e["text"].get<std::string>().find(part) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace

TEST_F(AtlasFolder, APackedPictureKeepsItsNameAndSizeAndDrawsFromItsPage) {
    auto a = TextureCache::instance().addImage("a.png");
    auto b = TextureCache::instance().addImage("b.png");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "a.png");
    EXPECT_EQ(a->pixelsWide(), 6);
    EXPECT_EQ(a->pixelsHigh(), 4);
    ASSERT_TRUE(a->page());
    EXPECT_EQ(a->page(), b->page());
    EXPECT_EQ(a->drawnTexture(), a->page().get());
    // Texture coordinates over the picture land on its part of the 20 x 10 page.
    Quad q;
    q.v[0].u = 0, q.v[0].v = 0;
    q.v[3].u = 1, q.v[3].v = 1;
    b->mapOntoPage(q);
    EXPECT_FLOAT_EQ(q.v[0].u, 12.f / 20);
    EXPECT_FLOAT_EQ(q.v[0].v, 2.f / 10);
    EXPECT_FLOAT_EQ(q.v[3].u, 15.f / 20);
    EXPECT_FLOAT_EQ(q.v[3].v, 7.f / 10);
    // Asked for its own pixels (a renderer drawing it as a texture of its own), it is cut from
    // the page.
    EXPECT_EQ(b->pixels().width, 3);
    EXPECT_EQ(b->pixels().rgba.size(), size_t(3 * 5 * 4));
    EXPECT_EQ(b->pixels().rgba[0], 30);
}

TEST_F(AtlasFolder, APictureRedrawnSinceThePagesWereMadeLoadsFromItsOwnFile) {
    writeIndex(fs::file_size(root / "a.png") + 1, false);
    auto a = TextureCache::instance().addImage("a.png");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->page());
    EXPECT_EQ(a->pixelsWide(), 6);
    EXPECT_TRUE(TextureCache::instance().addImage("b.png")->page());
}

TEST_F(AtlasFolder, AMissingOrBrokenPageOrIndexMeansThePicturesOwnFile) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* logged;  // a log line that must appear once, or nullptr
    } cases[] = {
        {"no page", [&] { fs::remove(root / "atlases" / "scene_1.png"); }, "missing picture \"atlases/scene_1.png\""},
        {"page too small", [&] { savePixels(solid(8, 4, 1), root / "atlases" / "scene_1.png", ImageFormat::Png); },
         nullptr},
        {"no index", [&] { fs::remove(root / PictureAtlasIndex::kIndexFile); }, nullptr},
        {"index not JSON", [&] { std::ofstream(root / PictureAtlasIndex::kIndexFile) << "{pages"; }, "is broken"},
        {"place off its page list",
         [&] {
             std::ofstream(root / PictureAtlasIndex::kIndexFile)
                 << R"({"pages": [], "pictures": {"a.png": {"page": 3, "x": 0, "y": 0, "w": 6, "h": 4, "bytes": 1}}})";
         },
         "is broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.spoil();
        auto a = TextureCache::instance().addImage("a.png");
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->page());
        EXPECT_EQ(a->pixelsWide(), 6);
        EXPECT_EQ(a->pixels().rgba[0], 10);  // its own file's pixels
        ASSERT_TRUE(TextureCache::instance().addImage("b.png"));
        if (c.logged) {
            EXPECT_EQ(logLinesWith(c.logged), 1u);
        }
        TearDown();
    }
}

TEST_F(AtlasFolder, APageGoesWithItsLastPictureUnlessItIsKept) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept page" : "scene page");
        TextureCache::instance().removeAllTextures();
        writeIndex(fs::file_size(root / "a.png"), keep);
        auto a = TextureCache::instance().addImage("a.png");
        auto b = TextureCache::instance().addImage("b.png");
        ASSERT_TRUE(a && b && a->page());
        std::weak_ptr<Texture2D> page = a->page();
        a.reset();
        TextureCache::instance().removeUnusedTextures();
        EXPECT_FALSE(TextureCache::instance().find("a.png"));
        EXPECT_TRUE(TextureCache::instance().find("atlases/scene_1.png"));  // b still draws from it
        b.reset();
        TextureCache::instance().removeUnusedTextures();
        EXPECT_FALSE(TextureCache::instance().find("b.png"));
        EXPECT_EQ(bool(TextureCache::instance().find("atlases/scene_1.png")), keep);
        EXPECT_EQ(page.expired(), !keep);
    }
}
