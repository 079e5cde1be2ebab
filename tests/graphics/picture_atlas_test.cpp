// Pictures packed on atlas pages: the texture cache finds a picture by its file name in the
// index, hands out a texture with the picture's own name and size that draws from its page, and
// falls back to the picture's own file whenever the index, the page or the picture's own file is
// not as it was packed, saying so once. A picture that cannot be read at all keeps the size the
// index records for it, as a placeholder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "AtlasIndexWriter.h"
#include "PngBytes.h"
#include "engine/graphics/ImageWriter.h"
#include "engine/graphics/PictureAtlasIndex.h"
#include "engine/graphics/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

using namespace engine;
using namespace graphics_test;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

PixelData solid(int w, int h, uint8_t r) {
    PixelData p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 255)};
    for (size_t i = 0; i < p.rgba.size(); i += 4) p.rgba[i] = r;
    return p;
}

// The same, each pixel's green its own: a file of another length.
PixelData speckled(int w, int h, uint8_t r) {
    PixelData p = solid(w, h, r);
    for (size_t i = 1; i < p.rgba.size(); i += 4) p.rgba[i] = uint8_t(i * 37);
    return p;
}

const char* const kPage = "atlases/scene_1.png";

// An assets folder with three pictures, "a.png" (6 x 4, red 10), "b.png" (3 x 5, red 20) and
// "c.png" (2 x 2, red 40), a page holding them (red 30 throughout, so a crop of the page tells
// itself from a picture's own file) and an index as the packer writes it: a.png at (2, 2), b.png
// at (12, 2), c.png at (16, 2), and "big.png", a picture off the pages, recorded as 40 x 30.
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
        ASSERT_TRUE(savePixels(solid(2, 2, 40), root / "c.png", ImageFormat::Png));
        ASSERT_TRUE(savePixels(solid(40, 30, 50), root / "big.png", ImageFormat::Png));
        ASSERT_TRUE(savePixels(solid(20, 10, 30), root / kPage, ImageFormat::Png));
        index().write();
        FileUtils::instance().setAssetsRoot(root);
        setLogToStderr(false);
        restart();
    }
    void TearDown() override {
        TextureCache::instance().setDecodeAhead(false);
        TextureCache::instance().removeAllTextures();
        FileUtils::instance().setAssetsRoot("assets");
        setLogTrace(nullptr);
        setLogToStderr(true);
        fs::remove_all(root);
    }
    AtlasIndexWriter index(bool keep = false) const {
        AtlasIndexWriter w(root);
        w.page(kPage, keep).picture("a.png", 0, 2, 2, 6, 4).picture("b.png", 0, 12, 2, 3, 5).picture("c.png", 0, 16, 2, 2, 2);
        w.unpacked("big.png", 40, 30);
        return w;
    }
    // As a new run starts: an empty cache that reads the index again, and a fresh log.
    void restart() {
        TextureCache::instance().removeAllTextures();
        trace = std::make_unique<Trace>();
        setLogTrace(trace.get());
    }
    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        for (auto& e : trace->eventsOfKind("log")) out.push_back(e["text"].get<std::string>());
        return out;
    }
    std::vector<std::string> logLinesWith(const std::string& part) const {
        std::vector<std::string> out;
        for (const auto& l : logLines())
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }
    // The picture came from its own file: no page, its own size and its own pixels.
    void expectOwnFile(const char* name, int w, int h, uint8_t red) {
        SCOPED_TRACE(name);
        auto t = TextureCache::instance().addImage(name);
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->page());
        EXPECT_EQ(t->pixelsWide(), w);
        EXPECT_EQ(t->pixelsHigh(), h);
        ASSERT_FALSE(t->pixels().empty());
        EXPECT_EQ(t->pixels().rgba[0], red);
    }
    void expectOnPage(const char* name) {
        auto t = TextureCache::instance().addImage(name);
        ASSERT_TRUE(t) << name;
        EXPECT_TRUE(t->page()) << name;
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
    EXPECT_EQ(a->pageToDraw(), a->page()) << "a page that decodes is drawn";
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
    EXPECT_TRUE(logLines().empty());
}

// Every field is a whole number checked against its range before it becomes an int: the sums of
// the page-bounds check can no longer wrap, and no float is converted out of range. The digest
// is made to match, so only the range check stands between the entry and the page.
TEST_F(AtlasFolder, AnEntryOutOfRangeIsRefusedAloneWithOneLineAndItsPictureLoadsFromItsOwnFile) {
    struct Case {
        const char* name;
        std::function<void(json&)> spoil;  // a.png's entry
        const char* why;
    } cases[] = {
        {"x near 2^31, which a sum with the width wraps", [](json& e) { e["x"] = 2147483600; },
         "x 2147483600 is out of range"},
        {"a width near 2^31", [](json& e) { e["w"] = 2147483647; }, "w 2147483647 is out of range"},
        {"x past every int", [](json& e) { e["x"] = 1e10; }, "x 10000000000.0 is out of range"},
        {"a page number of 1e129", [](json& e) { e["page"] = 1e129; }, "page 1e+129 is out of range"},
        {"a page number below zero", [](json& e) { e["page"] = -1; }, "page -1 is out of range"},
        {"a page past the list", [](json& e) { e["page"] = 1; }, "page 1 is out of range"},
        {"x below zero", [](json& e) { e["x"] = -2; }, "x -2 is out of range"},
        {"a height of nothing", [](json& e) { e["h"] = 0; }, "h 0 is out of range"},
        {"a fraction", [](json& e) { e["y"] = 2.5; }, "y 2.5 is not a whole number"},
        {"a number in a string", [](json& e) { e["x"] = "2"; }, "x is not a number"},
        {"no height", [](json& e) { e.erase("h"); }, "no h"},
        {"a byte count past any file", [](json& e) { e["bytes"] = 1e30; }, "bytes 1e+30 is out of range"},
        {"a place past the largest page", [](json& e) { e.update({{"x", 8000}, {"w", 500}}); },
         "its place reaches beyond the largest page there can be"},
        {"no SHA-1 of its file", [](json& e) { e.erase("sha1"); }, "no SHA-1 of its own file"},
        {"not a table", [](json& e) { e = 7; }, "not a table of its place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json doc = index().finished();
        c.spoil(doc["pictures"]["a.png"]);
        index().write(AtlasIndexWriter::redigested(doc));
        restart();
        expectOwnFile("a.png", 6, 4, 10);
        expectOnPage("b.png");
        const auto lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], std::string("atlas index \"atlases/index.json\": picture \"a.png\" refused (") + c.why +
                                "); it loads from its own file");
    }
}

TEST_F(AtlasFolder, APageEntryThatCannotBeUsedIsRefusedWithOneLineForAllItsPictures) {
    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
        const char* says;
    } cases[] = {
        {"outside the assets", [](json& p) { p["file"] = "../elsewhere.png"; },
         "page \"../elsewhere.png\" refused (outside the assets folder)"},
        {"no file", [](json& p) { p.erase("file"); }, "page \"#0\" refused (no file name)"},
        {"no SHA-1", [](json& p) { p.erase("sha1"); }, "page \"atlases/scene_1.png\" refused (no SHA-1 of its file)"},
        {"keep not a flag", [](json& p) { p["keep"] = "yes"; }, "refused (keep is not true or false)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json doc = index().finished();
        c.spoil(doc["pages"][0]);
        index().write(AtlasIndexWriter::redigested(doc));
        restart();
        expectOwnFile("a.png", 6, 4, 10);
        expectOwnFile("b.png", 3, 5, 20);
        const auto lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    }
}

// A page named as a picture too once sent the cache looking for the page through itself until
// the stack ran out.
TEST_F(AtlasFolder, APageListedAsAPictureIsRefusedAndThePageStillServesTheOthers) {
    json doc = index().finished();
    json whole = doc["pictures"]["a.png"];
    whole.update({{"x", 0}, {"y", 0}, {"w", 20}, {"h", 10}});
    doc["pictures"][kPage] = whole;
    index().write(AtlasIndexWriter::redigested(doc));
    restart();
    expectOnPage("a.png");
    expectOnPage("b.png");
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("picture \"atlases/scene_1.png\" refused (it is an atlas page itself)"),
              std::string::npos);
}

// The index's own digest: entries edited since packing (placements off while every byte count
// still matches, which once drew cut-up crops of the wrong pictures) make it stale as a whole.
TEST_F(AtlasFolder, AStaleIndexIsSaidOnceAndEveryPictureLoadsFromItsOwnFile) {
    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
        const char* why;
    } cases[] = {
        {"placements swapped, byte counts unchanged",
         [](json& d) {
             std::swap(d["pictures"]["a.png"]["x"], d["pictures"]["b.png"]["x"]);
             std::swap(d["pictures"]["a.png"]["w"], d["pictures"]["b.png"]["w"]);
             std::swap(d["pictures"]["a.png"]["h"], d["pictures"]["b.png"]["h"]);
         },
         "its entries do not match their checksum"},
        {"a picture's SHA-1 edited", [](json& d) { d["pictures"]["a.png"]["sha1"] = d["pictures"]["b.png"]["sha1"]; },
         "its entries do not match their checksum"},
        {"a page's SHA-1 edited", [](json& d) { d["pages"][0]["sha1"] = std::string(40, '0'); },
         "its entries do not match their checksum"},
        {"a page kept that was not", [](json& d) { d["pages"][0]["keep"] = true; },
         "its entries do not match their checksum"},
        {"a recorded size edited", [](json& d) { d["unpacked"]["big.png"]["w"] = 41; },
         "its entries do not match their checksum"},
        {"a checksum that is no digest", [](json& d) { d["entries_sha1"] = "fresh"; },
         "its entries do not match their checksum"},
        {"no checksum", [](json& d) { d.erase("entries_sha1"); }, "it has no checksum of its entries"},
        {"a checksum that is not text", [](json& d) { d["entries_sha1"] = 5; }, "it has no checksum of its entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json doc = index().finished();
        c.spoil(doc);
        index().write(doc);
        restart();
        expectOwnFile("a.png", 6, 4, 10);
        expectOwnFile("b.png", 3, 5, 20);
        const auto lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], std::string("atlas index \"atlases/index.json\" is stale (") + c.why +
                                "); every picture loads from its own file");
    }
}

TEST_F(AtlasFolder, AMissingOrBrokenIndexMeansThePicturesOwnFiles) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no index
        const char* logged;
    } cases[] = {
        {"no index", nullptr, nullptr},
        {"not JSON", "{pages", "is broken"},
        {"not a table", "[1, 2]", "is broken (not an object)"},
        {"no pages", R"({"pictures": {}})", "is broken (no list of pages)"},
        {"pictures not a table", R"({"pages": [], "pictures": []})", "is broken (no table of pictures)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text)
            std::ofstream(root / PictureAtlasIndex::kIndexFile) << c.text;
        else
            fs::remove(root / PictureAtlasIndex::kIndexFile);
        restart();
        expectOwnFile("a.png", 6, 4, 10);
        expectOwnFile("b.png", 3, 5, 20);
        const auto lines = logLines();
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        }
    }
}

// The SHA-1 of the picture's own file is compared, not only its byte count: a picture redrawn
// to a file of the same length is not the one on the page.
TEST_F(AtlasFolder, APictureChangedSincePackingLoadsFromItsOwnFileWithOneLine) {
    struct Case {
        const char* name;
        PixelData redrawn;
        bool sameByteCount;
    } cases[] = {
        {"the same byte count", solid(6, 4, 11), true},
        {"another byte count", speckled(6, 4, 11), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        index().write();
        const auto before = fs::file_size(root / "a.png");
        ASSERT_TRUE(savePixels(c.redrawn, root / "a.png", ImageFormat::Png));
        ASSERT_EQ(fs::file_size(root / "a.png") == before, c.sameByteCount) << "the case must be what it says";
        restart();
        expectOwnFile("a.png", 6, 4, 11);
        expectOnPage("b.png");
        const auto lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("picture \"a.png\" has changed since the atlas pages were packed; it loads from its "
                                 "own file",
                                 0),
                  0u)
            << lines[0];
        ASSERT_TRUE(savePixels(solid(6, 4, 10), root / "a.png", ImageFormat::Png));
    }
}

// A page refused before any picture is placed on it: each of its pictures loads from its own file
// and one line names the page.
TEST_F(AtlasFolder, APageThatCannotBeUsedIsNamedOnceAndItsPicturesLoadFromTheirOwnFiles) {
    const fs::path page = root / kPage;
    struct Case {
        const char* name;
        std::function<void()> spoil;
        bool packedSo;  // the index was written for the spoilt page (its SHA-1 matches)
        const char* says;
    } cases[] = {
        {"missing", [&] { fs::remove(page); }, false, "atlas page \"atlases/scene_1.png\" is missing"},
        {"cut short", [&] { fs::resize_file(page, fs::file_size(page) / 2); }, false,
         "atlas page \"atlases/scene_1.png\" is unreadable (cut short)"},
        {"its data scrambled, its CRCs made to match", [&] { writeBytes(page, scrambledData(fileBytes(page))); },
         false, "atlas page \"atlases/scene_1.png\" has changed since it was packed"},
        {"a whole 4 x 4 picture in its place", [&] { savePixels(solid(4, 4, 30), page, ImageFormat::Png); }, false,
         "atlas page \"atlases/scene_1.png\" has changed since it was packed"},
        {"too small for its places, packed so", [&] { savePixels(solid(8, 4, 30), page, ImageFormat::Png); }, true,
         "atlas page \"atlases/scene_1.png\" is 8x4, too small for the places the index gives on it (18x7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(savePixels(solid(20, 10, 30), page, ImageFormat::Png));
        index().write();
        c.spoil();
        if (c.packedSo) index().write();
        restart();
        expectOwnFile("a.png", 6, 4, 10);
        expectOwnFile("b.png", 3, 5, 20);
        expectOwnFile("c.png", 2, 2, 40);
        const auto lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(c.says, 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("its pictures load from their own files"), std::string::npos) << lines[0];
    }
}

// A page whose every check passes (the packer wrote it so) but whose data does not decode: only
// the first draw can tell. Its pictures, already handed out, go over to their own files there,
// and pictures asked for later skip the page; one line names the page, decoded on first use or
// ahead on the worker.
TEST_F(AtlasFolder, APageThatFailsOnlyWhenDecodedHandsItsPicturesToTheirOwnFiles) {
    writeBytes(root / kPage, scrambledData(fileBytes(root / kPage)));
    index().write();
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoded ahead" : "decoded on first use");
        restart();
        TextureCache::instance().setDecodeAhead(ahead);
        auto a = TextureCache::instance().addImage("a.png");
        auto b = TextureCache::instance().addImage("b.png");
        ASSERT_TRUE(a && b);
        ASSERT_TRUE(a->page() && b->page()) << "nothing is wrong until it is drawn";
        EXPECT_TRUE(logLines().empty());
        // A renderer asks what to draw a from; b is asked for its own pixels, as a renderer handed
        // the picture itself does.
        EXPECT_EQ(a->pageToDraw(), nullptr);
        EXPECT_FALSE(a->page());
        ASSERT_FALSE(a->pixels().empty());
        EXPECT_EQ(a->pixels().rgba[0], 10);
        EXPECT_EQ(a->pixelsWide(), 6);
        ASSERT_FALSE(b->pixels().empty());
        EXPECT_EQ(b->pixels().rgba[0], 20);
        EXPECT_FALSE(b->page());
        expectOwnFile("c.png", 2, 2, 40);
        const auto lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("atlas page \"atlases/scene_1.png\" cannot be decoded: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("; its pictures load from their own files"), std::string::npos) << lines[0];
    }
}

TEST_F(AtlasFolder, APageGoesWithItsLastPictureUnlessItIsKept) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept page" : "scene page");
        index(keep).write();
        restart();
        auto a = TextureCache::instance().addImage("a.png");
        auto b = TextureCache::instance().addImage("b.png");
        ASSERT_TRUE(a && b && a->page());
        std::weak_ptr<Texture2D> page = a->page();
        a.reset();
        TextureCache::instance().removeUnusedTextures();
        EXPECT_FALSE(TextureCache::instance().find("a.png"));
        EXPECT_TRUE(TextureCache::instance().find(kPage));  // b still draws from it
        b.reset();
        TextureCache::instance().removeUnusedTextures();
        EXPECT_FALSE(TextureCache::instance().find("b.png"));
        EXPECT_EQ(bool(TextureCache::instance().find(kPage)), keep);
        EXPECT_EQ(page.expired(), !keep);
    }
}

// What cannot be read keeps the size the index records for it (packed or not, even in a stale
// index), so the box a scene hit-tests stays; a picture the index does not know stays null.
TEST_F(AtlasFolder, APictureThatCannotBeReadIsAPlaceholderOfTheSizeTheIndexRecords) {
    struct Case {
        const char* name;
        const char* picture;
        std::function<void()> spoil;
        int w, h;  // 0: no placeholder
        const char* says;
    } cases[] = {
        {"a packed picture cut short", "a.png", [&] { fs::resize_file(root / "a.png", 20); }, 6, 4,
         "unreadable picture \"a.png\": cut short"},
        {"a packed picture gone", "a.png", [&] { fs::remove(root / "a.png"); }, 6, 4, "missing picture \"a.png\""},
        {"a picture off the pages emptied", "big.png", [&] { fs::resize_file(root / "big.png", 0); }, 40, 30,
         "unreadable picture \"big.png\": empty file"},
        {"a picture off the pages gone", "big.png", [&] { fs::remove(root / "big.png"); }, 40, 30,
         "missing picture \"big.png\""},
        {"a picture off the pages, in a stale index",
         "big.png",
         [&] {
             fs::remove(root / "big.png");
             json doc = index().finished();
             doc.erase("entries_sha1");
             index().write(doc);
         },
         40, 30, "missing picture \"big.png\""},
        {"a picture the index does not know", "stray.png", [] {}, 0, 0, "missing picture \"stray.png\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        index().write();
        c.spoil();
        restart();
        auto t = TextureCache::instance().addImage(c.picture);
        EXPECT_EQ(TextureCache::instance().addImage(c.picture), t) << "asked again, the same";
        if (!c.w) {
            EXPECT_FALSE(t);
        } else {
            ASSERT_TRUE(t);
            EXPECT_EQ(t->name(), c.picture);
            EXPECT_EQ(t->pixelsWide(), c.w);
            EXPECT_EQ(t->pixelsHigh(), c.h);
            EXPECT_FALSE(t->page());
            const PixelData& px = t->pixels();
            ASSERT_EQ(px.rgba.size(), size_t(c.w) * size_t(c.h) * 4);
            for (size_t i = 0; i < px.rgba.size(); i += 4)
                ASSERT_EQ(std::vector<uint8_t>(px.rgba.begin() + long(i), px.rgba.begin() + long(i) + 4),
                          (std::vector<uint8_t>{128, 128, 128, 128}));
            // Dropped with its scene and asked for again: the same placeholder, said no more.
            t.reset();
            TextureCache::instance().removeUnusedTextures();
            ASSERT_TRUE(TextureCache::instance().addImage(c.picture));
            EXPECT_EQ(TextureCache::instance().addImage(c.picture)->pixelsWide(), c.w);
        }
        const auto lines = logLinesWith(c.picture);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.says);
        ASSERT_TRUE(savePixels(solid(6, 4, 10), root / "a.png", ImageFormat::Png));
        ASSERT_TRUE(savePixels(solid(40, 30, 50), root / "big.png", ImageFormat::Png));
    }
}

// The packer (tools/assetgen/atlases, entries_digest) and the engine digest the same entries to
// the same SHA-1; the packer's test holds the same index and digest.
TEST(AtlasIndexDigest, IsThePackersForTheSameEntries) {
    const json index = json::parse(R"({
        "pages": [{"file": "atlases/Map_1.png", "keep": true, "sha1": "0123456789abcdef0123456789abcdef01234567"},
                  {"file": "atlases/Level 2_1.png", "keep": false, "sha1": "89abcdef0123456789abcdef0123456789abcdef"}],
        "pictures": {
            "a.png": {"page": 0, "x": 2, "y": 56, "w": 8, "h": 8, "bytes": 99,
                      "sha1": "ffffffffffffffffffffffffffffffffffffffff"},
            "Zebra.png": {"page": 1, "x": 2, "y": 2, "w": 30, "h": 20, "bytes": 1234,
                          "sha1": "fedcba9876543210fedcba9876543210fedcba98"},
            "Cloud].png": {"page": 0, "x": 36, "y": 2, "w": 96, "h": 50, "bytes": 1922,
                           "sha1": "00112233445566778899aabbccddeeff00112233"}},
        "unpacked": {"level_Bgipad.png": {"w": 1024, "h": 768}}})");
    EXPECT_EQ(PictureAtlasIndex::entriesDigest(index), "f8217dc662d59a5a31a0df35f0d3d24820f0c09e");
    EXPECT_EQ(PictureAtlasIndex::entriesDigest(json::parse(R"({"pages": [], "pictures": {}})")),
              "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

// The shipped index is as the packer wrote it, and its pages and pictures are the files packed.
TEST(ShippedAtlasIndex, IsFreshAndEveryPageAndPictureIsTheFilePacked) {
    Trace trace;
    setLogTrace(&trace);
    setLogToStderr(false);
    const fs::path assets = TIRIMO_ASSETS;
    const auto index = PictureAtlasIndex::load(assets);
    setLogTrace(nullptr);
    setLogToStderr(true);
    EXPECT_TRUE(trace.eventsOfKind("log").empty());
    EXPECT_FALSE(index.stale());
    ASSERT_GT(index.pageCount(), 0u);
    for (size_t i = 0; i < index.pageCount(); ++i) {
        SCOPED_TRACE(index.page(i).file);
        EXPECT_TRUE(index.page(i).usable);
        EXPECT_EQ(fileSha1(assets / index.page(i).file), index.page(i).sha1);
    }
    const json doc = json::parse(std::ifstream(assets / PictureAtlasIndex::kIndexFile));
    size_t packed = 0;
    for (const auto& [name, e] : doc["pictures"].items()) {
        SCOPED_TRACE(name);
        const auto* p = index.packed(name);
        ASSERT_TRUE(p);
        EXPECT_EQ(fs::file_size(assets / name), p->bytes);
        EXPECT_EQ(fileSha1(assets / name), p->sha1);
        ++packed;
    }
    EXPECT_EQ(packed, index.pictureCount());
    // Every picture a scene draws has a recorded size: the map's stop 9 among them.
    for (const auto& [name, e] : doc["unpacked"].items()) EXPECT_TRUE(index.recordedSize(name)) << name;
    ASSERT_TRUE(index.recordedSize("Lvl9.png"));
    EXPECT_EQ(index.recordedSize("Lvl9.png")->width, 180);
    ASSERT_TRUE(index.recordedSize("zud_main_screen_play.png"));
}
