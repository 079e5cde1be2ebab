// The helping hand in level 8, the zebra crossing: once the bus waits at the stop line each
// child's turn reminds at 8 s and shows the hand tapping that child at 16 s, a tap silences it, a
// tap the crossing ignores (a child out of turn, the street) gets the soft sound and the hand at
// once, and nothing happens during the opening, while the child whose turn it is still walks,
// after the boy has crossed or after the back key.
#include <gtest/gtest.h>

#include <string>

#include "Classes/levels/Phase8.h"
#include "Classes/levels/Phase8_Hints.h"
#include "HelperTest.h"
#include "LevelTest.h"
#include "engine/content/SkeletonNode.h"

using namespace engine;
using namespace helper_test;
using Level = Phase8;

namespace {

constexpr double kOpening = 22.06;  // the bus has stopped and the level takes touches
constexpr float kChildSlack = 12;   // the children sway and look around as they wait

// The children in the order they cross, with their steps.
struct Turn {
    Level::Child child;
    int step;
};
constexpr Turn kTurns[] = {
    {Level::kSecondGirl, phase8_hints::kSecondGirlCrosses},
    {Level::kFirstGirl, phase8_hints::kFirstGirlCrosses},
    {Level::kFirstBoy, phase8_hints::kFirstBoyCrosses},
};

const HintStep& stepOf(int step) { return rowOf(phase8_hints::kHints, step); }

class Level8HelperTest : public HelperLevelTest<Level> {
protected:
    Vec2 centreOf(Level::Child c) { return d().canvasCentreOf(*level->childNode(c)); }
    void tapChild(Level::Child c) {
        const Vec2 p = centreOf(c);
        d().tap(p.x, p.y);
    }
    // A canvas point on the empty street, well left of the children and below the panel.
    Vec2 street() {
        const Size win = game.runtime().director().getWinSize();
        return d().windowToCanvas({win.width * 0.1f, win.height * 0.5f});
    }
};

TEST_F(Level8HelperTest, TheTableNamesEachChildInTurnWithTheLinesTheCrossingSays) {
    ASSERT_EQ(std::size(phase8_hints::kHints), std::size(kTurns));
    d().wait(kOpening + 0.1);
    bool greenSaid = false;
    for (auto& e : levelTrace().events("effect"))
        if (e.value("op", std::string()) == "play" && e.value("file", std::string()) == stepOf(1).instruction)
            greenSaid = true;
    EXPECT_TRUE(greenSaid) << "the crossing never says " << stepOf(1).instruction;
    for (const Turn& t : kTurns) {
        const HintStep& s = stepOf(t.step);
        EXPECT_EQ(s.gesture, HintGesture::Tap);
        EXPECT_EQ(s.wrongTouch, WrongTouch::Ignored);
        EXPECT_STREQ(s.instruction, stepOf(1).instruction);
        EXPECT_EQ(level->hintedNode(s.touch), level->childNode(t.child));
        EXPECT_EQ(Level::child(t.child).tappableAtTurn + 1, t.step);
    }
    EXPECT_EQ(level->hintedNode({phase8_hints::kChild, Level::kChildren}), nullptr);
}

TEST_F(Level8HelperTest, EachTurnRemindsAtEightSecondsShowsTheHandAtSixteenAndGivesWayToTheTap) {
    // The opening is a forced wait, longer than the hand's 16 s: nothing from the helper.
    d().wait(kOpening - 0.2);
    EXPECT_EQ(helper->step(), 0);
    EXPECT_TRUE(hints(d(), firstEvent).empty());
    for (const Turn& t : kTurns) {
        SCOPED_TRACE("child " + std::to_string(t.child));
        idleAtStep(d(), game.runtime(), *helper, stepOf(t.step), centreOf(t.child), {}, kChildSlack);
        ASSERT_FALSE(HasFatalFailure());
        tapChild(t.child);
        EXPECT_FALSE(helper->isHandShowing()) << "the hand stays after the tap";
        EXPECT_GT(level->childNode(t.child)->getNumberOfRunningActions(), 0u) << "the child did not set off";
        // While the child whose turn it still is walks, nothing waits.
        d().wait(1);
        EXPECT_EQ(helper->step(), 0);
    }
    // The boy crosses and the bus drives off to the map: nothing from the helper on the way.
    const size_t mark = d().events().size();
    d().wait(30);
    EXPECT_EQ(runningClass(), "Level_Screen");
    EXPECT_TRUE(hints(d(), mark).empty());
}

TEST_F(Level8HelperTest, ATapTheCrossingIgnoresGetsTheSoftSoundAndTheHandAtOnce) {
    d().wait(kOpening + 0.5);
    ASSERT_TRUE(waitForStep(d(), *helper, phase8_hints::kSecondGirlCrosses));
    // The street, then the first girl (out of turn), away from the second girl's box.
    for (bool onGirl : {false, true}) {
        SCOPED_TRACE(onGirl ? "a child out of turn" : "the street");
        d().wait(0.5);
        const size_t mark = d().events().size();
        Vec2 at = street();
        if (onGirl) {
            const Rect girl = level->childNode(Level::kFirstGirl)->getWorldBoundingBox();
            const Rect other = level->childNode(Level::kSecondGirl)->getWorldBoundingBox();
            const Rect boy = level->childNode(Level::kFirstBoy)->getWorldBoundingBox();
            bool found = false;
            for (int j = 1; j < 20 && !found; ++j)
                for (int i = 1; i < 20 && !found; ++i) {
                    const Vec2 w{girl.minX() + girl.size.width * float(i) / 20,
                                 girl.minY() + girl.size.height * float(j) / 20};
                    if (!other.containsPoint(w) && !boy.containsPoint(w)) at = d().windowToCanvas(w), found = true;
                }
            ASSERT_TRUE(found) << "the first girl lies wholly behind the others";
        }
        d().tap(at.x, at.y);
        auto wrong = hints(d(), mark, "wrong");
        ASSERT_EQ(wrong.size(), 1u);
        EXPECT_EQ(wrong[0]["step"], phase8_hints::kSecondGirlCrosses);
        auto hands = hints(d(), mark, "hand");
        ASSERT_EQ(hands.size(), 1u);
        EXPECT_NEAR(pointOf(hands[0]["at"]).x, centreOf(Level::kSecondGirl).x, kChildSlack);
        EXPECT_TRUE(soundingAside(game.runtime(), HelpingHand::kSoftSound));
        EXPECT_TRUE(TraceSince(d(), mark).effectsPlayed().empty()) << "the tap played an effect of the level's";
        EXPECT_EQ(level->currentTurn(), 0);
    }
    // The right child is no wrong touch.
    const size_t mark = d().events().size();
    tapChild(Level::kSecondGirl);
    EXPECT_TRUE(hints(d(), mark, "wrong").empty());
    EXPECT_GT(level->childNode(Level::kSecondGirl)->getNumberOfRunningActions(), 0u);
}

TEST_F(Level8HelperTest, NothingHappensAfterTheBackKey) {
    d().wait(kOpening + 0.5);
    ASSERT_TRUE(waitForStep(d(), *helper, phase8_hints::kSecondGirlCrosses));
    expectNoHintAfterTheBackKey(d());
    EXPECT_EQ(runningClass(), "Level_Screen");
}

TEST(Level8HelperOff, NoHelperIsAttachedAndAWholeIdleMinuteLeavesNoHint) {
    expectNoHelperWhenOff<Level>("level8-helper-off", {100, 400});
}

}  // namespace
