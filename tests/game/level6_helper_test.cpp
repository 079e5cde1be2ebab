// The helping hand in level 6, the journey, so far at the seat belts: while belts are open the
// hand taps the first passenger still open (A to D), a tap there fastens the belt, a touch that
// misses every open passenger gets the soft sound and the hand at once, and once the last belt is
// fastened (the conductor walks forward) the helper says nothing; nothing after the back key.
#include <gtest/gtest.h>

#include <string>

#include "Classes/levels/Phase_6.h"
#include "Classes/levels/Phase_6_Hints.h"
#include "HelperTest.h"
#include "LevelTest.h"
#include "engine/content/SkeletonNode.h"

using namespace engine;
using namespace helper_test;
using Level = Phase_6;
namespace hints6 = phase_6_hints;

namespace {

const HintStep& stepOf(int step) { return rowOf(hints6::kHints, step); }

class Level6HelperTest : public HelperLevelTest<Level> {
protected:
    Vec2 centreOf(const Node* n) { return d().canvasCentreOf(*n); }
    void tapAt(Vec2 at) { d().tap(at.x, at.y); }
};

TEST_F(Level6HelperTest, EachOpenBeltWaitsForItsPassengerAndThenTheHelperIsQuiet) {
    for (int k = 0; k < Level::kPassengers; ++k) {
        EXPECT_STREQ(stepOf(k + 1).instruction, "tap on the passenegers to fasten the sit belt.mp3");
        idleAtStep(d(), game.runtime(), *helper, stepOf(k + 1), centreOf(level->passenger(k)), {}, 12);
        ASSERT_FALSE(HasFatalFailure());
        tapAt(centreOf(level->passenger(k)));
        EXPECT_FALSE(helper->isHandShowing());
        EXPECT_EQ(level->beltsDone(), k + 1) << "a tap where the hand tapped fastened nothing";
    }
    // The conductor walks forward: no step of the helper's.
    EXPECT_FALSE(level->beltPhase());
    const size_t mark = d().events().size();
    d().wait(20);
    EXPECT_EQ(helper->step(), 0);
    EXPECT_TRUE(hints(d(), mark).empty());
}

TEST_F(Level6HelperTest, ATouchMissingEveryPassengerGetsTheSoftSoundAndTheHandAtOnce) {
    d().wait(1);
    const size_t mark = d().events().size();
    tapAt({512, 740});  // the roof of the bus
    auto wrong = hints(d(), mark, "wrong");
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0]["step"], 1);
    EXPECT_EQ(hints(d(), mark, "hand").size(), 1u);
    EXPECT_TRUE(soundingAside(game.runtime(), HelpingHand::kSoftSound));
    EXPECT_EQ(level->beltsDone(), 0);
}

TEST_F(Level6HelperTest, NothingHappensAfterTheBackKey) {
    ASSERT_TRUE(waitForStep(d(), *helper, 1));
    d().wait(7.5);
    const size_t mark = d().events().size();
    d().back();
    d().wait(30);
    EXPECT_NE(runningClass(), "Phase_6");
    EXPECT_TRUE(hints(d(), mark).empty());
}

TEST(Level6HelperOff, NoHelperIsAttached) {
    GameHarness game("level6-helper-off");
    size_t first = 0;
    Level* level = game.open<Level>({1280, 800}, &first);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(helperOf(level), nullptr);
    game.driver().wait(60);
    EXPECT_TRUE(game.trace(first).events("hint").empty());
}

}  // namespace
