// The level map, whose pictures lie on the map's and the shared atlas pages, on copies of the
// shipped assets whose pages or index are damaged in the ways that once went unnoticed: a page
// whose data is scrambled behind whole chunks, a page swapped for another valid picture, a page
// that only fails when decoded, placements moved while every byte count still matches, a number
// past any int. Each time the map is drawn as from the undamaged assets (the pictures come from
// their own files, the frame is the same but for a rounding step) and one log line says what was
// wrong.
// And a stop icon that cannot be read keeps its box: stop 9 still opens level 9.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../graphics/PngBytes.h"
#include "Classes/screens/Level_Screen.h"
#include "DamagedFiles.h"
#include "RobustnessSupport.h"
#include "engine/graphics/ImageDecoder.h"
#include "engine/graphics/ImageWriter.h"
#include "engine/graphics/PictureAtlasIndex.h"
#include "engine/graphics/Sha1.h"
#include "engine/graphics/Sprite.h"

using namespace robustness;
using nlohmann::json;

namespace {

const char* const kMapPage = "atlases/Level_Screen_1.png";
constexpr double kMapSettles = 2.0;  // seconds on the map before the frame is taken

json readIndex(const fs::path& assets) { return json::parse(readText(assets / engine::PictureAtlasIndex::kIndexFile)); }
void writeIndex(const fs::path& assets, const json& index) {
    writeText(assets / engine::PictureAtlasIndex::kIndexFile, index.dump(1));
}
// The index with its digest made to match its entries again, as a packer would have written it.
json redigested(json index) {
    index["entries_sha1"] = engine::PictureAtlasIndex::entriesDigest(index);
    return index;
}
size_t pageNumber(const json& index, const std::string& file) {
    for (size_t i = 0; i < index["pages"].size(); ++i)
        if (index["pages"][i]["file"] == file) return i;
    ADD_FAILURE() << file << " is not a page";
    return 0;
}

struct MapFrame {
    bool drawn = false;
    engine::PixelData pixels;
    std::vector<std::string> lines;
};

// The map opened straight after a first launch on `assets`, drawn after it has settled.
MapFrame drawMap(const ScratchFolder& dir, const fs::path& assets, bool prepareAhead = false) {
    MapFrame out;
    fs::remove_all(dir / "data");
    Game game(dir / "data", assets, 1, prepareAhead);
    if (!game.launched()) return out;
    game.runtime().attachHeadlessRenderer();
    if (!game.runtime().renderer() || !game.open<Level_Screen>()) return out;
    game.driver().wait(kMapSettles);
    const fs::path shot = dir / "map.png";
    if (!game.driver().screenshot(shot.string())) return out;
    const std::string png = readText(shot);
    auto pixels = engine::decodeImage(std::vector<uint8_t>(png.begin(), png.end()));
    if (!pixels) return out;
    out.drawn = true;
    out.pixels = std::move(*pixels);
    out.lines = game.logLines();
    return out;
}

// The same frame, but for the rounding of the bus's turned picture: a picture drawn from its
// page and from its own file samples alike, up to a texture coordinate's last bit, so a few
// pixels may differ by one step. A picture missing or cut from the wrong place differs by far
// more, over thousands of pixels.
testing::AssertionResult sameFrame(const engine::PixelData& got, const engine::PixelData& want) {
    if (got.width != want.width || got.height != want.height || got.rgba.size() != want.rgba.size())
        return testing::AssertionFailure() << "frames of other sizes";
    size_t differing = 0;
    int worst = 0;
    for (size_t i = 0; i < got.rgba.size(); i += 4) {
        int d = 0;
        for (size_t k = 0; k < 4; ++k) d = std::max(d, std::abs(int(got.rgba[i + k]) - int(want.rgba[i + k])));
        differing += d > 0;
        worst = std::max(worst, d);
    }
    if (worst <= 1 && differing <= 64) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differing << " pixels differ, by up to " << worst;
}

// The lines of `damaged` that the undamaged run does not have.
std::vector<std::string> newLines(const MapFrame& damaged, const MapFrame& whole) {
    std::vector<std::string> out;
    for (const auto& l : damaged.lines)
        if (std::find(whole.lines.begin(), whole.lines.end(), l) == whole.lines.end()) out.push_back(l);
    return out;
}

TEST(DamagedAtlas, TheMapIsDrawnAsFromWholeAssetsAndTheDamageIsNamedOnce) {
    ScratchFolder dir;
    const fs::path assets = dir / "assets";
    fs::copy(TIRIMO_ASSETS, assets, fs::copy_options::recursive);
    const MapFrame whole = drawMap(dir, assets);
    if (!whole.drawn) GTEST_SKIP() << "no headless GL renderer here";
    const fs::path page = assets / kMapPage;
    const std::string pageBytes = readText(page);
    const json index = readIndex(assets);

    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* says;  // the start of the one new line
        bool prepareAhead;
    } cases[] = {
        {"the map's page scrambled behind whole chunks",
         [&] { graphics_test::writeBytes(page, graphics_test::scrambledData(graphics_test::fileBytes(page))); },
         "atlas page \"atlases/Level_Screen_1.png\" has changed since it was packed", false},
        {"the map's page swapped for a valid 4 x 4 picture",
         [&] {
             engine::PixelData small{4, 4, std::vector<uint8_t>(4 * 4 * 4, 200)};
             ASSERT_TRUE(engine::savePixels(small, page, engine::ImageFormat::Png));
         },
         "atlas page \"atlases/Level_Screen_1.png\" has changed since it was packed", false},
        {"the map's page packed scrambled: it fails only when drawn",
         [&] {
             graphics_test::writeBytes(page, graphics_test::scrambledData(graphics_test::fileBytes(page)));
             json packed = index;
             packed["pages"][pageNumber(index, kMapPage)]["sha1"] = engine::sha1Hex(readText(page));
             writeIndex(assets, redigested(packed));
         },
         "atlas page \"atlases/Level_Screen_1.png\" cannot be decoded", false},
        {"the same, decoded ahead on the worker",
         [&] {
             graphics_test::writeBytes(page, graphics_test::scrambledData(graphics_test::fileBytes(page)));
             json packed = index;
             packed["pages"][pageNumber(index, kMapPage)]["sha1"] = engine::sha1Hex(readText(page));
             writeIndex(assets, redigested(packed));
         },
         "atlas page \"atlases/Level_Screen_1.png\" cannot be decoded", true},
        {"stop 3's and stop 9's places swapped, byte counts untouched",
         [&] {
             json moved = index;
             std::swap(moved["pictures"]["Lvl9.png"]["x"], moved["pictures"]["Level_3_Back.png"]["x"]);
             std::swap(moved["pictures"]["Lvl9.png"]["y"], moved["pictures"]["Level_3_Back.png"]["y"]);
             writeIndex(assets, moved);
         },
         "atlas index \"atlases/index.json\" is stale", false},
        {"the gate's place past every int, packed so",
         [&] {
             json far = index;
             far["pictures"]["Gate.png"]["x"] = 2147483600;
             writeIndex(assets, redigested(far));
         },
         "atlas index \"atlases/index.json\": picture \"Gate.png\" refused (x 2147483600 is out of range)", false},
        {"the board's width a float past every int, packed so",
         [&] {
             json far = index;
             far["pictures"]["Map_Board.png"]["w"] = 1e10;
             writeIndex(assets, redigested(far));
         },
         "atlas index \"atlases/index.json\": picture \"Map_Board.png\" refused", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(page, pageBytes);
        writeIndex(assets, index);
        c.damage();
        const MapFrame damaged = drawMap(dir, assets, c.prepareAhead);
        ASSERT_TRUE(damaged.drawn);
        EXPECT_TRUE(sameFrame(damaged.pixels, whole.pixels)) << "the map is not drawn as from the whole assets";
        const auto lines = newLines(damaged, whole);
        std::string said;
        for (const auto& l : lines) said += "\n  " + l;
        ASSERT_EQ(lines.size(), 1u) << said;
        EXPECT_EQ(lines[0].rfind(c.says, 0), 0u) << lines[0];
    }
}

// The map hit-tests a stop on its icon's box: an icon that cannot be read keeps the size the
// assets record for it, drawn as a placeholder, and the child can still open the level.
TEST(DamagedAtlas, StopNineWithAnIconThatCannotBeReadStillOpensLevelNine) {
    for (Damage d : {Damage::Truncated, Damage::Empty, Damage::OversizedHeader, Damage::Malformed}) {
        SCOPED_TRACE(damageName(d));
        ScratchFolder dir;
        const fs::path assets = dir / "assets";
        fs::copy(TIRIMO_ASSETS, assets, fs::copy_options::recursive);
        writeText(assets / "Lvl9.png", damaged(readText(assets / "Lvl9.png"), "png", d));
        Game game(dir / "data", assets);
        ASSERT_TRUE(game.launched());
        ASSERT_TRUE(game.open<Level_Screen>());
        auto* icon = dynamic_cast<engine::Sprite*>(game.driver().findByTag(Level_Screen::kStopTagBase + 9));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getContentSize(), (engine::Size{180, 130})) << "the size the index records";
        ASSERT_NE(icon->getTexture(), nullptr);
        EXPECT_FALSE(icon->getTexture()->page()) << "a picture changed since packing is not cut from the page";
        const engine::Vec2 c = game.driver().canvasCentreOf(*icon);
        game.driver().tap(c.x, c.y);
        game.driver().wait(3.5);  // opened 2 s after the tap, under a 1 s fade
        const auto* running = game.runtime().director().getRunningScene();
        ASSERT_NE(running, nullptr);
        EXPECT_EQ(running->getClassName(), "Phase9");
        size_t naming = 0;
        for (const auto& l : game.logLines()) naming += l.find("Lvl9.png") != std::string::npos;
        EXPECT_EQ(naming, 1u);
    }
}

}  // namespace
