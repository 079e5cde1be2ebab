// The look over a picture file before use: a whole PNG passes, and a single damaged byte
// anywhere in a long chunk is caught by its CRC, whatever its place in the 8-byte steps the
// check reads in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/graphics/PictureFileCheck.h"
#include "engine/graphics/PngFastEncoder.h"

using namespace engine;

namespace {

class PictureFileCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tirimo-picture-check-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Noise does not compress, so the picture data is one long chunk of about 120 KB.
        PixelData px;
        px.width = 211;  // odd sizes: the data's length is no multiple of 8
        px.height = 143;
        px.rgba.resize(size_t(px.width) * size_t(px.height) * 4);
        uint32_t seed = 12345;
        for (auto& b : px.rgba) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
        std::string why;
        ASSERT_TRUE(encodePngFast(px, dir / "whole.png", why)) << why;
        std::ifstream in(dir / "whole.png", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(bytes.size(), 100000u);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path write(const std::string& name, const std::vector<char>& content) {
        auto path = dir / name;
        std::ofstream(path, std::ios::binary).write(content.data(), std::streamsize(content.size()));
        return path;
    }

    std::filesystem::path dir;
    std::vector<char> bytes;
};

TEST_F(PictureFileCheckTest, AWholePictureLooksWhole) {
    EXPECT_EQ(pictureFileDamage(dir / "whole.png"), std::nullopt);
}

TEST_F(PictureFileCheckTest, OneFlippedByteAnywhereInTheDataIsCaught) {
    // Offsets past the header, at every position within an 8-byte step, and near the end.
    const size_t end = bytes.size() - 12 - 4;  // before the IEND chunk and the data's own CRC
    for (size_t at : {size_t(60), size_t(61), size_t(62), size_t(63), size_t(64), size_t(65), size_t(66),
                      size_t(67), bytes.size() / 2, end - 1, end - 2, end - 3}) {
        auto damaged = bytes;
        damaged[at] = char(damaged[at] ^ 0x10);
        auto why = pictureFileDamage(write("flipped.png", damaged));
        ASSERT_TRUE(why.has_value()) << "a flipped byte at " << at << " passed";
        EXPECT_NE(why->find("CRC"), std::string::npos) << *why;
    }
}

TEST_F(PictureFileCheckTest, ACutShortPictureIsNamedSo) {
    std::vector<char> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 3));
    auto why = pictureFileDamage(write("cut.png", cut));
    ASSERT_TRUE(why.has_value());
    EXPECT_EQ(*why, "cut short");
}

}  // namespace
