// The helping hand in level 9, the bus race: once the count-down has gone, the pedal let up
// reminds at 8 s and shows the hand pressing it at 16 s, a press silences it, a touch the race
// ignores gets the soft sound and the hand at once (the gear handle answers its own), and
// nothing happens during the count-down, while the pedal is held, once the race is decided or
// after the back key.
#include <gtest/gtest.h>

#include <string>

#include "Classes/levels/Phase9.h"
#include "Classes/levels/Phase9_Hints.h"
#include "HelperTest.h"
#include "LevelTest.h"
#include "engine/content/SkeletonNode.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/Sprite.h"

using namespace engine;
using namespace helper_test;
using Level = Phase9;

namespace {

constexpr double kCountDownEnds = 8.55;  // the layer takes touches
constexpr Vec2 kPedalAt{118, 164};

const HintStep& holdThePedal() { return phase9_hints::kHints[0]; }

class Level9HelperTest : public HelperLevelTest<Level> {
protected:
    Vec2 pedal() { return d().canvasCentreOf(*level->pedal()); }
    // An empty stretch of road, above the controls and below the bars.
    Vec2 road() {
        const Size win = game.runtime().director().getWinSize();
        return d().windowToCanvas({win.width * 0.5f, win.height * 0.6f});
    }
};

TEST_F(Level9HelperTest, TheTableHoldsThePedalWithTheLineTheRaceSays) {
    ASSERT_EQ(std::size(phase9_hints::kHints), 2u) << "the pedal and, after a lost race, the replay button";
    const HintStep& s = holdThePedal();
    EXPECT_EQ(s.step, phase9_hints::kHoldThePedal);
    EXPECT_EQ(s.gesture, HintGesture::Hold);
    EXPECT_EQ(s.wrongTouch, WrongTouch::Ignored);
    EXPECT_EQ(level->hintedNode(s.touch), level->pedal());
    d().wait(kCountDownEnds + 2.5);
    EXPECT_EQ(levelTrace().played(s.instruction), 1) << "the race never says " << s.instruction;
}

TEST_F(Level9HelperTest, ThePedalRemindsAtEightSecondsShowsTheHandAtSixteenAndGivesWayToThePress) {
    // The prompts and the count-down are a forced wait.
    d().wait(kCountDownEnds - 0.1);
    EXPECT_EQ(helper->step(), 0);
    EXPECT_TRUE(hints(d(), firstEvent).empty());
    idleAtStep(d(), game.runtime(), *helper, holdThePedal(), pedal(), {}, 3);
    ASSERT_FALSE(HasFatalFailure());
    d().down(kPedalAt.x, kPedalAt.y);
    EXPECT_FALSE(helper->isHandShowing()) << "the hand stays after the press";
    EXPECT_TRUE(level->pedalHeld());
    // Driving with the pedal held is no waiting step.
    size_t mark = d().events().size();
    d().wait(3);
    EXPECT_EQ(helper->step(), 0);
    EXPECT_TRUE(hints(d(), mark).empty());
    // Let up, the pedal waits again, and its count starts from the lift. (The rival wins some
    // 38 s into the race, so the whole idle again would be a lost race.)
    d().up(kPedalAt.x, kPedalAt.y);
    EXPECT_FALSE(level->pedalHeld());
    d().steps(1);
    EXPECT_EQ(helper->step(), phase9_hints::kHoldThePedal);
    mark = d().events().size();
    d().wait(kReminderAt + 0.1);
    auto reminders = hints(d(), mark, "remind");
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0]["file"], holdThePedal().instruction);
}

TEST_F(Level9HelperTest, AWonRaceWaitsForNothing) {
    // The pedal held from the start, however long, and the race won: nothing from the helper.
    d().wait(kCountDownEnds);
    d().down(kPedalAt.x, kPedalAt.y);
    // Stepped until the bus is past the line: a won race soon leaves for the map, and the level
    // must not be read after its scene has gone.
    bool won = false;
    for (int step = 0; step < 30 * 60 && !won; ++step) {
        d().steps(1);
        won = Level::roadX(level->playerBus()) > Level::kFinishX;
    }
    ASSERT_TRUE(won);
    d().steps(1);
    EXPECT_FALSE(level->isTouchEnabled());
    d().up(kPedalAt.x, kPedalAt.y);
    d().wait(20);
    EXPECT_TRUE(hints(d(), firstEvent).empty());
}

TEST_F(Level9HelperTest, ATouchTheRaceIgnoresGetsTheSoftSoundAndTheHandAtOnce) {
    d().wait(kCountDownEnds);
    ASSERT_TRUE(waitForStep(d(), *helper, phase9_hints::kHoldThePedal));
    d().wait(3);
    size_t mark = d().events().size();
    const Vec2 at = road();
    d().tap(at.x, at.y);
    auto wrong = hints(d(), mark, "wrong");
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0]["step"], phase9_hints::kHoldThePedal);
    auto hands = hints(d(), mark, "hand");
    ASSERT_EQ(hands.size(), 1u);
    EXPECT_NEAR(pointOf(hands[0]["at"]).x, pedal().x, 3);
    EXPECT_NEAR(pointOf(hands[0]["at"]).y, pedal().y, 3);
    EXPECT_TRUE(soundingAside(game.runtime(), HelpingHand::kSoftSound));
    EXPECT_TRUE(TraceSince(d(), mark).effectsPlayed().empty()) << "the helper's sound left an effect event";

    // The gear handle answers a touch of its own.
    d().wait(1.5);
    mark = d().events().size();
    const Vec2 handle = d().canvasCentreOf(*level->gearHandle());
    d().tap(handle.x, handle.y);
    EXPECT_TRUE(hints(d(), mark, "wrong").empty());
    // And the pedal is no wrong touch.
    mark = d().events().size();
    d().down(kPedalAt.x, kPedalAt.y);
    EXPECT_TRUE(hints(d(), mark, "wrong").empty());
    EXPECT_TRUE(level->pedalHeld());
    d().up(kPedalAt.x, kPedalAt.y);
}

TEST_F(Level9HelperTest, ALostRaceWaitsForTheReplayButtonShownByTheHandAlone) {
    // Nobody presses the pedal: the hand shows, then the rival wins.
    d().wait(kCountDownEnds);
    auto rivalFinished = [&] { return Level::roadX(level->rivalBus()) > Level::kFinishX; };
    for (int i = 0; i < 600 && !rivalFinished(); ++i) d().wait(0.1);
    ASSERT_TRUE(rivalFinished()) << "the rival never finished";
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_FALSE(hints(d(), firstEvent, "hand").empty());
    // The second before the pop-up opens waits for nothing.
    d().wait(0.1);
    EXPECT_EQ(helper->step(), 0);
    d().wait(0.8);
    EXPECT_EQ(helper->step(), 0);
    // The pop-up: its menus take the touches, the helper counts all the same.
    const HintStep& tryAgain = rowOf(phase9_hints::kHints, phase9_hints::kTryAgain);
    EXPECT_EQ(tryAgain.instruction, nullptr) << "\"you lost\" is no instruction to say again";
    // (Read where the button stands when the hand shows: the pop-up was parked far away until now.)
    idleAtStep(d(), game.runtime(), *helper, tryAgain, [&] { return d().canvasCentreOf(*level->replayButton()); }, {},
               3);
    ASSERT_FALSE(HasFatalFailure());
    const size_t mark = d().events().size();
    const Vec2 replay = d().canvasCentreOf(*level->replayButton());
    d().tap(replay.x, replay.y);
    auto scenes = TraceSince(d(), mark).events("scene");
    ASSERT_EQ(scenes.size(), 1u) << "the tap where the hand tapped started no new race";
    EXPECT_EQ(scenes[0]["class"], "Phase9");
    EXPECT_TRUE(TraceSince(d(), mark).events("hint").empty());
}

TEST_F(Level9HelperTest, NothingHappensAfterTheBackKey) {
    d().wait(kCountDownEnds);
    ASSERT_TRUE(waitForStep(d(), *helper, phase9_hints::kHoldThePedal));
    expectNoHintAfterTheBackKey(d());
    EXPECT_NE(runningClass(), "Phase9");
}

TEST(Level9HelperOff, NoHelperIsAttachedAndAWholeIdleMinuteLeavesNoHint) {
    expectNoHelperWhenOff<Level>("level9-helper-off", {640, 500}, 20, 40);
}

}  // namespace
