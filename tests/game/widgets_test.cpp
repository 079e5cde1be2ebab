// The shared pieces every screen is built from: the scene skeleton's delayed back key and the
// level's way back to the map, the strip menu's tap rule, and the speaking action.
#include <gtest/gtest.h>

#include "Classes/widgets/BeganMenu.h"
#include "Classes/shell/DesignSpace.h"
#include "Classes/widgets/GameLayer.h"
#include "Classes/widgets/SoundAction.h"
#include "GameHarness.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/graphics/MenuItem.h"

using namespace engine;

namespace {

// A small level with one strip of three items, plus counters for the tests to read. The items sit
// 150 apart in a menu at (200, 400), so their design x values are 200, 350 and 500.
struct TestLevel : LevelLayer {
    int touchesSeen = 0;
    int untouchedMember;  // no initialiser: the scene factory zero-fills it
    BeganMenu* strip = nullptr;
    std::vector<int> fired;
    bool init() override {
        if (!LevelLayer::init()) return false;
        setTouchEnabled(true);
        std::vector<std::unique_ptr<MenuItem>> items;
        for (int i = 0; i < 3; ++i) {
            // i is captured by value, so each item records its own index in fired; this stays
            // valid because the layer holds the menu that holds the items.
            auto item = MenuItem::create([this, i](MenuItem*) { fired.push_back(i); });
            item->setContentSize({100, 100});
            item->setPosition(float(i) * 150, 0);
            items.push_back(std::move(item));
        }
        auto menu = BeganMenu::createWithArray(std::move(items));
        menu->setPosition(200, 400);
        // The layer takes ownership here; strip only points at the menu so that tests can move it.
        strip = addChild(std::move(menu));
        finishInit();
        return true;
    }
    void touchesBegan(const TouchSet&) override { ++touchesSeen; }
};

class WidgetsTest : public ::testing::Test {
protected:
    GameHarness game{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    TestLevel* level = nullptr;
    void SetUp() override {
        game.launch();
        auto scene = createScene<TestLevel>("TestLevel");
        // Taken before the scene is handed over: the move changes only the owner, so level stays
        // valid for as long as that scene is kept.
        level = static_cast<TestLevel*>(scene->getChildren().front());
        game.runtime().director().replaceScene(std::move(scene));
        game.driver().steps(1);
    }
    std::string runningClass() { return game.runtime().director().getRunningScene()->getClassName(); }
};

TEST_F(WidgetsTest, TheSceneFactoryZeroFillsMembersAndLevelsHideThePromotion) {
    EXPECT_EQ(level->untouchedMember, 0);
    int hides = 0;
    for (auto& e : game.driver().events("bridge")) hides += e.value("op", std::string()) == "ZEPPromotion_HideMoreButton";
    EXPECT_EQ(hides, 1);
}

TEST_F(WidgetsTest, TheBackKeyDoesNothingInTheFirstSecondThenReturnsToTheMap) {
    game.driver().wait(0.9);
    game.driver().back();
    EXPECT_EQ(runningClass(), "TestLevel");
    game.driver().wait(0.2);
    // Gives the way back a sound to stop; the last effect event must then be the stopAll, with
    // nothing started after it.
    unsigned id = audio().playEffect("particle 2.mp3");
    (void)id;
    game.driver().back();
    EXPECT_EQ(runningClass(), "Level_Screen");
    auto scenes = game.driver().events("scene");
    EXPECT_EQ(scenes.back()["transition"], "fade");
    EXPECT_DOUBLE_EQ(scenes.back()["duration"].get<double>(), 1.0);
    auto effects = game.driver().events("effect");
    EXPECT_EQ(effects.back()["op"], "stopAll");
    // Read straight after the back key: level belongs to the outgoing scene, and a longer wait
    // could end the fade and free it.
    EXPECT_FALSE(level->isTouchEnabled());
}

// Presses on item 0 (design x 200) of the strip, moves by `dx` and releases there.
struct TapCase {
    float dx;
    bool fires;
};

TEST_F(WidgetsTest, AStripItemFiresOnlyAfterATravelOfUnderTenPoints) {
    const TapCase cases[] = {{0, true}, {9, true}, {10, false}, {-9, true}, {-10, false}, {40, false}};
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.dx);
        level->fired.clear();
        game.driver().down(200, 400);
        // dx is divided by POSX() so that the travel is dx after scaling. With dx 0 no move is
        // sent at all: a plain press and release.
        if (c.dx != 0) game.driver().move(200 + c.dx / POSX(), 400);
        game.driver().up(200 + c.dx / POSX(), 400);
        EXPECT_EQ(level->fired.size(), c.fires ? 1u : 0u);
    }
}

TEST_F(WidgetsTest, TheStripDoesNotSwallowAndIgnoresPressesOutsideItsBand) {
    game.driver().tap(200, 400);
    EXPECT_EQ(level->fired, std::vector<int>{0});
    EXPECT_EQ(level->touchesSeen, 1);  // the layer under the strip saw the same touch

    level->fired.clear();
    level->strip->setPosition(200, 150);  // items now straddle the band's lower edge
    game.driver().tap(200, 140);
    EXPECT_TRUE(level->fired.empty());
    level->strip->setPosition(200, 730);
    // The height of the press decides, not the place of the item: with the strip at 730 in both
    // cases, 730 is refused and 710 fires.
    game.driver().tap(200, 730);
    EXPECT_TRUE(level->fired.empty());
    game.driver().tap(200, 710);
    EXPECT_EQ(level->fired, std::vector<int>{0});
}

TEST_F(WidgetsTest, MovingOntoAnotherItemSelectsIt) {
    game.driver().down(200, 400);
    game.driver().move(350, 400);  // onto item 1
    // Repeating the move shows that travel counts from the press: measured from the last move it
    // would be 0, and item 1 would fire.
    game.driver().move(350, 400);
    game.driver().up(350, 400);
    EXPECT_TRUE(level->fired.empty());  // 150 points of travel
    game.driver().down(350, 400);
    game.driver().up(350, 400);
    EXPECT_EQ(level->fired, std::vector<int>{1});
}

TEST_F(WidgetsTest, ASoundActionHoldsASequenceForItsDurationAndStopsItsSoundWhenStopped) {
    int called = 0;
    uint64_t calledAt = 0;
    uint64_t start = game.runtime().director().getStepCount();
    level->runAction(Sequence::create(SoundAction::create("particle 2.mp3", 2.0f), CallFunc::create([&] {
        ++called;
        calledAt = game.runtime().director().getStepCount();
    })));
    game.driver().steps(1);
    auto plays = game.driver().events("effect");
    ASSERT_EQ(plays.back()["op"], "play");
    EXPECT_EQ(plays.back()["file"], "particle 2.mp3");
    EXPECT_EQ(plays.back()["loop"], false);
    game.driver().wait(2.0);
    EXPECT_EQ(called, 1);
    // At 60 steps a second this is 1 + 2 * 60 = 121.
    EXPECT_EQ(calledAt - start, 121u);  // started in the next step, then 2 s

    // Stopped half-way: its sound stops, the call-back never runs.
    called = 0;
    level->runAction(Sequence::create(SoundAction::create("particle 2.mp3", 2.0f), CallFunc::create([&] { ++called; })));
    game.driver().wait(1.0);
    // The last effect event is still this action's play, so it carries the id that the stop must
    // name.
    unsigned id = game.driver().events("effect").back()["id"];
    level->stopAllActions();
    auto last = game.driver().events("effect").back();
    EXPECT_EQ(last["op"], "stop");
    EXPECT_EQ(last["id"], id);
    // Waits past the action's full 2 s, so a call-back that survived the stop would have had time
    // to run.
    game.driver().wait(2.0);
    EXPECT_EQ(called, 0);

    auto a = SoundAction::create("bus horn.mp3", 1.5f);
    auto copy = a->clone();
    auto back = a->reverse();
    // copy and back own the two new actions while the loop only borrows them. None of the three is
    // run, so this compares stored values and plays no sound.
    for (auto* c : {static_cast<SoundAction*>(copy.get()), static_cast<SoundAction*>(back.get())}) {
        EXPECT_EQ(c->getFileName(), "bus horn.mp3");
        EXPECT_DOUBLE_EQ(c->getDuration(), 1.5);
    }
}

}  // namespace
