// The game on a copy of its assets in which every other picture, sound, skeleton, atlas and
// particle file, and the font, is damaged (cut short, emptied, given an impossible header or
// scrambled, in turn). The title, the map and every level are played through it by a seeded random player:
// nothing crashes, and every damaged file the game opens is named in its log. The play-through
// runs again with pictures decoded and skeletons read ahead on the worker, as a window loads:
// the worker changes when a file is read, never what is logged, so each screen logs the same.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DamagedFiles.h"
#include "RandomPlayer.h"
#include "RobustnessSupport.h"
#include "Screens.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonNode.h"
#include "engine/graphics/FontCache.h"
#include "engine/graphics/PictureFileCheck.h"
#include "engine/graphics/TextureCache.h"
#include "engine/platform/FileUtils.h"

using namespace robustness;

namespace {

const Damage kDamages[] = {Damage::Truncated, Damage::Empty, Damage::OversizedHeader, Damage::Malformed};
const std::set<std::string> kKinds = {"png", "mp3", "m4a", "json", "atlas", "plist", "ttf"};

std::string kindOf(const fs::path& p) {
    std::string e = p.extension().string();
    return e.empty() ? e : e.substr(1);
}

// The assets copied into `to`, each file of a damaged kind damaged in turn; returns what was
// done to each (by asset name).
std::map<std::string, Damage> damagedCopy(const fs::path& to) {
    std::map<std::string, Damage> done;
    std::map<std::string, int> turn;
    fs::copy(TIRIMO_ASSETS, to, fs::copy_options::recursive);
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(to))
        if (e.is_regular_file() && kKinds.count(kindOf(e.path()))) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        // Every other file stays whole, so a skeleton may find its atlas and go on to its own file.
        const std::string kind = kindOf(f);
        const int n = turn[kind]++;
        // Skeletons and their atlases are named alike: the two alternate out of step.
        if ((n + (kind == "json" ? 1 : 0)) % 2 == 1) continue;
        const Damage d = kDamages[(n / 2) % 4];
        writeText(f, damaged(readText(f), kind, d));
        done[fs::relative(f, to).generic_string()] = d;
    }
    return done;
}


// The file's name as log lines quote it: atlas pages and particle pictures by their own name.
bool named(const std::vector<std::string>& lines, const std::string& asset) {
    const std::string base = fs::path(asset).filename().string();
    for (const auto& l : lines)
        if (l.find(asset) != std::string::npos || l.find(base) != std::string::npos) return true;
    return false;
}

// Plays every screen on the damaged copy; the log lines of each screen's play-through, by screen.
// Read ahead, a level's skeletons are opened as soon as its stop is tapped and named only if the
// level then opens, so "opened" is checked on the plain run and the run read ahead against it.
std::map<std::string, std::vector<std::string>> playEveryScreenOnDamagedAssets(bool prepareAhead) {
    std::map<std::string, std::vector<std::string>> logs;
    // As a new program would: what outlives a Runtime (and names a damaged file only once) goes.
    engine::ParticleSystemNode::clearCache();
    engine::SkeletonNode::clearCache();
    engine::FontCache::instance().clear();
    ScratchFolder dir;
    const auto damage = damagedCopy(dir / "assets");
    std::set<std::pair<std::string, std::string>> covered;  // (kind, damage) opened and named
    for (const Screen& screen : allScreens()) {
        SCOPED_TRACE(screen.name);
        engine::FileUtils::instance().recordResolvedAssets(true);
        {
            Game game(dir / "data", dir / "assets", 1, prepareAhead);
            if (!game.launched() || !screen.open(game)) {
                ADD_FAILURE() << "the screen did not open";
                continue;
            }
            RandomPlayer player(game.driver(), 17);
            for (int i = 0; i < 200; ++i) player.act();
            player.release();
            game.driver().wait(30);  // the level's timelines run on with whatever loaded
            const auto lines = game.logLines();
            logs[screen.name] = lines;
            for (const std::string& asset : *engine::FileUtils::instance().resolvedAssets()) {
                auto it = damage.find(asset);
                if (it == damage.end()) continue;
                if (!prepareAhead) {
                    EXPECT_TRUE(named(lines, asset))
                        << asset << " (" << damageName(it->second) << ") opened but not named";
                }
                covered.insert({kindOf(asset), damageName(it->second)});
            }
        }
        engine::FileUtils::instance().recordResolvedAssets(false);
    }
    // The flows opened damaged files of every kind, and files with every damage.
    std::set<std::string> kinds, damages;
    for (const auto& [kind, d] : covered) {
        kinds.insert(kind);
        damages.insert(d);
    }
    for (const char* kind : {"png", "mp3", "json", "atlas", "plist"}) EXPECT_TRUE(kinds.count(kind)) << kind;
    for (Damage d : kDamages) EXPECT_TRUE(damages.count(damageName(d))) << damageName(d);
    for (Damage d : kDamages) EXPECT_TRUE(covered.count({"png", damageName(d)})) << "png " << damageName(d);
    return logs;
}

TEST(DamagedAssets, EveryScreenPlaysOnAndNamesEveryDamagedFileItOpens) { playEveryScreenOnDamagedAssets(false); }

TEST(DamagedAssets, EveryScreenPlaysOnAndLogsTheSameWithFilesReadAhead) {
    const auto plain = playEveryScreenOnDamagedAssets(false);
    const auto ahead = playEveryScreenOnDamagedAssets(true);
    for (const auto& [screen, lines] : plain) {
        SCOPED_TRACE(screen);
        EXPECT_EQ(ahead.at(screen), lines);
    }
}

// The title's play button cut to its first third, the case that once loaded silently.
TEST(DamagedAssets, APictureCutShortIsNamedWhenItLoads) {
    ScratchFolder dir;
    fs::copy(TIRIMO_ASSETS, dir / "assets", fs::copy_options::recursive);
    const fs::path play = dir / "assets" / "zud_main_screen_play.png";
    const std::string whole = readText(play);
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;  // nullptr: whole
    } cases[] = {
        {"whole", whole, nullptr},
        {"first third", whole.substr(0, whole.size() / 3), "cut short"},
        {"all but its end chunk", whole.substr(0, whole.size() - 12), "cut short"},
        {"empty", "", "empty file"},
        {"a huge header", damaged(whole, "png", Damage::OversizedHeader), "impossible size"},
        {"scrambled", damaged(whole, "png", Damage::Malformed), "CRC"},
        {"not a picture", "GIF89a and so on", "not a PNG or JPEG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(play, c.bytes);
        Game game(dir / "data", dir / "assets");
        ASSERT_TRUE(game.launched());
        game.driver().wait(0.5);
        std::vector<std::string> about;
        for (const auto& l : game.logLines())
            if (l.find("zud_main_screen_play.png") != std::string::npos) about.push_back(l);
        if (!c.says) {
            EXPECT_TRUE(about.empty()) << about.front();
            continue;
        }
        ASSERT_EQ(about.size(), 1u);
        EXPECT_NE(about[0].find(c.says), std::string::npos) << about[0];
    }
}

// Every shipped picture passes the check: it refuses only what is damaged.
TEST(DamagedAssets, EveryShippedPictureIsWhole) {
    for (auto& e : fs::recursive_directory_iterator(TIRIMO_ASSETS))
        if (e.path().extension() == ".png") {
            EXPECT_EQ(engine::pictureFileDamage(e.path()), std::nullopt) << e.path();
        }
}

}  // namespace
