// The helping hand in level 4, the pick-up drive: the bus standing at the start waits for a tap on
// the wheel's rim, each stop for its passenger; each step reminds at 8 s and shows the hand at
// 16 s, a touch silences it, a touch the drive ignores gets the soft sound and the hand at once
// (the lever answers its own), and nothing happens while the bus drives or after the back key.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Classes/levels/Phase_4Bus.h"
#include "Classes/levels/Phase_4Bus_Hints.h"
#include "Classes/shell/GameState.h"
#include "HelperTest.h"
#include "LevelTest.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Sprite.h"

using namespace engine;
using namespace helper_test;
using Level = Phase_4Bus;

namespace {

constexpr Vec2 kWheelRim{522, 320};  // canvas: on the rim above the horn, where a tap starts the bus
constexpr Vec2 kHornHub{522, 218};
constexpr Vec2 kLeverGrip{862, 440};
constexpr Vec2 kSteerFrom{600, 320};
constexpr Vec2 kOpenRoad{150, 650};  // the road above the cab: answers nothing

const HintStep& stepOf(int step) { return rowOf(phase_4bus_hints::kHints, step); }

class Level4HelperTest : public LevelTestBase {
protected:
    void SetUp() override {
        game.grownUps.helper = true;
        game.launch({1280, 800});
        Character1_Done = 0;
        game.show<Level>(&firstEvent);
        ASSERT_NE(level(), nullptr);
        ASSERT_NE(helper(), nullptr);
    }
    Level* level() {
        Scene* s = game.runtime().director().getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<Level*>(s->getChildren().front());
    }
    HelpingHand* helper() { return level() ? helperOf(level()) : nullptr; }
    Vec2 centreOf(const Node* n) { return d().canvasCentreOf(*n); }
    void tapAt(Vec2 at) { d().tap(at.x, at.y); }
    // Starts the bus and holds the wheel at -30°, which avoids every obstacle.
    void startAndHoldLeft() {
        tapAt(kWheelRim);
        d().wait(0.3);
        d().down(kSteerFrom.x, kSteerFrom.y);
        for (int i = 1; i <= 10; ++i) d().move(kSteerFrom.x - 6 * float(i), kSteerFrom.y);
        d().up(kSteerFrom.x - 60, kSteerFrom.y);
        ASSERT_FLOAT_EQ(level()->wheel()->getRotation(), -30);
    }
    bool waitForPullIn(int passenger, double seconds = 40) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (level()->stopIndex() == passenger) return true;
            d().steps(1);
        }
        return level()->stopIndex() == passenger;
    }
};

TEST_F(Level4HelperTest, TheRemindersSayTheLevelsOwnPrompts) {
    EXPECT_STREQ(stepOf(phase_4bus_hints::kStartTheBus).instruction, "let's drive the bus.mp3");
    EXPECT_EQ(played("let's drive the bus.mp3"), 1) << "the start's prompt is the level's own";
    for (int n = 1; n <= Level::kPassengers; ++n)
        EXPECT_STREQ(stepOf(n).instruction, "tap on the passenger.mp3");
}

TEST_F(Level4HelperTest, TheStartWaitsForTheWheelAndEachStopForItsPassenger) {
    // The hand taps the rim, not the hub (the horn would take that tap).
    idleAtStep(d(), game.runtime(), *helper(), stepOf(phase_4bus_hints::kStartTheBus), kWheelRim, {}, 4);
    ASSERT_FALSE(HasFatalFailure());
    startAndHoldLeft();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(helper()->isHandShowing());
    EXPECT_FALSE(level()->wheelWaiting());
    for (int n = 1; n <= Level::kPassengers; ++n) {
        SCOPED_TRACE("passenger " + std::to_string(n));
        // The drive to the stop and the pull-in before boarding opens are forced waits.
        const size_t mark = d().events().size();
        ASSERT_TRUE(waitForPullIn(n));
        d().wait(1.9);
        EXPECT_EQ(helper()->step(), 0);
        EXPECT_TRUE(hints(d(), mark).empty()) << "a hint while the bus drove or pulled in";
        idleAtStep(d(), game.runtime(), *helper(), stepOf(n), centreOf(level()->largePicture(n)), {}, 12);
        ASSERT_FALSE(HasFatalFailure());
        tapAt(centreOf(level()->largePicture(n)));
        EXPECT_FALSE(helper()->isHandShowing());
        EXPECT_FLOAT_EQ(level()->largePicture(n)->getScaleX(), 0) << "the passenger did not board";
    }
    // The last passenger ends the level: nothing from the helper on the way to the map.
    const size_t mark = d().events().size();
    d().wait(8);
    EXPECT_NE(runningClass(), "Phase_4Bus");
    EXPECT_TRUE(hints(d(), mark).empty());
}

TEST_F(Level4HelperTest, ATouchTheDriveIgnoresGetsTheSoftSoundAndTheHandAtOnce) {
    d().wait(3);
    // Before the start, the road and the lever do nothing: the hand shows the wheel's rim.
    for (Vec2 wrongAt : {kOpenRoad, kLeverGrip}) {
        d().wait(1);
        size_t mark = d().events().size();
        tapAt(wrongAt);
        auto wrong = hints(d(), mark, "wrong");
        ASSERT_EQ(wrong.size(), 1u);
        EXPECT_EQ(wrong[0]["step"], phase_4bus_hints::kStartTheBus);
        auto hands = hints(d(), mark, "hand");
        ASSERT_EQ(hands.size(), 1u);
        EXPECT_NEAR(pointOf(hands[0]["at"]).x, kWheelRim.x, 4);
        EXPECT_NEAR(pointOf(hands[0]["at"]).y, kWheelRim.y, 4);
        EXPECT_TRUE(soundingAside(game.runtime(), HelpingHand::kSoftSound));
        EXPECT_TRUE(TraceSince(d(), mark).effectsPlayed().empty()) << "the helper's sound left an effect event";
        EXPECT_TRUE(level()->wheelWaiting());
    }
    // Anywhere on the wheel starts the bus: no wrong touch.
    d().wait(1);
    size_t mark = d().events().size();
    startAndHoldLeft();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(hints(d(), mark, "wrong").empty());

    // At the first stop the road does nothing: the hand shows the passenger. The lever answers.
    ASSERT_TRUE(waitForPullIn(1));
    ASSERT_TRUE(waitForStep(d(), *helper(), 1));
    mark = d().events().size();
    tapAt(kOpenRoad);
    EXPECT_EQ(hints(d(), mark, "wrong").size(), 1u);
    auto hands = hints(d(), mark, "hand");
    ASSERT_EQ(hands.size(), 1u);
    EXPECT_EQ(hands[0]["step"], 1);
    EXPECT_NEAR(pointOf(hands[0]["at"]).x, centreOf(level()->largePicture(1)).x, 12);
    d().wait(0.5);
    mark = d().events().size();
    tapAt(kLeverGrip);
    EXPECT_TRUE(hints(d(), mark, "wrong").empty());
    EXPECT_TRUE(level()->leverArmed());
    // The passenger is no wrong touch.
    mark = d().events().size();
    tapAt(centreOf(level()->largePicture(1)));
    EXPECT_TRUE(hints(d(), mark, "wrong").empty());
    EXPECT_EQ(level()->seatPicture(1)->getScaleX(), level()->seatPicture(1)->getScaleY());
    EXPECT_FLOAT_EQ(level()->largePicture(1)->getScaleX(), 0);
}

TEST_F(Level4HelperTest, TheHornIsNoWrongTouch) {
    // The horn is a menu of its own: it takes the tap before the helper could judge it.
    d().wait(3);
    const size_t mark = d().events().size();
    tapAt(kHornHub);
    EXPECT_EQ(played("bus horn.mp3"), 1);
    EXPECT_TRUE(hints(d(), mark, "wrong").empty());
}

TEST_F(Level4HelperTest, NothingHappensAfterTheBackKey) {
    ASSERT_TRUE(waitForStep(d(), *helper(), phase_4bus_hints::kStartTheBus));
    expectNoHintAfterTheBackKey(d());
    EXPECT_NE(runningClass(), "Phase_4Bus");
}

TEST(Level4HelperOff, NoHelperNoRimMarkAndAWholeIdleMinuteLeavesNoHint) {
    GameHarness game("level4-helper-off");
    Character1_Done = 0;
    size_t first = 0;
    Level* level = game.open<Level>({1280, 800}, &first);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(helperOf(level), nullptr);
    EXPECT_EQ(level->hintedNode({phase_4bus_hints::kWheel, 1}), level->wheel()) << "a rim mark without the helper";
    game.driver().wait(60);
    game.driver().tap(150, 650);
    game.driver().wait(20);
    EXPECT_TRUE(game.trace(first).events("hint").empty());
}

}  // namespace
