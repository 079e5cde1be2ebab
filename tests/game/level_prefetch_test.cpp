// The map has a level's skeleton files read while the bus drives to the stop: the list it asks
// for must be the files the level is built with, or the level parses them itself again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Classes/shell/SceneRegistry.h"
#include "GameHarness.h"
#include "engine/content/SkeletonNode.h"
#include "engine/runtime/Script.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

Files sorted(Files f) {
    std::sort(f.begin(), f.end());
    return f;
}

std::string listed(const Files& files) {
    std::string s;
    for (const auto& [json, atlas] : files) s += "{\"" + json + "\", \"" + atlas + "\"}, ";
    return s;
}

void addHeld(Files& into, const Files& except) {
    for (const auto& f : engine::SkeletonNode::heldFiles())
        if (std::find(except.begin(), except.end(), f) == except.end() &&
            std::find(into.begin(), into.end(), f) == into.end())
            into.push_back(f);
}

// The level's headless script played from the title, command by command (waits a second at a
// time), noting every skeleton held while the level runs that the map did not hold.
Files skeletonsUsedPlaying(GameHarness& game, int stop) {
    auto parsed = engine::Script::load(std::string(TIRIMO_SOURCE_DIR) + "/tests/scripts/level" + std::to_string(stop) +
                                       "_play.txt");
    auto* script = std::get_if<engine::Script>(&parsed);
    if (!script) {
        ADD_FAILURE() << "level " << stop << " has no script";
        return {};
    }
    Files onMap, used;
    for (const auto& c : script->commands) {
        engine::Script one;
        one.commands.push_back(c);
        double left = c.kind == engine::ScriptCommand::Kind::Wait ? c.seconds : 0;
        do {
            if (c.kind == engine::ScriptCommand::Kind::Wait) one.commands.front().seconds = std::min(1.0, left);
            game.driver().run(one);
            left -= 1.0;
            std::string scene = game.runtime().director().getRunningScene()->getClassName();
            if (scene == "Level_Screen" || scene == "Zud_Main_Screen") addHeld(onMap, {});
            else addHeld(used, onMap);
        } while (left > 0);
    }
    return used;
}

class LevelPrefetchTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelPrefetchTest, TheMapAsksForEverySkeletonTheLevelUses) {
    const int stop = GetParam();
    GameHarness game("prefetch-" + std::to_string(stop));
    game.launch();
    Files asked;
    for (const auto& f : skeletonFilesForStop(stop)) asked.emplace_back(f.json, f.atlas);
    Files used = skeletonsUsedPlaying(game, stop);
    EXPECT_EQ(sorted(asked), sorted(used)) << "level " << stop << " uses " << listed(sorted(used));
}

TEST(LevelPrefetch, AStopWithoutALevelAsksForNothing) {
    EXPECT_TRUE(skeletonFilesForStop(2).empty());
    EXPECT_TRUE(skeletonFilesForStop(0).empty());
    EXPECT_TRUE(skeletonFilesForStop(10).empty());
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelPrefetchTest, ::testing::Values(1, 3, 4, 5, 6, 7, 8, 9),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
