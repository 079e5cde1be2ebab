// The helping hand in level 6, the journey: every moment the level waits for the child has its
// step (the belts, then in each ticket cycle the bag, the machine's button and the ticket, then
// the first plate not yet served, the box and each gift in turn). Each reminds at 8 s with the
// prompt the level spoke for it and shows the hand at 16 s, a touch silences it, a touch the
// level ignores gets the soft sound and the hand at once (but while a ticket waits a touch
// anywhere takes it), and the helper says nothing while the level itself is busy: the conductor,
// the waitress and the girl walking, the machine dropping or printing, a plate or a gift under
// the finger, the arrival, and after the back key.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "Classes/levels/Phase_6.h"
#include "Classes/levels/Phase_6_Hints.h"
#include "Classes/levels/Phase_6_Layout.h"
#include "HelperTest.h"
#include "LevelTest.h"
#include "engine/content/SkeletonNode.h"
#include "engine/core/Layer.h"
#include "engine/graphics/MenuItem.h"

using namespace engine;
using namespace helper_test;
using Level = Phase_6;
namespace hints6 = phase_6_hints;

namespace {

// Points that lie on one passenger only, the bag, the bus's roof (on nothing the level answers),
// the box front where no gift lies (a tap on a gift would open the box and take the gift too) and
// a point on the giraffe where no other gift lies.
constexpr Vec2 kOnly[4] = {{40, 250}, {280, 250}, {720, 250}, {1000, 250}};
constexpr Vec2 kBag{455, 239};
constexpr Vec2 kRoof{512, 700};
constexpr Vec2 kBoxOnly{460, 440};
constexpr Vec2 kGiraffeOnly{500, 395};
// The machine swells as it waits for its button, so the button moves a little during the count.
constexpr float kSwellSlack = 16;

const HintStep& stepOf(int step) { return rowOf(hints6::kHints, step); }

class Level6HelperTest : public HelperLevelTest<Level> {
protected:
    Vec2 centreOf(const Node* n) { return d().canvasCentreOf(*n); }
    void tapAt(Vec2 at) { d().tap(at.x, at.y); }

    // The idle test of a step, once it waits (the nodes of an activity are built as it starts,
    // so where the hand should go is asked only then); its prompt is one the level has spoken.
    void idleAt(int step, const std::function<Vec2()>& thing, const std::function<Vec2()>& place = {},
                float slack = 2) {
        const HintStep& s = stepOf(step);
        ASSERT_TRUE(waitForStep(d(), *helper, step, 15)) << "step " << step << " never waited";
        idleAtStep(d(), game.runtime(), *helper, s, thing(), place ? place() : Vec2{}, slack);
        EXPECT_GE(played(s.instruction), 1) << "the reminder says what the level never said: " << s.instruction;
    }
    // A forced wait: for `seconds` the level waits for no step and the helper says nothing.
    void expectQuietFor(double seconds, const std::string& what) {
        SCOPED_TRACE(what);
        const size_t mark = d().events().size();
        for (double t = 0; t < seconds; t += Director::kStep) {
            d().steps(1);
            if (helper->step() != 0) {
                ADD_FAILURE() << "step " << helper->step() << " waits " << t << " s in";
                return;
            }
        }
        EXPECT_TRUE(hints(d(), mark).empty());
    }
    // A touch at `at` the level ignores: the soft sound, and the hand at once at `thing`.
    void expectWrongTouch(Vec2 at, int step, Vec2 thing) {
        SCOPED_TRACE("step " + std::to_string(step));
        d().wait(0.5);
        const size_t mark = d().events().size();
        tapAt(at);
        auto wrong = hints(d(), mark, "wrong");
        ASSERT_EQ(wrong.size(), 1u);
        EXPECT_EQ(wrong[0]["step"], step);
        auto hands = hints(d(), mark, "hand");
        ASSERT_EQ(hands.size(), 1u);
        EXPECT_NEAR(pointOf(hands[0]["at"]).x, thing.x, 3);
        EXPECT_NEAR(pointOf(hands[0]["at"]).y, thing.y, 3);
        EXPECT_TRUE(helper->isHandShowing());
        EXPECT_TRUE(soundingAside(game.runtime(), HelpingHand::kSoftSound));
        EXPECT_EQ(level->waitingStep(), step) << "the touch took the step on";
    }

    // ---- getting to each activity by touch, as the child would ----
    void fastenBelts() {
        for (int k = 0; k < Level::kPassengers; ++k) tapAt(kOnly[k]);
        ASSERT_FALSE(level->beltPhase());
    }
    void callMachine() {
        tapAt(kBag);
        ASSERT_FALSE(level->handBag()) << "the bag did not call the machine";
    }
    void pressButton() {
        tapAt(centreOf(level->machineButton()));
        ASSERT_EQ(level->machineButton()->getTag(), phase_6::kButtonPrintingTag) << "the button printed nothing";
    }
    Vec2 ticketTargetOfCycle(int k) { return centreOf(level->ticketTarget(k)); }
    // The ticket rides 80 above the finger.
    void dragTicketTo(Vec2 target) { d().drag(600, 120, target.x, target.y - 80, 0.4); }
    void giveAllTickets() {
        for (int k = 0; k < Level::kPassengers; ++k) {
            d().wait(k == 0 ? 7.2 : 0.7);  // the conductor's walk, a delivery's reaction
            callMachine();
            d().wait(2.1);
            pressButton();
            if (HasFatalFailure()) return;
            d().wait(3.5);
            ASSERT_TRUE(level->ticketVisible());
            dragTicketTo(ticketTargetOfCycle(k));
            ASSERT_EQ(level->ticketsGiven(), k + 1);
        }
    }
    // To just before the plates are on the table, so that the first plate's count can be seen start.
    void toSnacks() {
        fastenBelts();
        if (HasFatalFailure()) return;
        giveAllTickets();
        if (HasFatalFailure()) return;
        d().wait(9.5);  // the waitress brings the plates: they are on the table at 10.15 s
        ASSERT_FALSE(level->snackPhase());
    }
    // A plate (a gift) rides 90 above the finger.
    void dragFromTo(const Node* n, Vec2 to) {
        const Vec2 from = centreOf(n);
        d().drag(from.x, from.y, to.x, to.y - 90, 0.4);
    }
    void serve(int k) {
        ASSERT_NE(level->plate(k), nullptr) << "no plates on the table yet";
        const int eaten = level->platesEaten();
        dragFromTo(level->plate(k), Level::passengerData(k).snackTarget);
        ASSERT_EQ(level->platesEaten(), eaten + 1) << "plate " << k;
    }
    void toGifts() {
        toSnacks();
        if (HasFatalFailure()) return;
        d().wait(0.8);
        ASSERT_TRUE(level->snackPhase());
        for (int k = 0; k < Level::kPassengers; ++k) {
            serve(k);
            if (HasFatalFailure()) return;
            d().wait(1.1);
        }
    }
    void give(int k) {
        dragFromTo(level->gift(k), Level::passengerData(k).giftTarget);
        ASSERT_EQ(level->giftTurn(), k + 1) << "gift " << k;
    }
};

TEST(Level6HelperTable, EachStepSaysAgainThePromptTheLevelSpeaksForItsActivity) {
    constexpr HintGesture kTap = HintGesture::Tap, kDrag = HintGesture::Drag;
    constexpr WrongTouch kIgnored = WrongTouch::Ignored, kAnswered = WrongTouch::Answered;
    struct Case {
        int first, last;
        const char* prompt;
        HintGesture gesture;
        WrongTouch miss;
    } cases[] = {
        {1, 4, phase_6::kBeltPrompt, kTap, kIgnored},
        {hints6::kBagStep, hints6::kBagStep, phase_6::kBagPrompt, kTap, kIgnored},
        {hints6::kButtonStep, hints6::kButtonStep, phase_6::kClickPrompt, kTap, kIgnored},
        {hints6::ticketStep(0), hints6::ticketStep(3), phase_6::kGiveTicketPrompt, kDrag, kAnswered},
        {hints6::plateStep(0), hints6::plateStep(3), phase_6::kServePrompt, kDrag, kIgnored},
        {hints6::kBoxStep, hints6::kBoxStep, phase_6::kBoxPrompt, kTap, kIgnored},
        {hints6::giftStep(0), hints6::giftStep(3), phase_6::kDistributePrompt, kDrag, kIgnored},
    };
    int rows = 0;
    for (const Case& c : cases) {
        for (int step = c.first; step <= c.last; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const HintStep& s = stepOf(step);
            ASSERT_NE(s.instruction, nullptr);
            EXPECT_STREQ(s.instruction, c.prompt);
            EXPECT_EQ(s.gesture, c.gesture);
            EXPECT_EQ(s.wrongTouch, c.miss);
            ++rows;
        }
    }
    EXPECT_EQ(std::size(hints6::kHints), size_t(rows)) << "a row no activity has";
}

TEST_F(Level6HelperTest, EveryTicketCycleWaitsForTheBagTheButtonAndTheTicketAndNotWhileTheMachineWorks) {
    fastenBelts();
    ASSERT_FALSE(HasFatalFailure());
    expectQuietFor(7, "the conductor walks to the front");
    for (int k = 0; k < Level::kPassengers; ++k) {
        SCOPED_TRACE("ticket cycle " + std::to_string(k));
        idleAt(hints6::kBagStep, [&] { return centreOf(level->bagTarget()); });
        ASSERT_FALSE(HasFatalFailure());
        callMachine();
        EXPECT_FALSE(helper->isHandShowing());
        expectQuietFor(1.9, "the machine drops");

        const size_t mark = d().events().size();
        idleAt(hints6::kButtonStep, [&] { return centreOf(level->machineButton()); }, {}, kSwellSlack);
        ASSERT_FALSE(HasFatalFailure());
        // The hand went where the button was when it showed, a second ago.
        const auto hand = hints(d(), mark, "hand");
        ASSERT_EQ(hand.size(), 1u);
        EXPECT_NEAR(pointOf(hand[0]["at"]).x, centreOf(level->machineButton()).x, 2);
        EXPECT_NEAR(pointOf(hand[0]["at"]).y, centreOf(level->machineButton()).y, 2);
        pressButton();
        // Printing, the machine going and the moment before the ticket shows.
        expectQuietFor(3.3, "the machine prints");

        // The ticket waits at the drop point: the hand carries it to the cycle's passenger.
        const int step = hints6::ticketStep(k);
        idleAt(step, [&] { return centreOf(level->looseTicket()); }, [&] { return ticketTargetOfCycle(k); });
        ASSERT_FALSE(HasFatalFailure());
        dragTicketTo(ticketTargetOfCycle(k));
        ASSERT_EQ(level->ticketsGiven(), k + 1);
    }
    // The conductor goes and the waitress walks in with the tray.
    expectQuietFor(10, "the waitress walks in");
}

TEST_F(Level6HelperTest, TheBagAndTheButtonAnswerAMissButWhileATicketWaitsATouchAnywhereTakesIt) {
    fastenBelts();
    ASSERT_FALSE(HasFatalFailure());
    d().wait(7.2);
    expectWrongTouch(kRoof, hints6::kBagStep, centreOf(level->bagTarget()));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(level->handBag());
    callMachine();
    d().wait(2.1);
    expectWrongTouch(kRoof, hints6::kButtonStep, centreOf(level->machineButton()));
    ASSERT_FALSE(HasFatalFailure());
    pressButton();
    d().wait(3.5);
    ASSERT_EQ(level->waitingStep(), hints6::ticketStep(0));

    // A touch on the roof takes the ticket; let go there, it goes back and waits again.
    const size_t mark = d().events().size();
    const int buttons = played(phase_6::kButtonSound);
    tapAt(kRoof);
    EXPECT_EQ(played(phase_6::kButtonSound), buttons + 1) << "the level did not take the ticket";
    EXPECT_TRUE(hints(d(), mark, "wrong").empty());
    EXPECT_FALSE(helper->isHandShowing());
    d().wait(0.3);
    EXPECT_EQ(helper->step(), hints6::ticketStep(0));
}

TEST_F(Level6HelperTest, TheHandCarriesTheFirstPlateNotYetServedToThePassengerThinkingOfIt) {
    toSnacks();
    ASSERT_FALSE(HasFatalFailure());
    const Vec2 mouthOfA = Level::passengerData(0).mouth;
    idleAt(hints6::plateStep(0), [&] { return centreOf(level->plate(0)); },
           [&] { return centreOf(level->snackTarget(0)); });
    ASSERT_FALSE(HasFatalFailure());
    serve(0);
    EXPECT_FALSE(helper->isHandShowing());
    EXPECT_EQ(level->waitingStep(), hints6::plateStep(1));
    // Served out of turn, C's plate leaves B's the first one still waiting.
    d().wait(1.1);
    serve(2);
    EXPECT_EQ(level->waitingStep(), hints6::plateStep(1));
    idleAt(hints6::plateStep(1), [&] { return centreOf(level->plate(1)); },
           [&] { return centreOf(level->snackTarget(1)); });
    ASSERT_FALSE(HasFatalFailure());

    // A plate under the finger: the child is at work.
    const Vec2 from = centreOf(level->plate(1));
    d().down(from.x, from.y);
    EXPECT_EQ(level->waitingStep(), 0);
    d().move(from.x, from.y + 100);
    d().steps(1);
    EXPECT_EQ(helper->step(), 0);
    d().up(from.x, from.y + 100);  // away from every passenger: it flies home
    EXPECT_EQ(level->waitingStep(), hints6::plateStep(1));

    // The roof, and A, whose plate is gone: neither does anything now.
    d().wait(1.5);
    expectWrongTouch(kRoof, hints6::plateStep(1), centreOf(level->plate(1)));
    expectWrongTouch(mouthOfA, hints6::plateStep(1), centreOf(level->plate(1)));
    ASSERT_FALSE(HasFatalFailure());

    serve(1);
    d().wait(1.1);
    EXPECT_EQ(level->waitingStep(), hints6::plateStep(3));
    serve(3);
    // The waitress leaves and the girl walks in with the box.
    expectQuietFor(10.5, "the girl walks in");
}

TEST_F(Level6HelperTest, TheBoxAndThenEachGiftInTurnWaitAndTheArrivalIsQuiet) {
    toGifts();
    ASSERT_FALSE(HasFatalFailure());
    idleAt(hints6::kBoxStep, [&] { return centreOf(level->boxFront()); });
    ASSERT_FALSE(HasFatalFailure());
    tapAt(kBoxOnly);
    ASSERT_EQ(level->giftTurn(), 0);

    for (int k = 0; k < Level::kPassengers; ++k) {
        SCOPED_TRACE("gift " + std::to_string(k));
        idleAt(hints6::giftStep(k), [&] { return centreOf(level->gift(k)); },
               [&] { return centreOf(level->giftTarget(k)); });
        ASSERT_FALSE(HasFatalFailure());
        give(k);
        EXPECT_FALSE(helper->isHandShowing());
    }
    // The fourth gift starts the arrival: nothing waits until the map comes back.
    ASSERT_EQ(level->giftsGiven(), Level::kPassengers + 1);
    const size_t mark = d().events().size();
    expectQuietFor(4.5, "the bus arrives");
    d().wait(3);
    EXPECT_EQ(runningClass(), "Level_Screen");
    EXPECT_TRUE(hints(d(), mark).empty());
}

TEST_F(Level6HelperTest, AMissedBoxOrAGiftOutOfTurnGetsTheHandAtTheOneWhoseTurnItIs) {
    toGifts();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitForStep(d(), *helper, hints6::kBoxStep, 15));
    expectWrongTouch(kRoof, hints6::kBoxStep, centreOf(level->boxFront()));
    ASSERT_FALSE(HasFatalFailure());
    tapAt(kBoxOnly);
    ASSERT_EQ(level->giftTurn(), 0);
    d().wait(1.6);  // the lid has flown off

    // The giraffe is not next: the hand shows the teddy.
    expectWrongTouch(kGiraffeOnly, hints6::giftStep(0), centreOf(level->gift(0)));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(level->giftHeld());

    // The teddy under the finger: nothing waits until it is let go.
    const Vec2 from = centreOf(level->gift(0));
    d().down(from.x, from.y);
    EXPECT_EQ(level->waitingStep(), 0);
    d().move(300, 600);
    d().up(300, 600);
    EXPECT_EQ(level->waitingStep(), hints6::giftStep(0));
    d().wait(1.5);

    give(0);
    EXPECT_EQ(level->waitingStep(), hints6::giftStep(1));
    // Now the teddy, given, is no longer the one: a touch on it is a miss too.
    expectWrongTouch(centreOf(level->gift(0)), hints6::giftStep(1), centreOf(level->gift(1)));
}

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
    expectQuietFor(7, "the conductor walks to the front");
    // Then the bag waits.
    EXPECT_TRUE(waitForStep(d(), *helper, hints6::kBagStep, 0.2));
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
    expectNoHintAfterTheBackKey(d());
    EXPECT_NE(runningClass(), "Phase_6");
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
