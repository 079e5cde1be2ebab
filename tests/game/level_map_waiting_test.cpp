// The level map where a level's files are still on their way (the web edition fetches them after
// the title): the tapped stop hurries them, the map waits at the two seconds with a wheel turning
// on the stop, and the level opens as soon as they are in. A fake network stands in for the
// browser's page; with every file there the map opens at two seconds and builds no wheel.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Classes/screens/Level_Screen.h"
#include "Classes/shell/GameState.h"
#include "../platform/FakeNetwork.h"
#include "GameHarness.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/AssetGroups.h"

using namespace engine;

namespace {

class LevelMapWaitingTest : public ::testing::Test {
protected:
    GameHarness game{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    FakeNetwork network;
    ReplacedAssetGroups replaced{network};
    Level_Screen* map = nullptr;

    void SetUp() override {
        game.launch();
        lastPos = 1;
        map = game.show<Level_Screen>();
        ASSERT_NE(map, nullptr);
    }
    Driver& driver() { return game.driver(); }
    std::string runningClass() { return game.runtime().director().getRunningScene()->getClassName(); }

    double tapStop(int n) { return tapStopOnTheMap(driver(), n); }
    std::vector<std::string> scenesSince(size_t mark) {
        std::vector<std::string> out;
        for (auto& e : game.trace(mark).events("scene")) out.push_back(e["class"]);
        return out;
    }
    void waitUntil(double t) { driver().wait(t - driver().now()); }
};

TEST_F(LevelMapWaitingTest, AStopWhoseFilesAreInOpensAtTwoSecondsWithNoWheel) {
    struct Case {
        int stop;
        const char* level;
    } cases[] = {{1, "Tirimo_Phase_1"}, {4, "Phase_4Bus"}, {9, "Phase9"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        SetUp();
        network.in = {"level" + std::to_string(c.stop)};
        size_t mark = driver().events().size();
        double tapped = tapStop(c.stop);
        waitUntil(tapped + 2.05);
        EXPECT_EQ(scenesSince(mark), std::vector<std::string>{c.level});
        EXPECT_EQ(map->getLoadingWheel(), nullptr);
        EXPECT_FALSE(game.logged("waits for its level's files"));
    }
}

TEST_F(LevelMapWaitingTest, AStopWhoseFilesAreOnTheirWayHurriesThemWaitsWithAWheelAndOpensWhenTheyAreIn) {
    network.in = {"level1", "level4"};
    size_t mark = driver().events().size();
    double tapped = tapStop(3);
    EXPECT_EQ(network.hurried, std::vector<std::string>{"level3"});

    waitUntil(tapped + 6);
    EXPECT_EQ(runningClass(), "Level_Screen");
    EXPECT_TRUE(scenesSince(mark).empty());
    EXPECT_TRUE(game.logged("stop 3 waits for its level's files"));
    Sprite* wheel = map->getLoadingWheel();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->getFileName(), "Tyre.png");
    EXPECT_TRUE(wheel->isVisibleInTree());
    Node* stop = driver().findByTag(Level_Screen::kStopTagBase + 3);
    EXPECT_EQ(wheel->getPosition(), stop->getPosition());
    float angle = wheel->getRotation();
    driver().wait(0.25);
    EXPECT_NE(wheel->getRotation(), angle) << "the wheel does not turn";

    network.in.insert("level3");
    double in = driver().now();
    driver().wait(0.15);
    auto scenes = game.trace(mark).events("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["class"], "View3");
    EXPECT_EQ(scenes[0]["transition"], "fade");
    EXPECT_LE(scenes[0]["t"].get<double>() - in, 0.1 + 1.0 / 60 + 1e-3);
    EXPECT_FALSE(wheel->isVisible());
}

TEST_F(LevelMapWaitingTest, BackWhileWaitingGoesToTheTitleAndTheLevelDoesNotOpenWhenItsFilesComeLater) {
    double tapped = tapStop(5);
    waitUntil(tapped + 3);
    ASSERT_NE(map->getLoadingWheel(), nullptr);
    size_t mark = driver().events().size();
    driver().back();
    driver().wait(1.5);
    network.in.insert("level5");
    driver().wait(2);
    EXPECT_EQ(scenesSince(mark), std::vector<std::string>{"Zud_Main_Screen"});
    EXPECT_EQ(runningClass(), "Zud_Main_Screen");
}

}  // namespace
