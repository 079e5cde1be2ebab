// The helping hand in level 5, wash and paint: washing waits for the shower to go over the bus,
// drying for the towel; decorating for the first tool not used yet, a choice in an open chooser,
// the brush over a pattern's cover, and Done. Each step reminds at 8 s (Done has no prompt of its
// own: the hand alone) and shows the hand at 16 s, a touch silences it, a touch that misses the
// tool gets the soft sound and the hand at once, and nothing happens while the opening prompt
// locks touches, while a tool or the brush is held, while the tools wait to come back, after
// Done or after the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Classes/levels/Cleaning_View.h"
#include "Classes/levels/Cleaning_View_Hints.h"
#include "HelperTest.h"
#include "LevelTest.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/graphics/MenuItem.h"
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
    // Washed and dried, the decorating tools not back yet.
    void washAndDry() {
        d().wait(3.7);
        wash();
        wipe();
        ASSERT_EQ(level->state().stage, 2);
    }
    void tapNode(const Node* n) {
        Vec2 c = centreOf(n);
        d().tap(c.x, c.y);
    }
    // Opens a tool's chooser and waits for its box to have grown.
    void open(Level::Tool t) {
        tapNode(level->toolItem(t));
        d().wait(0.8);
    }
    // Takes the brush over every checkpoint and on to a clear point: the pattern is finished.
    void brushThePattern() {
        Vec2 b = centreOf(level->handBrush());
        d().down(b.x, b.y);
        for (int i = 0; i < Level::kCheckpoints; ++i) {
            Vec2 c = Level::checkpointAt(i);
            d().move(c.x + 1, c.y + 1);
        }
        d().move(900, 620);
        d().up(900, 620);
    }
    // The back key half a second before the reminder would come: the level leaves, no hint follows.
    void backKeyJustBeforeTheReminder() {
        expectNoHintAfterTheBackKey(d());
        EXPECT_NE(runningClass(), "Cleaning_View");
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
    // The decorating tools come back 2 s after drying: until then nothing waits.
    EXPECT_EQ(helper->step(), 0);
    d().wait(1.9);
    EXPECT_EQ(helper->step(), 0);
    EXPECT_TRUE(waitForStep(d(), *helper, hints5::kColourTool, 0.3));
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
    backKeyJustBeforeTheReminder();
}

TEST_F(Level5HelperTest, DecoratingWaitsForEachToolItsChoiceTheBrushAndDone) {
    washAndDry();
    ASSERT_FALSE(HasFatalFailure());
    struct ToolStep {
        Level::Tool tool;
        int option;  // the one the child chooses
    };
    for (const ToolStep& t : {ToolStep{Level::kColour, 3}, ToolStep{Level::kPattern, 2},
                              ToolStep{Level::kSticker, 4}, ToolStep{Level::kTyre, 5}}) {
        SCOPED_TRACE("tool " + std::to_string(t.tool));
        // The first tool not used yet, in the panel's order.
        idleAtStep(d(), game.runtime(), *helper, stepOf(hints5::toolStep(t.tool)), centreOf(level->toolItem(t.tool)),
                   {}, 3);
        ASSERT_FALSE(HasFatalFailure());
        tapNode(level->toolItem(t.tool));
        EXPECT_FALSE(helper->isHandShowing());
        // The chooser is open: its first option is shown (the colour chooser takes the layer's
        // touches away, the helper counts all the same).
        // (Its box grows in the first moment: where the option stands is read when the hand shows.)
        idleAtStep(d(), game.runtime(), *helper, stepOf(hints5::chooserStep(t.tool)),
                   [&] { return centreOf(level->option(t.tool, 1)); }, {}, 3);
        ASSERT_FALSE(HasFatalFailure());
        tapNode(level->option(t.tool, t.option));
        ASSERT_FALSE(level->chooserBackground(t.tool)->isVisible()) << "the choice did not close the chooser";
        if (t.tool == Level::kPattern) {
            // A cover lies on the bus: the brush goes over it.
            idleAtStep(d(), game.runtime(), *helper, stepOf(hints5::kPaint), centreOf(level->handBrush()),
                       centreOf(level->bus()), 3);
            ASSERT_FALSE(HasFatalFailure());
            brushThePattern();
            ASSERT_EQ(level->state().brush_mode, 3) << "the pattern did not finish";
        }
    }
    // All four used: Done, which speaks nothing of its own, is shown by the hand alone.
    const HintStep& finish = stepOf(hints5::kFinish);
    EXPECT_EQ(finish.instruction, nullptr);
    idleAtStep(d(), game.runtime(), *helper, finish, centreOf(level->doneButton()), {}, 3);
    ASSERT_FALSE(HasFatalFailure());
    tapNode(level->doneButton());
    EXPECT_FALSE(helper->isHandShowing());
    const size_t mark = d().events().size();
    d().wait(9.7);  // the flag is written 9.57 s after the tap
    EXPECT_EQ(helper->step(), 0) << "the bus drives off: nothing waits";
    EXPECT_TRUE(hints(d(), mark).empty());
    const auto& log = game.storeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "Level_6_Complete=true"), log.end());
}

TEST_F(Level5HelperTest, TheStepsSayTheLevelsOwnDecoratingPrompts) {
    washAndDry();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(played(stepOf(hints5::kColourTool).instruction), 1) << "drying's end speaks the colour prompt";
    d().wait(2.1);
    // Each chooser's first opening speaks the prompt its steps say again (the pattern's next frame).
    for (Level::Tool t : {Level::kColour, Level::kPattern, Level::kSticker, Level::kTyre}) {
        SCOPED_TRACE("tool " + std::to_string(t));
        const size_t mark = d().events().size();
        open(t);
        const auto said = TraceSince(d(), mark).effectsPlayed();
        EXPECT_NE(std::find(said.begin(), said.end(), stepOf(hints5::chooserStep(t)).instruction), said.end());
        if (t != Level::kColour) {
            EXPECT_STREQ(stepOf(hints5::toolStep(t)).instruction, stepOf(hints5::chooserStep(t)).instruction);
        }
        d().tap(60, 60);  // the background closes it
        d().wait(1.1);
    }
    EXPECT_STREQ(stepOf(hints5::kPaint).instruction, stepOf(hints5::kChoosePattern).instruction);
}

TEST_F(Level5HelperTest, TheToolsMayBeUsedInAnyOrderTheHandSuggestsTheFirstNotUsed) {
    washAndDry();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitForStep(d(), *helper, hints5::kColourTool, 3));
    // Tyres first: Done is armed (still hidden), but colour, pattern and stickers are still to do.
    open(Level::kTyre);
    tapNode(level->option(Level::kTyre, 1));
    ASSERT_TRUE(level->state().done_armed);
    EXPECT_TRUE(waitForStep(d(), *helper, hints5::kColourTool, 2));
    open(Level::kSticker);
    tapNode(level->option(Level::kSticker, 1));
    EXPECT_TRUE(waitForStep(d(), *helper, hints5::kColourTool, 2));
    open(Level::kColour);
    tapNode(level->option(Level::kColour, 1));
    EXPECT_TRUE(waitForStep(d(), *helper, hints5::kPatternTool, 2));
    // A pattern chosen but its cover not brushed, then a sticker: the sticker takes the cover
    // away and hides the brush, so Done is next.
    open(Level::kPattern);
    tapNode(level->option(Level::kPattern, 1));
    EXPECT_TRUE(waitForStep(d(), *helper, hints5::kPaint, 0.1));
    d().wait(1.6);  // the tools come back
    open(Level::kSticker);
    tapNode(level->option(Level::kSticker, 2));
    EXPECT_TRUE(waitForStep(d(), *helper, hints5::kFinish, 2));
    EXPECT_TRUE(level->doneButton()->isVisible());
}

TEST_F(Level5HelperTest, WhileTheToolsComeBackOrTheBrushIsHeldNothingWaits) {
    washAndDry();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitForStep(d(), *helper, hints5::kColourTool, 3));
    // A chooser closed without a choice: the tools come back after 1 s.
    open(Level::kColour);
    d().tap(60, 60);
    EXPECT_EQ(helper->step(), 0);
    d().wait(0.9);
    EXPECT_EQ(helper->step(), 0);
    EXPECT_TRUE(waitForStep(d(), *helper, hints5::kColourTool, 0.3));

    open(Level::kColour);
    tapNode(level->option(Level::kColour, 2));
    EXPECT_EQ(helper->step(), 0) << "the tools are not back yet";
    ASSERT_TRUE(waitForStep(d(), *helper, hints5::kPatternTool, 1.6));
    open(Level::kPattern);
    ASSERT_EQ(helper->step(), hints5::chooserStep(Level::kPattern));
    tapNode(level->option(Level::kPattern, 2));
    ASSERT_TRUE(waitForStep(d(), *helper, hints5::kPaint, 0.1));
    // The brush held still for a long while: the child is at work.
    const Vec2 b = centreOf(level->handBrush());
    d().down(b.x, b.y);
    size_t mark = d().events().size();
    d().wait(20);
    EXPECT_EQ(helper->step(), 0);
    EXPECT_TRUE(hints(d(), mark).empty()) << "a hint while the brush was held";
    // Lifted, the level takes no touches for a moment (its praise), then waits for the brush.
    d().up(b.x, b.y);
    EXPECT_EQ(helper->step(), 0);
    EXPECT_TRUE(waitForStep(d(), *helper, hints5::kPaint, 1.6));
}

TEST_F(Level5HelperTest, DecoratingTouchesThatMissTheToolAreAnsweredAndOnesOnStickersAreNot) {
    washAndDry();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitForStep(d(), *helper, hints5::kColourTool, 3));
    size_t mark = d().events().size();
    d().tap(kEmptyGround.x, kEmptyGround.y);
    auto wrong = hints(d(), mark, "wrong");
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0]["step"], hints5::kColourTool);
    auto hands = hints(d(), mark, "hand");
    ASSERT_EQ(hands.size(), 1u);
    EXPECT_NEAR(pointOf(hands[0]["at"]).x, centreOf(level->toolItem(Level::kColour)).x, 3);
    EXPECT_TRUE(soundingAside(game.runtime(), HelpingHand::kSoftSound));

    // Another tool than the one suggested is no wrong touch: the tools go in any order.
    mark = d().events().size();
    open(Level::kSticker);
    EXPECT_TRUE(hints(d(), mark, "wrong").empty());
    tapNode(level->option(Level::kSticker, 1));
    ASSERT_TRUE(waitForStep(d(), *helper, hints5::kColourTool, 2));
    // A sticker on the bus is picked up and dragged: no wrong touch either.
    const Node* sticker = level->bus()->getChildByTag(Level::kFirstStickerTag);
    ASSERT_NE(sticker, nullptr);
    mark = d().events().size();
    const Vec2 s = centreOf(sticker);
    d().drag(s.x, s.y, s.x + 80, s.y, 0.3);
    EXPECT_TRUE(hints(d(), mark, "wrong").empty());

    // The brush's step: a touch beside the brush does nothing in the level.
    open(Level::kPattern);
    tapNode(level->option(Level::kPattern, 1));
    ASSERT_TRUE(waitForStep(d(), *helper, hints5::kPaint, 0.1));
    mark = d().events().size();
    d().tap(kEmptyGround.x, kEmptyGround.y);
    wrong = hints(d(), mark, "wrong");
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0]["step"], hints5::kPaint);
}

TEST_F(Level5HelperTest, NothingHappensAfterTheBackKeyInAnOpenChooser) {
    washAndDry();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitForStep(d(), *helper, hints5::kColourTool, 3));
    open(Level::kTyre);
    ASSERT_EQ(helper->step(), hints5::chooserStep(Level::kTyre));
    backKeyJustBeforeTheReminder();
}

TEST(Level5HelperOff, NoHelperIsAttachedAndAWholeIdleMinuteLeavesNoHint) {
    expectNoHelperWhenOff<Level>("level5-helper-off", kEmptyGround);
}

}  // namespace
