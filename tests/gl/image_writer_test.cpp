// Saving pictures: the caller's format wins over the file name, and files appear whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/graphics/ImageWriter.h"
#include "tests/gl/GlTestSupport.h"

using namespace gltest;
namespace fs = std::filesystem;

namespace {

// Saves small pictures as JPEG, PNG and fast PNG, then checks the file on disk in two ways: its
// leading bytes tell the real format whatever the name says, and loading it again through
// Texture2D gives pixels or sizes to compare. ImageWriterTest gives each test an empty folder of
// its own, so a listing of that folder also shows stray files a save left behind. ScreenshotTest
// takes its pixels from a render target instead and therefore needs the GL fixture.
std::string firstBytes(const fs::path& path, size_t n) {
    // Binary mode keeps line-end translation away from the carriage return and line feed inside
    // the PNG signature.
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), std::streamsize(n));
    // A short or missing file gives fewer bytes than asked for; cutting the string to the count
    // really read keeps padding zeros out of the comparison.
    s.resize(size_t(in.gcount()));
    return s;
}

// Gives bare names without the folder, so results compare with a literal. The order is
// unspecified, so a test expecting several files would have to sort them first.
std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    return out;
}

// The blue column at x = 0 makes the picture lopsided, so one mirrored left to right would fail a
// byte-for-byte comparison.
PixelData picture() {
    PixelData p = solidPixels(16, 8, {200, 40, 40, 255});
    for (int y = 0; y < 8; ++y) setPixel(p, 0, y, {0, 0, 255, 255});
    return p;
}

class ImageWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs and tests apart. The current test info
        // exists only while a test is running, which includes SetUp.
        dir = fs::temp_directory_path() /
              ("tirimo-image-writer-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers from an earlier run under the same process id would spoil the folder listings.
        // Removing a path that does not exist is no error.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

}  // namespace

TEST_F(ImageWriterTest, JpegUnderAPngNameIsJpegDataAndDecodes) {
    fs::path file = dir / "Image_Save.png";
    ASSERT_TRUE(savePixels(picture(), file, ImageFormat::Jpeg, 90));
    EXPECT_EQ(firstBytes(file, 2), std::string("\xFF\xD8", 2));
    auto back = Texture2D::fromFile("Image_Save.png", file);
    const PixelData& px = back->pixels();
    ASSERT_EQ(px.width, 16);
    ASSERT_EQ(px.height, 8);
    // JPEG is lossy, hence the tolerance of 12 and a sample well away from the blue column.
    EXPECT_TRUE(near(pixelAt(px, 10, 4), {200, 40, 40, 255}, 12));
}

TEST_F(ImageWriterTest, PngUnderAJpegNameIsPngDataAndKeepsPixelsExactly) {
    fs::path file = dir / "shot.jpg";
    PixelData p = picture();
    setPixel(p, 5, 5, {1, 2, 3, 77});  // straight alpha survives a PNG round trip
    ASSERT_TRUE(savePixels(p, file, ImageFormat::Png));
    EXPECT_EQ(firstBytes(file, 4), std::string("\x89PNG", 4));
    auto back = Texture2D::fromFile("shot.jpg", file);
    // Compared without tolerance: had the colour been multiplied by its alpha on the way, 1, 2, 3
    // at alpha 77 would have become 0, 1, 1.
    EXPECT_EQ(back->pixels().rgba, p.rgba);
}

// The screenshots' fast PNG must decode to the very same pixels, whatever the row content: a
// one-pixel picture, a row wider than its neighbour's bytes, alpha steps and wrapping sums.
TEST_F(ImageWriterTest, FastPngDecodesToTheSamePixelsAndIsARealPng) {
    struct Case {
        const char* name;
        PixelData pixels;
    };
    PixelData ramp = solidPixels(37, 5, {0, 0, 0, 0});
    // The casts wrap on purpose: at x = 20 green is 255 - 260 = -5, stored as 251, and at x = 7
    // alpha is 280 + y, stored as 24 + y. Neighbouring bytes therefore jump both up and down.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x)
            setPixel(ramp, x, y, {uint8_t(x * 7), uint8_t(255 - x * 13), uint8_t(y * 60), uint8_t(x * 40 + y)});
    const Case cases[] = {{"one pixel", solidPixels(1, 1, {9, 8, 7, 6})}, {"picture", picture()}, {"ramp", ramp}};
    for (const Case& c : cases) {
        fs::path file = dir / (std::string(c.name) + ".png");
        ASSERT_TRUE(savePixels(c.pixels, file, ImageFormat::PngFast)) << c.name;
        EXPECT_EQ(firstBytes(file, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << c.name;
        auto back = Texture2D::fromFile(c.name, file);
        EXPECT_EQ(back->pixelsWide(), c.pixels.width) << c.name;
        EXPECT_EQ(back->pixels().rgba, c.pixels.rgba) << c.name;
    }
}

TEST_F(ImageWriterTest, SavingOverAnExistingFileReplacesItAndLeavesNoTemporaryFile) {
    fs::path file = dir / "Image_Save.png";
    { std::ofstream(file) << "old"; }
    // The unnamed stream above is closed at the end of its statement, so the old content is on
    // disk before the save replaces it.
    ASSERT_TRUE(savePixels(picture(), file, ImageFormat::Jpeg));
    EXPECT_EQ(firstBytes(file, 2), std::string("\xFF\xD8", 2));
    EXPECT_EQ(filesIn(dir), std::vector<fs::path>{"Image_Save.png"});
}

TEST_F(ImageWriterTest, FailuresAreLoggedAndLeaveTheOldFileAlone) {
    fs::path file = dir / "Image_Save.png";
    { std::ofstream(file) << "old"; }
    // A 4x4 picture needs 4 * 4 * 4 = 64 bytes, so ten cannot match.
    PixelData wrongSize{4, 4, std::vector<uint8_t>(10, 0)};
    struct Case {
        const char* name;
        PixelData pixels;
        fs::path path;
    };
    // The first two cases aim at the existing file, so a refused save could damage it. The third
    // path ends in the same file name, which lets one log check serve all three.
    const Case cases[] = {
        {"no pixels", PixelData{}, file},
        {"byte count does not match", wrongSize, file},
        {"folder does not exist", picture(), dir / "missing" / "Image_Save.png"},
    };
    for (const auto& c : cases) {
        LogCapture logs;
        EXPECT_FALSE(savePixels(c.pixels, c.path, ImageFormat::Jpeg)) << c.name;
        ASSERT_EQ(logs.lines().size(), 1u) << c.name;
        EXPECT_NE(logs.lines()[0].find("Image_Save.png"), std::string::npos) << c.name << ": " << logs.lines()[0];
        EXPECT_EQ(firstBytes(file, 3), "old") << c.name;
        // The listing would also show a half-written file or a newly made "missing" folder.
        EXPECT_EQ(filesIn(dir), std::vector<fs::path>{"Image_Save.png"}) << c.name;
    }
}

// A screenshot as the share button takes it: the frame drawn into a target, read back, saved.
class ScreenshotTest : public GlTest {};

TEST_F(ScreenshotTest, ATargetReadBackSavesAsAPictureOfTheSameSize) {
    RenderTarget t = renderer->createTarget(40, 30);
    ASSERT_TRUE(t.valid());
    RenderQueue q;
    q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 40, 30}, {0.2f, 0.6f, 0.9f, 1}));
    // No frame is open here: a target can be drawn into and read back on its own.
    renderer->beginTarget(t.handle, true, {0, 0, 0, 1}, {0, 0, 40, 30});
    renderer->draw(q);
    renderer->endTarget();
    fs::path file = fs::temp_directory_path() / ("tirimo-screenshot-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(savePixels(renderer->readPixels(t.handle), file, ImageFormat::Jpeg));
    auto back = Texture2D::fromFile("shot", file);
    EXPECT_EQ(back->pixelsWide(), 40);
    EXPECT_EQ(back->pixelsHigh(), 30);
    // 0.2, 0.6 and 0.9 of 255 are 51, 153 and 229.5, the last rounded up to 230.
    EXPECT_TRUE(near(pixelAt(back->pixels(), 20, 15), {51, 153, 230, 255}, 12));
    fs::remove(file);
}
