// A picture file is read once each time the texture cache loads it: its check, its size and its
// decode (on first use or ahead on the worker) all come from the same bytes. A damaged picture
// is still refused with its one log line, read once however often a scene asks for it, and a
// picture whose data passes the check but cannot be decoded still fails as a draw would find it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

namespace {

PixelData gradient(int w, int h) {
    PixelData p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
    for (size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = uint8_t(i % 4 == 3 ? 255 : i * 7);
    return p;
}

class PictureReads : public ::testing::Test {
protected:
    fs::path root;
    std::unique_ptr<Trace> trace;
    PixelData picture = gradient(7, 5);

    void SetUp() override {
        root = fs::temp_directory_path() / ("tirimo-picture-reads-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        ASSERT_TRUE(savePixels(picture, root / "own.png", ImageFormat::Png));
        ASSERT_TRUE(savePixels(picture, root / "photo.jpg", ImageFormat::Jpeg));
        FileUtils::instance().setAssetsRoot(root);
        FileUtils::instance().countReads(true);
        TextureCache::instance().removeAllTextures();
        trace = std::make_unique<Trace>();
        setLogTrace(trace.get());
        setLogToStderr(false);
    }
    void TearDown() override {
        TextureCache::instance().setDecodeAhead(false);
        TextureCache::instance().removeAllTextures();
        FileUtils::instance().countReads(false);
        FileUtils::instance().setAssetsRoot("assets");
        setLogTrace(nullptr);
        setLogToStderr(true);
        fs::remove_all(root);
    }
    size_t reads(const std::string& name) const { return FileUtils::instance().readsOf(root / name); }
    std::vector<std::string> logLinesWith(const std::string& part) const {
        std::vector<std::string> lines;
        for (auto& e : trace->eventsOfKind("log"))
            if (auto text = e["text"].get<std::string>(); text.find(part) != std::string::npos) lines.push_back(text);
        return lines;
    }
};

}  // namespace

TEST_F(PictureReads, APictureIsReadOnceALoadWhetherDecodedOnFirstUseOrAhead) {
    struct Case {
        const char* file;
        bool ahead;
    } cases[] = {{"own.png", false}, {"own.png", true}, {"photo.jpg", false}, {"photo.jpg", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.ahead ? " decoded ahead" : " decoded on first use"));
        TextureCache::instance().removeAllTextures();
        FileUtils::instance().countReads(true);
        TextureCache::instance().setDecodeAhead(c.ahead);
        for (size_t load = 1; load <= 2; ++load) {
            auto t = TextureCache::instance().addImage(c.file);
            ASSERT_TRUE(t);
            EXPECT_EQ(t->pixelsWide(), 7) << "the size is known before the decode";
            EXPECT_EQ(t->pixelsHigh(), 5);
            EXPECT_EQ(TextureCache::instance().addImage(c.file), t) << "asked again, the same picture";
            const PixelData& px = t->pixels();
            ASSERT_EQ(px.rgba.size(), size_t(7 * 5 * 4));
            if (std::string(c.file) == "own.png") {
                EXPECT_EQ(px.rgba, picture.rgba);
            }
            EXPECT_EQ(reads(c.file), load) << "one read for the check, the size and the decode of load " << load;
            TextureCache::instance().removeAllTextures();  // the next load starts afresh
        }
    }
    EXPECT_TRUE(logLinesWith("picture").empty());
}

TEST_F(PictureReads, PixelsLetGoAreReadAgainOnlyWhenAskedForAgain) {
    auto t = TextureCache::instance().addImage("own.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pixels().rgba, picture.rgba);
    t->releasePixels();  // as a renderer does once it holds the picture
    EXPECT_EQ(reads("own.png"), 1u);
    EXPECT_EQ(t->pixels().rgba, picture.rgba);
    EXPECT_EQ(reads("own.png"), 2u);
}

TEST_F(PictureReads, AnAtlasPageIsReadOnceForAllItsPictures) {
    fs::create_directories(root / "atlases");
    ASSERT_TRUE(savePixels(gradient(20, 10), root / "atlases" / "scene_1.png", ImageFormat::Png));
    ASSERT_TRUE(savePixels(gradient(3, 5), root / "b.png", ImageFormat::Png));
    AtlasIndexWriter(root).page("atlases/scene_1.png").picture("own.png", 0, 2, 2, 7, 5).picture("b.png", 0, 12, 2, 3, 5).write();
    auto a = TextureCache::instance().addImage("own.png");
    auto b = TextureCache::instance().addImage("b.png");
    ASSERT_TRUE(a && b && a->page());
    EXPECT_EQ(a->page(), b->page());
    EXPECT_FALSE(a->page()->pixels().empty());
    EXPECT_EQ(reads("atlases/scene_1.png"), 1u);
    // A packed picture's own file is read to see it is still the one packed, and never decoded.
    EXPECT_EQ(reads("own.png"), 1u);
    EXPECT_EQ(reads("b.png"), 1u);
    EXPECT_TRUE(logLinesWith("picture").empty());
}

// Each damage gives the log line it always gave, once, and the file is read once however often
// the picture is asked for: the scene then shows nothing in its place.
TEST_F(PictureReads, ADamagedPictureIsRefusedWithItsOneLineAfterOneRead) {
    const std::vector<uint8_t> whole = fileBytes(root / "own.png");
    std::vector<uint8_t> crcBroken = whole;
    crcBroken[firstDataChunk(whole).first + 9] ^= 0x10;  // a byte of the picture data
    std::vector<uint8_t> hugeHeader = whole;
    hugeHeader[16] = 0x7F;  // the width's top byte
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"empty", {}, "unreadable picture \"bad.png\": empty file"},
        {"cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)),
         "unreadable picture \"bad.png\": cut short"},
        {"end chunk cut off", std::vector<uint8_t>(whole.begin(), whole.end() - 12),
         "unreadable picture \"bad.png\": cut short"},
        {"a damaged chunk", crcBroken, "unreadable picture \"bad.png\": a damaged chunk (its CRC does not match)"},
        {"an impossible size", hugeHeader, "unreadable picture \"bad.png\": an impossible size"},
        {"not a picture", {'G', 'I', 'F', '8', '9', 'a'}, "unreadable picture \"bad.png\": not a PNG or JPEG picture"},
    };
    for (bool ahead : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ahead ? ", decoding ahead" : ""));
            TextureCache::instance().removeAllTextures();
            TextureCache::instance().setDecodeAhead(ahead);
            FileUtils::instance().countReads(true);
            trace = std::make_unique<Trace>();
            setLogTrace(trace.get());
            writeBytes(root / "bad.png", c.bytes);
            EXPECT_EQ(TextureCache::instance().addImage("bad.png"), nullptr);
            EXPECT_EQ(TextureCache::instance().addImage("bad.png"), nullptr);
            const auto lines = logLinesWith("bad.png");
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind(c.says, 0), 0u) << lines[0];
            EXPECT_EQ(reads("bad.png"), 1u);
        }
    }
}

TEST_F(PictureReads, AMissingPictureIsNamedOnceAndNeverRead) {
    EXPECT_EQ(TextureCache::instance().addImage("gone.png"), nullptr);
    EXPECT_EQ(TextureCache::instance().addImage("gone.png"), nullptr);
    EXPECT_EQ(logLinesWith("missing picture \"gone.png\"").size(), 1u);
    EXPECT_EQ(reads("gone.png"), 0u);
}

// Data that passes the check but cannot be decoded: the picture keeps its header's size until a
// draw asks for its pixels, which come back empty with one line, on first use as from the worker.
TEST_F(PictureReads, DataThatCannotBeDecodedFailsWhenDrawnWithOneLineAheadOrNot) {
    writeBytes(root / "scrambled.png", scrambledData(fileBytes(root / "own.png")));
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoded ahead" : "decoded on first use");
        TextureCache::instance().removeAllTextures();
        TextureCache::instance().setDecodeAhead(ahead);
        FileUtils::instance().countReads(true);
        trace = std::make_unique<Trace>();
        setLogTrace(trace.get());
        auto t = TextureCache::instance().addImage("scrambled.png");
        ASSERT_TRUE(t) << "the check cannot see inside the data";
        EXPECT_EQ(t->pixelsWide(), 7);
        EXPECT_TRUE(logLinesWith("scrambled.png").empty()) << "nothing is wrong until it is drawn";
        EXPECT_TRUE(t->pixels().empty());
        EXPECT_TRUE(t->pixels().empty());
        const auto lines = logLinesWith("scrambled.png");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("cannot decode picture \"scrambled.png\": ", 0), 0u) << lines[0];
        EXPECT_EQ(reads("scrambled.png"), 1u);
    }
}
