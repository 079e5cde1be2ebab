// The helping hand in level 7, the dress-up: while the open category has nothing chosen the hand
// taps an item of its strip, then the icon of the next bare category, and once all five are
// chosen the done button; a touch on the driver or the background gets the soft sound and the
// hand at once (the icons and the strip answer their own); nothing after the done button or the
// back key.
#include <gtest/gtest.h>

#include <string>

#include "Classes/levels/Phase_7.h"
#include "Classes/levels/Phase_7_Hints.h"
#include "HelperTest.h"
#include "LevelTest.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/Sprite.h"

using namespace engine;
using namespace helper_test;
using Level = Phase_7;
namespace hints7 = phase_7_hints;

namespace {

const HintStep& stepOf(int step) { return rowOf(hints7::kHints, step); }

class Level7HelperTest : public HelperLevelTest<Level> {
protected:
    Vec2 centreOf(const Node* n) { return d().canvasCentreOf(*n); }
    void tapAt(Vec2 at) { d().tap(at.x, at.y); }
    const Node* pointedItem(int c) { return level->hintedNode({hints7::kItem, c}); }
};

// Each row speaks what its category's icon speaks; the done button speaks nothing of its own.
TEST_F(Level7HelperTest, EveryRowSpeaksTheLevelsOwnPrompt) {
    for (int c = 1; c <= Level::kCategories; ++c) {
        EXPECT_STREQ(stepOf(c).instruction, Level::category(c).prompt);
        EXPECT_STREQ(stepOf(hints7::kIconStep + c).instruction, Level::category(c).prompt);
    }
    EXPECT_EQ(stepOf(hints7::kDoneStep).instruction, nullptr);
}

TEST_F(Level7HelperTest, TheHandTapsAnItemThenTheNextIconAndAtLastTheDoneButton) {
    d().wait(1.1);  // the panel slides down
    for (int c = 1; c <= Level::kCategories; ++c) {
        SCOPED_TRACE("category " + std::to_string(c));
        if (c != Level::kShirt) {
            // The open category is dressed: the hand taps the next bare one's icon.
            idleAtStep(d(), game.runtime(), *helper, stepOf(hints7::kIconStep + c), centreOf(level->icon(c)));
            ASSERT_FALSE(HasFatalFailure());
        }
        tapAt(centreOf(level->icon(c)));
        EXPECT_FALSE(helper->isHandShowing());
        EXPECT_EQ(helper->step(), c);
        // The strip slides in and the prompt ends; a tap on the open icon, which ignores it,
        // starts the count again where the strip is at rest.
        d().wait(3.1);
        tapAt(centreOf(level->icon(c)));
        // The hand taps an item the strip shows, and a tap there dresses the driver.
        idleAtStep(d(), game.runtime(), *helper, stepOf(c), centreOf(pointedItem(c)));
        ASSERT_FALSE(HasFatalFailure());
        tapAt(centreOf(pointedItem(c)));
        EXPECT_FALSE(helper->isHandShowing());
        EXPECT_TRUE(level->isChosen(c)) << "a tap where the hand tapped chose nothing";
    }
    idleAtStep(d(), game.runtime(), *helper, stepOf(hints7::kDoneStep), centreOf(level->doneButton()));
    ASSERT_FALSE(HasFatalFailure());
    tapAt(centreOf(level->doneButton()));
    EXPECT_FALSE(level->isLevelActive());
    // The completion runs to the map: nothing from the helper on the way.
    const size_t mark = d().events().size();
    EXPECT_EQ(helper->step(), 0);
    d().wait(6);
    EXPECT_TRUE(hints(d(), mark).empty());
}

TEST_F(Level7HelperTest, ATouchOnTheDriverGetsTheSoftSoundAndTheHandAtOnce) {
    d().wait(1.1);
    ASSERT_TRUE(waitForStep(d(), *helper, Level::kShirt));
    size_t mark = d().events().size();
    const Vec2 driver = centreOf(level->leftEyeball());
    tapAt(driver);
    auto wrong = hints(d(), mark, "wrong");
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0]["step"], Level::kShirt);
    auto hands = hints(d(), mark, "hand");
    ASSERT_EQ(hands.size(), 1u);
    EXPECT_NEAR(pointOf(hands[0]["at"]).x, centreOf(pointedItem(Level::kShirt)).x, 3);
    EXPECT_NEAR(pointOf(hands[0]["at"]).y, centreOf(pointedItem(Level::kShirt)).y, 3);
    EXPECT_TRUE(soundingAside(game.runtime(), HelpingHand::kSoftSound));
    EXPECT_TRUE(TraceSince(d(), mark).effectsPlayed().empty()) << "the helper's sound left an effect event";

    // Another category's icon answers its own tap: no wrong touch.
    d().wait(1.5);
    mark = d().events().size();
    tapAt(centreOf(level->icon(Level::kCap)));
    EXPECT_TRUE(hints(d(), mark, "wrong").empty());
    EXPECT_EQ(helper->step(), Level::kCap) << "the cap's strip is open and bare";
}

TEST_F(Level7HelperTest, NothingHappensAfterTheBackKey) {
    ASSERT_TRUE(waitForStep(d(), *helper, Level::kShirt));
    expectNoHintAfterTheBackKey(d());
    EXPECT_NE(runningClass(), "Phase_7");
}

TEST(Level7HelperOff, NoHelperIsAttachedAndAWholeIdleMinuteLeavesNoHint) {
    expectNoHelperWhenOff<Level>("level7-helper-off", {700, 400});
}

}  // namespace
