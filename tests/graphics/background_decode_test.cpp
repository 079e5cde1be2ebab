// Pictures decoded on the background worker come back exactly as a decode on first use gives
// them, and a file the worker cannot decode fails as it would have: empty pixels, one log line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/graphics/ImageWriter.h"
#include "engine/graphics/Texture2D.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(BackgroundDecode, GivesTheSamePixelsAsADecodeOnFirstUseAndFailsTheSameWay) {
    const fs::path dir = fs::temp_directory_path() / ("tirimo-background-decode-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    PixelData p{5, 3, std::vector<uint8_t>(5 * 3 * 4)};
    for (size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = uint8_t(i * 11);
    ASSERT_TRUE(savePixels(p, dir / "good.png", ImageFormat::Png));
    {
        // A PNG header the size reader accepts, then nothing a decoder can use.
        std::ifstream in(dir / "good.png", std::ios::binary);
        std::string head(33, '\0');
        in.read(head.data(), 33);
        std::ofstream(dir / "cut.png", std::ios::binary) << head;
    }
    Trace trace;
    setLogTrace(&trace);
    setLogToStderr(false);
    struct Case {
        const char* file;
        bool decodes;
    } cases[] = {{"good.png", true}, {"cut.png", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto ahead = Texture2D::fromFile(c.file, dir / c.file);
        auto onUse = Texture2D::fromFile(c.file, dir / c.file);
        ahead->decodeInBackground();
        ahead->decodeInBackground();  // a second request changes nothing
        EXPECT_EQ(ahead->pixels().rgba, onUse->pixels().rgba);
        EXPECT_EQ(ahead->pixels().empty(), !c.decodes);
        if (c.decodes) {
            EXPECT_EQ(ahead->pixels().rgba, p.rgba);
        }
    }
    size_t failures = 0;
    for (auto& e : trace.eventsOfKind("log"))
        if (e["text"].get<std::string>().find("cannot decode picture \"cut.png\"") != std::string::npos) ++failures;
    EXPECT_EQ(failures, 2u);  // once for each of the two textures
    setLogTrace(nullptr);
    setLogToStderr(true);
    fs::remove_all(dir);
}

// A veil of one colour is kept as its one pixel however it was decoded (the renderer then keeps
// a single texel), yet whoever reads its pixels gets every one; one differing pixel anywhere,
// even a transparent one, makes it a picture.
TEST(BackgroundDecode, APictureOfOneColourIsKnownAsOneOnTheSpotAndAhead) {
    const fs::path dir = fs::temp_directory_path() / ("tirimo-one-colour-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto veil = [] {
        PixelData p{6, 4, {}};
        for (int i = 0; i < 6 * 4; ++i) p.rgba.insert(p.rgba.end(), {0, 0, 0, 115});
        return p;
    };
    PixelData lastDiffers = veil();
    lastDiffers.rgba.back() = 116;
    PixelData firstDiffers = veil();
    firstDiffers.rgba[0] = 1;
    PixelData clear{2, 1, {0, 0, 0, 0, 255, 255, 255, 0}};  // both transparent, different colours
    struct Case {
        const char* file;
        PixelData pixels;
        bool oneColour;
    } cases[] = {{"veil.png", veil(), true},
                 {"last.png", lastDiffers, false},
                 {"first.png", firstDiffers, false},
                 {"clear.png", clear, false},
                 {"dot.png", PixelData{1, 1, {9, 8, 7, 6}}, true}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(savePixels(c.pixels, dir / c.file, ImageFormat::Png));
        auto ahead = Texture2D::fromFile(c.file, dir / c.file);
        auto onUse = Texture2D::fromFile(c.file, dir / c.file);
        ahead->decodeInBackground();
        for (Texture2D* t : {ahead.get(), onUse.get()}) {
            const PixelData& upload = t->pixelsForUpload();
            EXPECT_EQ(upload.oneColour, c.oneColour);
            EXPECT_EQ(upload.width, c.pixels.width);
            EXPECT_EQ(upload.height, c.pixels.height);
            EXPECT_EQ(t->pixelsWide(), c.pixels.width) << "the picture keeps its size";
            if (c.oneColour) {
                EXPECT_EQ(upload.rgba, std::vector<uint8_t>(c.pixels.rgba.begin(), c.pixels.rgba.begin() + 4));
            } else {
                EXPECT_EQ(upload.rgba, c.pixels.rgba) << "a picture keeps every pixel";
            }
            EXPECT_EQ(t->pixels().rgba, c.pixels.rgba) << "read, the pixels are all there";
            EXPECT_FALSE(t->pixels().oneColour);
        }
    }
    PixelData none;
    shrinkIfOneColour(none);
    EXPECT_FALSE(none.oneColour) << "no pixels are no colour";
    fs::remove_all(dir);
}

TEST(BackgroundDecode, APartOfAOneColourPageIsTheSameColourAtItsOwnSize) {
    const fs::path dir = fs::temp_directory_path() / ("tirimo-one-colour-page-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    PixelData veil{8, 6, {}};
    for (int i = 0; i < 8 * 6; ++i) veil.rgba.insert(veil.rgba.end(), {10, 20, 30, 40});
    ASSERT_TRUE(savePixels(veil, dir / "page.png", ImageFormat::Png));
    auto page = Texture2D::fromFile("page.png", dir / "page.png");
    auto part = Texture2D::onPage("part.png", page, 2, 1, 5, 4);
    const PixelData& got = part->pixelsForUpload();
    EXPECT_TRUE(got.oneColour);
    EXPECT_EQ(got.width, 5);
    EXPECT_EQ(got.height, 4);
    EXPECT_EQ(got.rgba, (std::vector<uint8_t>{10, 20, 30, 40}));
    fs::remove_all(dir);
}
