// The helping hand in level 3, the drop-off ride: the bus standing between stops waits for the
// pedal, and each stop for its passenger; each step reminds at 8 s and shows the hand at 16 s, a
// touch silences it, a tap the ride ignores gets the soft sound and the hand at once (the trees
// and the sun answer their own), and nothing happens while the bus drives or drives off.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "Classes/levels/View3.h"
#include "Classes/levels/View3_Hints.h"
#include "HelperTest.h"
#include "LevelTest.h"
#include "engine/content/SkeletonNode.h"
#include "engine/core/Layer.h"

using namespace engine;
using namespace helper_test;
using Level = View3;

namespace {

constexpr Vec2 kPedal{948, 185};

const HintStep& stepOf(int step) { return rowOf(view3_hints::kHints, step); }

class Level3HelperTest : public LevelTestBase {
protected:
    Level* level = nullptr;
    HelpingHand* helper = nullptr;

    void SetUp() override { game.grownUps.helper = true; }
    // A fresh launch into a ride whose passengers go to `wanted` (each build draws its own).
    void openWithDestinations(std::set<int> wanted) {
        game.launch({1280, 800});
        for (int tries = 0; tries < 5000 && !level; ++tries) {
            auto scene = Level::scene();
            auto* candidate = static_cast<Level*>(scene->getChildren().front());
            std::set<int> got;
            for (int p = 1; p <= Level::kPassengers; ++p) got.insert(candidate->destinationOf(p));
            if (got != wanted) continue;
            level = candidate;
            firstEvent = d().events().size();
            game.runtime().director().replaceScene(std::move(scene));
            d().steps(1);
        }
        ASSERT_NE(level, nullptr) << "no draw of destinations matched";
        helper = helperOf(level);
        ASSERT_NE(helper, nullptr);
    }
    int passengerFor(int k) {
        for (int p = 1; p <= Level::kPassengers; ++p)
            if (level->destinationOf(p) == k) return p;
        return 0;
    }
    Vec2 centreOf(const Node* n) { return d().canvasCentreOf(*n); }
    void tapAt(Vec2 at) { d().tap(at.x, at.y); }
    // Holds the pedal until the bus stops by itself at the next stop, and lets go.
    void driveToNextStop() {
        d().down(kPedal.x, kPedal.y);
        for (int i = 0; i < 700 && !level->isWaitingAtStop(); ++i) d().wait(0.1);
        ASSERT_TRUE(level->isWaitingAtStop());
        d().up(kPedal.x, kPedal.y);
    }
    // A point on a tree, high above the bus.
    Vec2 treeTop(const Node* tree) {
        const Rect b = tree->getWorldBoundingBox();
        return d().windowToCanvas({b.midX(), b.maxY() - 20});
    }
};

TEST_F(Level3HelperTest, TheBusStandingWaitsForThePedalAndEachStopForItsPassenger) {
    openWithDestinations({2, 4, 6, 9});
    // Standing at the start: the hand presses the pedal.
    idleAtStep(d(), game.runtime(), *helper, stepOf(view3_hints::kDriveOn), centreOf(level->accelerator()));
    ASSERT_FALSE(HasFatalFailure());
    for (int k : {2, 4, 6, 9}) {
        SCOPED_TRACE("destination " + std::to_string(k));
        const int p = passengerFor(k);
        d().down(kPedal.x, kPedal.y);
        EXPECT_FALSE(helper->isHandShowing()) << "the hand stays while the child presses the pedal";
        for (int i = 0; i < 700 && !level->isWaitingAtStop(); ++i) d().wait(0.1);
        ASSERT_TRUE(level->isWaitingAtStop());
        d().up(kPedal.x, kPedal.y);
        // The stop: the count runs from the finger's lift, and the hand taps the passenger.
        EXPECT_EQ(helper->step(), p);
        idleAtStep(d(), game.runtime(), *helper, stepOf(p), centreOf(level->seatedFigure(p)), {}, 12);
        ASSERT_FALSE(HasFatalFailure());
        tapAt(centreOf(level->seatedFigure(p)));
        EXPECT_FALSE(helper->isHandShowing());
        EXPECT_EQ(level->seatedFigure(p)->getTag(), 0) << "the passenger is still on board";
        if (k != 9) {
            // Between stops the bus stands again: the pedal's step.
            idleAtStep(d(), game.runtime(), *helper, stepOf(view3_hints::kDriveOn), centreOf(level->accelerator()));
            ASSERT_FALSE(HasFatalFailure());
        }
    }
    // The last drop sends the bus off to the map: nothing from the helper on the way.
    EXPECT_EQ(level->droppedCount(), Level::kPassengers);
    const size_t mark = d().events().size();
    d().wait(6);
    EXPECT_EQ(runningClass(), "Level_Screen");
    EXPECT_TRUE(hints(d(), mark).empty());
}

TEST_F(Level3HelperTest, NothingHappensWhileTheBusDrives) {
    openWithDestinations({1, 8, 9, 10});
    d().wait(3);
    driveToNextStop();
    tapAt(centreOf(level->seatedFigure(passengerFor(1))));
    d().wait(1.1);  // the pedal takes a new press a second after the last
    // From the first stop to the eighth is a long drive: longer than the hand's 16 s.
    const size_t mark = d().events().size();
    d().down(kPedal.x, kPedal.y);
    d().wait(20);
    EXPECT_FALSE(level->isWaitingAtStop()) << "the bus should still be driving";
    EXPECT_EQ(helper->step(), 0);
    EXPECT_TRUE(hints(d(), mark).empty());
    d().up(kPedal.x, kPedal.y);
}

TEST_F(Level3HelperTest, ATapTheRideIgnoresGetsTheSoftSoundAndTheHandAtOnce) {
    openWithDestinations({2, 4, 6, 9});
    d().wait(3);
    // Standing at the start, a tap on a passenger does nothing in the ride: the hand shows the pedal.
    size_t mark = d().events().size();
    tapAt(centreOf(level->seatedFigure(1)));
    auto wrong = hints(d(), mark, "wrong");
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0]["step"], view3_hints::kDriveOn);
    auto hands = hints(d(), mark, "hand");
    ASSERT_EQ(hands.size(), 1u);
    EXPECT_NEAR(pointOf(hands[0]["at"]).x, kPedal.x, 3);
    EXPECT_TRUE(soundingAside(game.runtime(), HelpingHand::kSoftSound));
    EXPECT_TRUE(TraceSince(d(), mark).effectsPlayed().empty()) << "the helper's sound left an effect event";

    // The trees and the sun answer taps of their own.
    for (const Node* scenery : {static_cast<const Node*>(level->tree1(1)), static_cast<const Node*>(level->sun())}) {
        d().wait(1.5);
        mark = d().events().size();
        tapAt(scenery == level->sun() ? centreOf(scenery) : treeTop(scenery));
        EXPECT_TRUE(hints(d(), mark, "wrong").empty());
    }

    // At a stop, the wrong passenger and the pedal do nothing in the ride: the hand shows the
    // passenger whose stop it is.
    d().wait(1.1);
    driveToNextStop();
    const int right = passengerFor(2);
    for (int tapped : {right % Level::kPassengers + 1, 0}) {
        SCOPED_TRACE(tapped ? "another passenger" : "the pedal");
        d().wait(0.5);
        mark = d().events().size();
        tapAt(tapped ? centreOf(level->seatedFigure(tapped)) : kPedal);
        EXPECT_EQ(hints(d(), mark, "wrong").size(), 1u);
        hands = hints(d(), mark, "hand");
        ASSERT_EQ(hands.size(), 1u);
        EXPECT_EQ(hands[0]["step"], right);
        EXPECT_NEAR(pointOf(hands[0]["at"]).x, centreOf(level->seatedFigure(right)).x, 12);
        EXPECT_TRUE(level->isWaitingAtStop());
    }
    // The right one is no wrong touch.
    mark = d().events().size();
    tapAt(centreOf(level->seatedFigure(right)));
    EXPECT_TRUE(hints(d(), mark, "wrong").empty());
    EXPECT_EQ(level->droppedCount(), 1);
}

TEST_F(Level3HelperTest, NothingHappensAfterTheBackKey) {
    openWithDestinations({2, 4, 6, 9});
    ASSERT_TRUE(waitForStep(d(), *helper, view3_hints::kDriveOn));
    expectNoHintAfterTheBackKey(d());
    EXPECT_EQ(runningClass(), "Level_Screen");
}

TEST(Level3HelperOff, NoHelperIsAttachedAndAWholeIdleMinuteLeavesNoHint) {
    expectNoHelperWhenOff<Level>("level3-helper-off", {500, 600});
}

}  // namespace
