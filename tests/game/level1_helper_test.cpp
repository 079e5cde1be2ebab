// The helping hand in level 1, the bus assembly: every part's waiting step reminds at 8 s and
// shows the hand carrying the part to its place at 16 s, a touch silences it, a touch beside the
// part gets the soft sound and the hand at once, and nothing happens during the drive-off, after
// the back key, in the background or with the option off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/levels/Tirimo_Phase_1.h"
#include "Classes/levels/Tirimo_Phase_1_Hints.h"
#include "Classes/widgets/SettingPanel.h"
#include "HelperTest.h"
#include "LevelTest.h"
#include "engine/runtime/SceneDump.h"

using namespace engine;
using namespace helper_test;
using Level = Tirimo_Phase_1;

namespace {

const HintStep& stepOf(int n) { return phase1_hints::kHints[n - 1]; }

class Level1HelperTest : public HelperLevelTest<Level> {
protected:
    Vec2 partAt(int n) { return d().canvasCentreOf(*level->loosePart(n)); }
    Vec2 placeFor(int n) { return d().canvasCentreOf(*level->placeFor(n)); }
    // Takes part n and drops it on its place (it rides 80 above the finger).
    void fit(int n) {
        const Vec2 from = partAt(n), to = placeFor(n);
        d().drag(from.x, from.y, to.x, to.y - 80, 0.5);
        ASSERT_EQ(level->partStep(), n);
    }
};

TEST_F(Level1HelperTest, TheTableSaysAgainWhatEachPartSaysWhenItIsPicked) {
    ASSERT_EQ(std::size(phase1_hints::kHints), size_t(Level::kParts));
    for (int n = 1; n <= Level::kParts; ++n) {
        EXPECT_EQ(stepOf(n).step, n);
        EXPECT_STREQ(stepOf(n).instruction, Level::part(n).prompt) << n;
        EXPECT_EQ(level->hintedNode(stepOf(n).touch), level->loosePart(n));
    }
}

TEST_F(Level1HelperTest, EveryPartRemindsAtEightSecondsShowsTheHandAtSixteenAndGivesWayToTheTouch) {
    for (int n = 1; n <= Level::kParts; ++n) {
        // The hand goes from the part to the place it fits now: a wheel or a window to the first
        // of its places still free.
        const Vec2 place = Level::place(Level::part(n).tries[0]).at;
        idleAtStep(d(), game.runtime(), *helper, stepOf(n), Level::part(n).target, place);
        if (HasFatalFailure()) return;
        const Vec2 from = partAt(n);
        d().down(from.x, from.y);
        EXPECT_FALSE(helper->isHandShowing()) << "part " << n << ": the hand stays after the touch";
        EXPECT_FALSE(helper->hand()->isVisible());
        const Vec2 to = placeFor(n);
        d().drag(from.x, from.y, to.x, to.y - 80, 0.5);
        ASSERT_EQ(level->partStep(), n);
    }
    // The bus drives off: a forced wait until the map, with nothing from the helper.
    const size_t mark = d().events().size();
    d().wait(10);
    EXPECT_EQ(runningClass(), "Level_Screen");
    EXPECT_TRUE(hints(d(), mark).empty());
}

TEST_F(Level1HelperTest, ATouchCutsTheReminderShortAndTheCountStartsAgainWhenThePartIsLetGo) {
    ASSERT_TRUE(waitForStep(d(), *helper, 1));
    d().wait(8.5);
    ASSERT_TRUE(soundingAside(game.runtime(), stepOf(1).instruction));
    const Vec2 at = Level::part(1).target;
    d().down(at.x, at.y);
    EXPECT_FALSE(soundingAside(game.runtime(), stepOf(1).instruction));
    EXPECT_EQ(helper->step(), 0) << "the part in the hand is no waiting step";
    d().wait(9);  // held still: no reminder while the child holds it
    const size_t mark = d().events().size();
    d().up(at.x, at.y);
    const double letGo = d().now();
    d().wait(7.9);
    EXPECT_TRUE(hints(d(), mark).empty());
    d().wait(0.2);
    auto reminders = hints(d(), mark, "remind");
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_NEAR(reminders[0]["t"].get<double>() - letGo, 8, 0.05);
}

TEST_F(Level1HelperTest, AfterTheHandItRestsThenTriesOnceMoreAndThenWaitsForATouch) {
    ASSERT_TRUE(waitForStep(d(), *helper, 1));
    const size_t mark = d().events().size();
    const double from = d().now();
    d().wait(120);
    auto reminders = hints(d(), mark, "remind"), hands = hints(d(), mark, "hand");
    ASSERT_EQ(reminders.size(), 2u);
    ASSERT_EQ(hands.size(), 2u);
    // The two gestures take 2.5 s each; 20 s after them the second try speaks and shows the hand.
    const double retry = kHandAt + 2 * 2.5 + 20;
    EXPECT_NEAR(reminders[1]["t"].get<double>() - from, retry, 0.05);
    EXPECT_NEAR(hands[1]["t"].get<double>() - from, retry, 0.05);
    EXPECT_FALSE(helper->isHandShowing());
    EXPECT_EQ(helper->phase(), HelpingHand::Phase::Done);
}

TEST_F(Level1HelperTest, ATouchBesideThePartGetsTheSoftSoundAndTheHandAtOnce) {
    ASSERT_TRUE(waitForStep(d(), *helper, 1));
    d().wait(1.5);
    const size_t mark = d().events().size();
    d().tap(850, 650);  // on the outline bus, nowhere near the body
    auto wrong = hints(d(), mark, "wrong");
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_NEAR(pointOf(wrong[0]["at"]).x, 850, 1);
    EXPECT_NEAR(pointOf(wrong[0]["at"]).y, 650, 1);
    auto hands = hints(d(), mark, "hand");
    ASSERT_EQ(hands.size(), 1u);
    EXPECT_EQ(hands[0]["t"], wrong[0]["t"]);
    EXPECT_TRUE(helper->isHandShowing());
    EXPECT_TRUE(soundingAside(game.runtime(), HelpingHand::kSoftSound));
    // Played aside: the game's own effects are what they were.
    EXPECT_EQ(TraceSince(d(), mark).played(HelpingHand::kSoftSound), 0);
    EXPECT_TRUE(TraceSince(d(), mark).effectsPlayed().empty());

    // The settings panel's gear answers its own touch: it is no wrong one.
    const size_t gear = d().events().size();
    const Vec2 at = d().canvasCentreOf(*level->settingsPanel()->gearButton());
    d().tap(at.x, at.y);
    EXPECT_TRUE(level->settingsPanel()->isOpen());
    EXPECT_TRUE(hints(d(), gear, "wrong").empty());
}

TEST_F(Level1HelperTest, NothingHappensAfterTheBackKey) {
    ASSERT_TRUE(waitForStep(d(), *helper, 1));
    expectNoHintAfterTheBackKey(d());  // the reminder would fall due during the fade to the map
    EXPECT_EQ(runningClass(), "Level_Screen");
}

TEST_F(Level1HelperTest, TheBackgroundStopsTheCountAndItStartsAgainOnTheWayBack) {
    ASSERT_TRUE(waitForStep(d(), *helper, 1));
    d().wait(6);
    const size_t mark = d().events().size();
    d().background();
    d().wait(20);
    d().foreground();
    const double back = d().now();
    d().wait(7.9);
    EXPECT_TRUE(hints(d(), mark).empty()) << "the count went on from before the background";
    d().wait(0.2);
    auto reminders = hints(d(), mark, "remind");
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_NEAR(reminders[0]["t"].get<double>() - back, 8, 0.05);
}

TEST_F(Level1HelperTest, TurnedOffByTheHostTheHelperFallsSilentAtOnce) {
    ASSERT_TRUE(waitForStep(d(), *helper, 1));
    d().wait(16.5);
    ASSERT_TRUE(helper->isHandShowing());
    const size_t mark = d().events().size();
    d().host("GrownUpOptions", "helper=0");
    d().steps(2);
    EXPECT_FALSE(helper->isHandShowing());
    d().wait(60);
    EXPECT_TRUE(hints(d(), mark).empty());
}

// With the option off the level is the level it always was: no helper, no hint, and the same
// trace and scene as a launch whose store never heard of the option.
TEST(Level1HelperOff, TheLevelAndItsTraceAreExactlyAsWithoutTheOption) {
    std::vector<std::string> traces, scenes;
    for (bool written : {false, true}) {
        GameHarness game(written ? "helper-off-written" : "helper-off-absent");
        if (written) game.grownUps = {false, false, 100, 100, 100};
        size_t first = 0;
        Level* level = game.open<Level>({1280, 800}, &first);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(helperOf(level), nullptr);
        game.driver().wait(40);
        game.driver().tap(850, 650);
        game.driver().wait(20);
        std::string trace;
        for (auto& e : game.trace(first).events()) trace += e.dump() + "\n";
        traces.push_back(trace);
        scenes.push_back(dumpTree(*game.runtime().director().getRunningScene()).dump());
        EXPECT_TRUE(game.trace(first).events("hint").empty());
    }
    EXPECT_TRUE(traces[0] == traces[1]) << "the level's traces differ";
    EXPECT_TRUE(scenes[0] == scenes[1]) << "the scenes differ";
}

}  // namespace
