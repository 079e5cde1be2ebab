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
