// The helping hand in level 5, wash and paint: washing waits for the shower to go over the bus,
// drying for the towel; each reminds at 8 s and shows the hand taking the tool to the bus at
// 16 s, a touch silences it, a touch that misses the tool gets the soft sound and the hand at
// once, and nothing happens while the opening prompt locks touches, while a tool is held or
// after the back key.
#include <gtest/gtest.h>

#include <string>

#include "Classes/levels/Cleaning_View.h"
#include "Classes/levels/Cleaning_View_Hints.h"
#include "HelperTest.h"
#include "LevelTest.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Sprite.h"

using namespace engine;
using namespace helper_test;
using Level = Cleaning_View;
namespace hints5 = cleaning_view_hints;

namespace {

constexpr Vec2 kShowerGrip{169, 708}, kTowelGrip{303, 707};
constexpr Vec2 kEmptyGround{950, 120};  // the yard below the bus: answers nothing

const HintStep& stepOf(int step) { return rowOf(hints5::kHints, step); }

class Level5HelperTest : public LevelTestBase {
protected:
    Level* level = nullptr;
    HelpingHand* helper = nullptr;

    void SetUp() override {
        game.grownUps.helper = true;
        game.launch({1280, 800});
        level = game.show<Level>(&firstEvent);
        ASSERT_NE(level, nullptr);
        helper = helperOf(level);
        ASSERT_NE(helper, nullptr);
    }
    Vec2 centreOf(const Node* n) { return d().canvasCentreOf(*n); }
    void wash() {
        d().down(kShowerGrip.x, kShowerGrip.y);
        for (int i = 0; i < 48; ++i) d().move(i % 2 ? 750 : 250, 450);
        d().up(250, 450);
    }
    void wipe() {
        d().down(kTowelGrip.x, kTowelGrip.y);
        for (int i = 0; i < Level::kFirstKindDrops; ++i) {
            Vec2 c = centreOf(level->firstKindDrop(i));
            d().move(c.x, c.y);
        }
        for (int i = 0; i < Level::kSecondKindDrops; ++i) {
            Vec2 c = centreOf(level->secondKindDrop(i));
            d().move(c.x, c.y);
        }
        d().up(303, 600);
    }
};

TEST_F(Level5HelperTest, TheRemindersSayTheLevelsOwnPrompts) {
    d().wait(1);
    EXPECT_EQ(played(stepOf(hints5::kWash).instruction), 1) << "the opening prompt is the level's own";
    d().wait(3);
    wash();
    d().down(kTowelGrip.x, kTowelGrip.y);
    d().wait(0.2);
    EXPECT_EQ(played(stepOf(hints5::kDry).instruction), 1) << "the towel's prompt is the level's own";
    d().up(kTowelGrip.x, kTowelGrip.y);
}

TEST_F(Level5HelperTest, WashingAndDryingWaitForTheirToolToGoOverTheBus) {
    // Until the opening prompt has played, touches are locked: a forced wait.
    d().wait(3);
    EXPECT_EQ(helper->step(), 0);
    idleAtStep(d(), game.runtime(), *helper, stepOf(hints5::kWash), centreOf(level->showerTool()),
               centreOf(level->bus()), 12);
    ASSERT_FALSE(HasFatalFailure());
    // Holding the shower, the child is at work: the hand goes and nothing waits.
    d().down(kShowerGrip.x, kShowerGrip.y);
    EXPECT_FALSE(helper->isHandShowing());
    size_t mark = d().events().size();
    d().wait(20);
    EXPECT_EQ(helper->step(), 0);
    EXPECT_TRUE(hints(d(), mark).empty()) << "a hint while the shower was held";
    for (int i = 0; i < 48; ++i) d().move(i % 2 ? 750 : 250, 450);
    d().up(250, 450);
    ASSERT_EQ(level->state().stage, 1);

    idleAtStep(d(), game.runtime(), *helper, stepOf(hints5::kDry), centreOf(level->towelTool()),
               centreOf(level->bus()), 12);
    ASSERT_FALSE(HasFatalFailure());
    wipe();
    EXPECT_FALSE(helper->isHandShowing());
    ASSERT_EQ(level->state().stage, 2);
    // Decorating has no rows: the helper stays quiet.
    mark = d().events().size();
    d().wait(30);
    EXPECT_TRUE(hints(d(), mark).empty());
}

TEST_F(Level5HelperTest, ATouchThatMissesTheToolGetsTheSoftSoundAndTheHandAtOnce) {
    d().wait(3.7);
    struct Case {
        int step;
        const Node* tool;
    };
    for (const Case& c : {Case{hints5::kWash, level->showerTool()}, Case{hints5::kDry, level->towelTool()}}) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        ASSERT_TRUE(waitForStep(d(), *helper, c.step));
        const size_t mark = d().events().size();
        d().tap(kEmptyGround.x, kEmptyGround.y);
        auto wrong = hints(d(), mark, "wrong");
        ASSERT_EQ(wrong.size(), 1u);
        EXPECT_EQ(wrong[0]["step"], c.step);
        auto hands = hints(d(), mark, "hand");
        ASSERT_EQ(hands.size(), 1u);
        EXPECT_NEAR(pointOf(hands[0]["at"]).x, centreOf(c.tool).x, 12);
        EXPECT_TRUE(soundingAside(game.runtime(), HelpingHand::kSoftSound));
        EXPECT_TRUE(TraceSince(d(), mark).effectsPlayed().empty()) << "the helper's sound left an effect event";
        if (c.step == hints5::kWash) wash();
    }
}

TEST_F(Level5HelperTest, NothingHappensAfterTheBackKey) {
    ASSERT_TRUE(waitForStep(d(), *helper, hints5::kWash));
    d().wait(7.5);
    const size_t mark = d().events().size();
    d().back();
    d().wait(30);
    EXPECT_NE(runningClass(), "Cleaning_View");
    EXPECT_TRUE(hints(d(), mark).empty());
}

TEST(Level5HelperOff, NoHelperIsAttachedAndAWholeIdleMinuteLeavesNoHint) {
    expectNoHelperWhenOff<Level>("level5-helper-off", kEmptyGround);
}

}  // namespace
