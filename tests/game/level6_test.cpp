// Level 6, the journey: the seat belts (order, the overlap of two passengers, the mirrored belt),
// the conductor's walk, the ticket cycles (bag, machine, button, drag to the right passenger),
// the snacks (shuffle, wrong passenger, D's fixed box, the served plate), the gifts (box, order,
// fly-back place, one appreciation at a time), the idle ticks, the back key and the whole level
// played by touch to the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/levels/Phase_6.h"
#include "Classes/widgets/SettingPanel.h"
#include "LevelTest.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonNode.h"
#include "engine/core/Layer.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/ProgressTimer.h"
#include "engine/graphics/Sprite.h"

using namespace engine;
using Level = Phase_6;

namespace {

// These values index the level's passenger accessors and passengerData. Belts, plates and gifts
// are worked by this index, but the ticket cycles run backwards: cycle k serves passenger 3 - k,
// so cycle 0 is D.
constexpr int kA = 0, kB = 1, kC = 2, kD = 3;
// Sound names are matched by plain string equality in played(), so the odd spellings and the
// blanks before ".mp3" are part of the key. Tidying one here would make its count zero.
const char* const kButtonSound = "other button.mp3";
const char* const kBurst = "particle 2.mp3";
const char* const kToyTap = "toy tap.mp3";
const char* const kBoxOpen = "box open pop up.mp3";
// One of several lines may be spoken as thanks, so the tests count the whole list together with
// playedAnyOf and stay valid whichever line is picked.
const std::vector<std::string> kGiftThanks = {"aw thay looks so happy .mp3", "wow they looks so happy .mp3",
                                              "they like it thank you so much .mp3"};
const std::vector<std::string> kSnackThanks = {"she is liking it thank you so much .mp3", "tasty .mp3",
                                               "yummy .mp3", "delicious .mp3"};

// Points that lie on one passenger only, and one on both A and B (A's box reaches into B's).
constexpr Vec2 kOnly[4] = {{40, 250}, {280, 250}, {720, 250}, {1000, 250}};
constexpr Vec2 kOnAAndB{170, 250};
constexpr Vec2 kBag{455, 239};
// The resting places of the plates for A to D in canvas units, 80 apart. A plate has to return
// here after a drop that served nobody.
constexpr Vec2 kTrayPlace[4] = {{400, 435}, {480, 435}, {560, 435}, {640, 435}};
// On the box front but on none of the gifts inside it.
constexpr Vec2 kBoxOnly{460, 440};
constexpr Vec2 kParkedAt{100000, 100000};

class Level6Test : public LevelTest<Level> {
protected:
    int playedAnyOf(const std::vector<std::string>& files) {
        int n = 0;
        for (auto& f : files) n += played(f);
        return n;
    }
    Vec2 at(const Node* n) { return d().windowToCanvas(n->getPosition()); }
    void expectAt(const Node* n, Vec2 canvas, float tol = 0.5f) {
        EXPECT_NEAR(at(n).x, canvas.x, tol);
        EXPECT_NEAR(at(n).y, canvas.y, tol);
    }
    bool parked(const Node* n) { return at(n).x > 10000 && at(n).y > 10000; }
    std::string track(const SkeletonNode* s, int t) { return s->currentAnimationName(t); }
    void tapAt(Vec2 p) { d().tap(p.x, p.y); }
    void waitUntil(double t) { d().wait(t - d().now()); }
    // Steps until `ready` holds (at most `limit` seconds); returns the time it first held.
    template <class F>
    double stepUntil(F ready, double limit = 15) {
        const double end = d().now() + limit;
        while (!ready() && d().now() < end) d().steps(1);
        return d().now();
    }

    // ---- getting to each activity by touch ----
    void fastenBelts() {
        // One tap per passenger is enough because the points in kOnly do not overlap a neighbour.
        // The belt phase ends on the release of the fourth tap, which is why it can be checked
        // without waiting.
        for (int k = 0; k < 4; ++k) tapAt(kOnly[k]);
        ASSERT_EQ(level->beltsDone(), 4);
        ASSERT_FALSE(level->beltPhase());
        // The bag becomes usable between 7.02 and 7.12 s after that release, so 7.2 s leaves a
        // small margin.
        d().wait(7.2);  // the conductor walks to the front
        ASSERT_TRUE(level->handBag());
    }
    // Calls the machine and prints a ticket; returns when the ticket waits.
    void printTicket() {
        // Needs handBag() to be true, otherwise the bag ignores the tap. The machine has landed by
        // 2.02 s after it, so 2.1 s is enough before the button is pressed.
        tapAt(kBag);
        d().wait(2.1);
        // The button travels with the machine, so its centre is read only now, after the landing.
        // The ticket can be taken by 3.45 s after the press, just inside the 3.5 s wait below.
        tapAt(d().canvasCentreOf(*level->machineButton()));
        d().wait(3.5);
        ASSERT_TRUE(level->ticketVisible());
    }
    // Turns a ticket cycle into its passenger: cycle 0 gives 3 (D), cycle 1 gives 2 (C), and cycle
    // 3 gives 0 (A).
    Vec2 ticketTargetOfCycle(int k) { return Level::passengerData(3 - k).ticketTarget; }
    // The ticket rides 80 above the finger.
    void dragTicketTo(Vec2 target) { d().drag(600, 120, target.x, target.y - 80, 0.4); }
    void giveAllTickets() {
        for (int k = 0; k < 4; ++k) {
            printTicket();
            dragTicketTo(ticketTargetOfCycle(k));
            ASSERT_EQ(level->ticketsGiven(), k + 1);
            d().wait(0.7);
        }
    }
    // From the fourth ticket to the plates on the table (1 s + 9.15 s).
    void waitForPlates() {
        // giveAllTickets() has already waited 0.7 s after the fourth ticket, so this ends at 11.0
        // s, past the 10.15 s that the two stages take together.
        d().wait(10.3);
        ASSERT_TRUE(level->snackPhase());
    }
    // The to... helpers build on one another and expect a freshly started level. A failed ASSERT
    // inside a helper leaves only that helper, so the steps after it still run and may fail as a
    // consequence; the first failure is the one to read.
    void toSnacks() {
        fastenBelts();
        giveAllTickets();
        waitForPlates();
    }
    // A plate rides 90 above the finger.
    void dragPlate(int plate, Vec2 to) {
        ASSERT_NE(level->plate(plate), nullptr);
        // The centre is read at the moment of the call, so the same plate can be dragged again
        // after it has flown back. It has to be at rest by then, or the touch would aim at a place
        // it is just leaving.
        Vec2 from = d().canvasCentreOf(*level->plate(plate));
        d().drag(from.x, from.y, to.x, to.y - 90, 0.4);
    }
    void serveAll() {
        for (int k = 0; k < 4; ++k) {
            dragPlate(k, Level::passengerData(k).snackTarget);
            // Serving is counted during the drag itself, so no wait is needed before this check.
            // The 1.1 s below let the plate shrink to nothing before the next one is taken.
            ASSERT_EQ(level->platesEaten(), k + 1);
            d().wait(1.1);
        }
    }
    // From the fourth snack to the box put down (2 s + 9 s).
    void waitForBox() { d().wait(11.2); }
    void toGifts() {
        toSnacks();
        serveAll();
        waitForBox();
    }
    void dragGift(int k, Vec2 to, double seconds = 0.4) {
        ASSERT_NE(level->gift(k), nullptr);
        // The gifts lie close together in the box and only the one whose turn it is reacts. The
        // box must be open and giftTurn() must equal k, or the touch on this centre takes nothing.
        Vec2 from = d().canvasCentreOf(*level->gift(k));
        d().drag(from.x, from.y, to.x, to.y - 90, seconds);
    }
    void giveGift(int k) { dragGift(k, Level::passengerData(k).giftTarget); }
};

// ---- layout ----

TEST_F(Level6Test, ThePassengersSitInTheirSeatsWithTheirOwnScaleSpeedAndIdle) {
    // The rows follow the passenger index. C's negative horizontal scale turns that figure round,
    // while the vertical scale stays at 0.7 for all four, so height is checked against one
    // constant.
    struct Case {
        const char* skeleton;
        Vec2 at;
        float sx;
        float timeScale;
        const char* idle;
    } cases[] = {
        {"character_2.json", {76, 41}, 0.7f, 0.7f, "idel"},
        {"character_1.json", {238, 60}, 0.7f, 0.6f, "idel (eyeblink)"},
        {"character_4.json", {802, 23}, -0.7f, 0.5f, "idle (eyeblink)"},
        {"character_3.json", {974, 38}, 0.7f, 0.4f, "idel"},
    };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        SkeletonNode* p = level->passenger(k);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isValid());
        EXPECT_EQ(d().findByFile(cases[k].skeleton), p);
        expectAt(p, cases[k].at);
        EXPECT_FLOAT_EQ(p->getScaleX(), POSX() * cases[k].sx);
        EXPECT_FLOAT_EQ(p->getScaleY(), POSY() * 0.7f);
        EXPECT_FLOAT_EQ(p->getTimeScale(), cases[k].timeScale);
        EXPECT_EQ(track(p, 0), cases[k].idle);
        EXPECT_EQ(p->getZOrder(), 0);
    }
    // D is created first, A last: A draws in front of B, which it overlaps.
    const auto& kids = level->getChildren();
    auto index = [&](Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
    // All four have z-order 0, so their place in the child list decides who is drawn on top: a
    // later child covers an earlier one.
    EXPECT_LT(index(level->passenger(kD)), index(level->passenger(kC)));
    EXPECT_LT(index(level->passenger(kB)), index(level->passenger(kA)));

    SkeletonNode* c = level->conductor();
    expectAt(c, {524, 236});
    EXPECT_FLOAT_EQ(c->getScaleX(), POSX() * 0.5f);
    EXPECT_FLOAT_EQ(c->getTimeScale(), 0.9f);
    EXPECT_EQ(track(c, 0), "idle_stand");

    // Comparing the whole list, not just searching it, also proves that no second sound starts
    // together with the opening prompt.
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"tap on the passenegers to fasten the sit belt.mp3"});
    EXPECT_NE(std::find(game.host.calls.begin(), game.host.calls.end(), "hideMore"), game.host.calls.end());
    EXPECT_FALSE(game.logged("missing"));
    EXPECT_FALSE(game.logged("no animation"));
}

TEST_F(Level6Test, BeltsMachineTicketsAndHandsWaitInTheirPlaces) {
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ProgressTimer* b = level->belt(k);
        expectAt(b, Level::passengerData(k).belt);
        EXPECT_EQ(b->getSprite()->getFileName(), "phase_6_seat-belt.png");
        EXPECT_EQ(b->getPercentage(), 0);
        // A change rate of (1, 0) means that only the width grows, with the full height shown from
        // the start. The midpoint then sets the side: x = 1 fills from the right edge, x = 0 from
        // the left.
        EXPECT_EQ(b->getBarChangeRate(), (Vec2{1, 0}));
        // C is drawn mirrored: its belt fills from the other side.
        EXPECT_EQ(b->getMidpoint(), k == kC ? (Vec2{0, 0}) : (Vec2{1, 1}));
        EXPECT_FLOAT_EQ(b->getScaleX(), POSMEAN());
    }
    // Opacity 2 out of 255 cannot be noticed by the player, yet the node keeps its position and
    // size and can still serve as an area to hit.
    EXPECT_EQ(level->bagTarget()->getOpacity(), 2);
    expectAt(level->bagTarget(), {455, 239});

    // The machine waits above the screen, in window units.
    EXPECT_EQ(level->ticketMachine()->getPosition(), (Vec2{8, 1000}));
    // The tag carries the button's state: 101 while it can be pressed, 102 after a press, and 101
    // again once the machine has left.
    EXPECT_EQ(level->machineButton()->getTag(), 101);
    EXPECT_FALSE(level->machineTicket()->isVisible());
    EXPECT_FALSE(level->looseTicket()->isVisible());
    expectAt(level->looseTicket(), {530, 199});
    EXPECT_FLOAT_EQ(level->looseTicket()->getRotation(), -30);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(level->ticketTarget(k)->isVisible());
        expectAt(level->ticketTarget(k), ticketTargetOfCycle(k));
    }
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        // Hands 1 to 4 point at the belts of passengers A to D, so hand k + 1 belongs to passenger
        // k. Hand 5 is for the bag and hand 6 for the ticket; both stay hidden until their step
        // comes.
        EXPECT_EQ(level->hand(i)->isVisible(), i <= 4);
        EXPECT_EQ(level->hand(i)->isFlippedX(), i >= 3);
    }
    // The belt hands swing between their two points.
    d().wait(0.5);
    // The swing is sampled twice: hand 1 is at x 175 after 0.5 s and at x 195 after 1.1 s. The
    // wider tolerance of 1 allows for a sample that falls a step beside the turning point.
    expectAt(level->hand(1), {175, 229}, 1);
    expectAt(level->hand(3), {686, 200}, 1);
    d().wait(0.6);
    expectAt(level->hand(1), {195, 229}, 1);

    SettingPanel* panel = level->settingsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getZOrder(), 100);
    EXPECT_FLOAT_EQ(panel->getPositionX(), POSX() * 770);
    // Both pointers are cast to Node* so that they can be compared at all, whatever their declared
    // types. The level's panel has to be an object of its own, not the one the global Setting1
    // refers to.
    EXPECT_NE(static_cast<Node*>(Setting1), static_cast<Node*>(panel));
}

TEST_F(Level6Test, TheTallPhoneBackgroundIsNotStretched) {
    start({1136, 640});
    // The frame's shape selects the background picture. The one for this frame is used at scale 1,
    // and the other must not be loaded beside it; the second launch below checks the stretched
    // case.
    Sprite* bg = static_cast<Sprite*>(d().findByFile("phase_6_iphn5.png"));
    ASSERT_NE(bg, nullptr);
    EXPECT_FLOAT_EQ(bg->getScaleX(), 1);
    EXPECT_EQ(d().findByFile("phase_6_ipad.png"), nullptr);
    Sprite* wide = nullptr;
    start();
    wide = static_cast<Sprite*>(d().findByFile("phase_6_ipad.png"));
    ASSERT_NE(wide, nullptr);
    EXPECT_FLOAT_EQ(wide->getScaleX(), POSX());
    EXPECT_FLOAT_EQ(wide->getScaleY(), POSY());
}

// ---- idle ticks ----

TEST_F(Level6Test, DsIdleTickComesEverySecondAndAsOnlyEveryTenSeconds) {
    // A reaction empties track 0; the next idle tick fills it again.
    level->ch_1_move_anim();
    level->ch_4_move_anim();
    EXPECT_EQ(track(level->passenger(kA), 0), "");
    EXPECT_EQ(track(level->passenger(kD), 1), "movment_eyeblink");
    // The reactions were called directly, so no game progress is needed to empty track 0. After
    // 1.05 s D has had a tick and A has not.
    d().wait(1.05);
    EXPECT_NE(track(level->passenger(kD), 0), "");
    EXPECT_EQ(track(level->passenger(kA), 0), "");
    // The waits add up to 1.05 + 8.8 = 9.85 s, then to 10.05 s, so the last two checks stand on
    // either side of A's ten-second tick.
    d().wait(8.8);  // 9.85 s
    EXPECT_EQ(track(level->passenger(kA), 0), "");
    d().wait(0.2);  // 10.05 s
    EXPECT_NE(track(level->passenger(kA), 0), "");
}

TEST_F(Level6Test, IdleTicksKeepTheQueueShortForTheWholeScene) {
    // D ticks every second but a pair takes ten; two minutes must not pile up animations.
    d().wait(120);
    // Two minutes bring about 120 ticks for D but leave room for only about 12 pairs of ten
    // seconds. If each tick added its pair, the queue would grow without end and the log would
    // show it.
    EXPECT_FALSE(game.logged("queued"));
    for (int k = 0; k < 4; ++k) EXPECT_NE(track(level->passenger(k), 0), "") << k;
}

// ---- seat belts ----

TEST_F(Level6Test, ABuckleFillsTheBeltHidesItsHandAndBurstsAtThePassenger) {
    tapAt(kOnly[kC]);
    EXPECT_EQ(level->beltsDone(), 1);
    EXPECT_EQ(played(kButtonSound), 1);
    EXPECT_EQ(played(kBurst), 1);
    EXPECT_FALSE(level->hand(3)->isVisible());
    EXPECT_TRUE(level->hand(1)->isVisible());
    ASSERT_NE(level->currentBurst(), nullptr);
    expectAt(level->currentBurst(), {806, 150});
    EXPECT_EQ(level->currentBurst()->getZOrder(), 10000);
    // A belt takes about half a second to fill, so a quarter of a second shows it half way, where
    // the side it grows from can be seen.
    d().wait(0.25);
    // Half full, growing from its left edge (it is drawn mirrored).
    Rect shown = level->belt(kC)->shownFraction();
    EXPECT_NEAR(shown.origin.x, 0, 0.01);
    EXPECT_NEAR(shown.size.width, 0.5, 0.05);
    tapAt(kOnly[kA]);
    d().wait(0.25);
    shown = level->belt(kA)->shownFraction();
    // A's belt grows from the right: the right end of the shown part, origin plus width, stays at
    // 1 while the origin moves from 1 towards 0. Near half way it is about 0.5, well above 0.3.
    EXPECT_NEAR(shown.origin.x + shown.size.width, 1, 0.01);
    EXPECT_GT(shown.origin.x, 0.3);
    d().wait(0.5);
    EXPECT_FLOAT_EQ(level->belt(kC)->getPercentage(), 100);
    EXPECT_FLOAT_EQ(level->belt(kA)->getPercentage(), 100);
}

TEST_F(Level6Test, AFullBeltPassesTheTapToTheNextPassengerUnderTheFinger) {
    // A is in front and gets the first tap. B's belt has to stay at 0, which shows that one tap
    // serves one passenger even where two boxes overlap.
    tapAt(kOnAAndB);
    EXPECT_EQ(level->beltsDone(), 1);
    EXPECT_GT(level->belt(kA)->getPercentage(), 0);
    EXPECT_EQ(level->belt(kB)->getPercentage(), 0);
    tapAt(kOnAAndB);
    EXPECT_EQ(level->beltsDone(), 2);
    // Checked as more than 0, not as 100, because the belt fills over time while the count rises
    // at once.
    EXPECT_GT(level->belt(kB)->getPercentage(), 0);
    // Both full: the tap plays nothing.
    tapAt(kOnAAndB);
    EXPECT_EQ(level->beltsDone(), 2);
    EXPECT_EQ(played(kButtonSound), 2);
    // A tap on no passenger does nothing either.
    tapAt({512, 700});
    EXPECT_EQ(level->beltsDone(), 2);
}

TEST_F(Level6Test, TheConductorWalksAtTheFirstTouchUpAfterTheFourthBelt) {
    for (int k : {kD, kB, kC}) tapAt(kOnly[k]);  // any order
    Vec2 a = kOnly[kA];
    // The press and the release are sent separately because they do different things: the press
    // buckles the belt and raises the count, and only the release ends the belt phase and starts
    // the walk.
    d().down(a.x, a.y);
    EXPECT_EQ(level->beltsDone(), 4);
    EXPECT_TRUE(level->beltPhase());
    d().up(a.x, a.y);
    EXPECT_FALSE(level->beltPhase());
    SkeletonNode* c = level->conductor();
    // The walk plays on track 1 with the idle on track 0 cleared. conductor_common is unscheduled
    // for as long as the walk lasts and is running again by 7.12 s.
    EXPECT_EQ(track(c, 1), "walk_1");
    EXPECT_EQ(track(c, 0), "");
    EXPECT_FALSE(level->isScheduled(&Level::conductor_common));
    EXPECT_FALSE(level->handBag());
    d().wait(7.02);
    expectAt(c, {520, 77});
    // The conductor starts at half of POSX() and arrives at the full value, so the figure grows
    // while coming forward.
    EXPECT_FLOAT_EQ(c->getScaleX(), POSX());
    EXPECT_FALSE(level->hand(5)->isVisible());
    EXPECT_EQ(played("tap on the bag .mp3"), 0);
    d().wait(0.1);  // 7.12 s
    EXPECT_TRUE(level->hand(5)->isVisible());
    EXPECT_TRUE(level->handBag());
    EXPECT_EQ(played("tap on the bag .mp3"), 1);
    EXPECT_FLOAT_EQ(c->getTimeScale(), 0.5f);
    EXPECT_TRUE(level->isScheduled(&Level::conductor_common));
}

// ---- tickets ----

TEST_F(Level6Test, TheBagCallsTheMachineOnlyWhenItIsReady) {
    tapAt(kBag);  // still fastening belts
    EXPECT_EQ(played(kButtonSound), 0);
    EXPECT_EQ(level->ticketMachine()->getPosition(), (Vec2{8, 1000}));

    fastenBelts();
    const int before = played(kButtonSound);
    d().down(kBag.x, kBag.y);
    // The time is taken between press and release, since the press already starts the machine. The
    // checks below are all measured from here, so the extra tap on the bag does not shift them.
    const double tapped = d().now();
    d().up(kBag.x, kBag.y);
    EXPECT_EQ(played(kButtonSound), before + 1);
    EXPECT_FALSE(level->hand(5)->isVisible());
    EXPECT_FALSE(level->handBag());
    // The machine is down: the bag does nothing more.
    tapAt(kBag);
    EXPECT_EQ(played(kButtonSound), before + 1);
    // The samples at 1.45 s and 1.52 s enclose the moment the prompt starts, so one that comes too
    // early fails as well as one that comes too late.
    waitUntil(tapped + 1.45);
    EXPECT_EQ(played("click the button .mp3"), 0);
    waitUntil(tapped + 1.52);
    EXPECT_EQ(played("click the button .mp3"), 1);
    waitUntil(tapped + 2.02);  // landed, in window units
    EXPECT_NEAR(level->ticketMachine()->getPositionX(), 8, 0.01);
    EXPECT_NEAR(level->ticketMachine()->getPositionY(), 12, 0.01);
}

TEST_F(Level6Test, TheButtonPrintsOneTicketAndASecondPressDoesNothing) {
    fastenBelts();
    tapAt(kBag);
    d().wait(2.1);
    Vec2 button = d().canvasCentreOf(*level->machineButton());
    tapAt(button);
    EXPECT_EQ(played("machine switch tap.mp3"), 1);
    EXPECT_EQ(level->machineButton()->getTag(), 102);
    EXPECT_FALSE(level->machineButton()->isEnabled());
    // The same point is tapped while the machine is still there. The disabled button must swallow
    // the press, or a second print would run into the first.
    tapAt(button);
    EXPECT_EQ(played("machine switch tap.mp3"), 1);
    d().wait(1.0);
    EXPECT_EQ(played("paper out.mp3"), 1);
    EXPECT_FALSE(level->machineTicket()->isVisible());
    d().wait(0.45);  // 1.45 s: printed
    EXPECT_TRUE(level->machineTicket()->isVisible());
    d().wait(1.75);  // 3.2 s: the machine leaves, the loose ticket is out
    EXPECT_FALSE(level->ticketMachine()->isVisible());
    // By 3.2 s the machine, its button and the paper strips are back in their starting state. The
    // next passenger's cycle uses the same nodes, so anything left unreset would show there.
    EXPECT_EQ(level->ticketMachine()->getPosition(), (Vec2{8, 1000}));
    EXPECT_TRUE(level->looseTicket()->isVisible());
    expectAt(level->looseTicket(), {530, 199});
    EXPECT_EQ(level->machineButton()->getTag(), 101);
    EXPECT_TRUE(level->machineButton()->isEnabled());
    expectAt(level->paperStrip(1), {517, 549});
    expectAt(level->paperStrip(2), {519, 550});
    // ticketVisible() is not the sprite's visibility: the loose ticket can already be seen at 3.2
    // s, but this turns true only by 3.45 s, when the hand appears too.
    EXPECT_FALSE(level->ticketVisible());
    d().wait(0.25);
    EXPECT_TRUE(level->ticketMachine()->isVisible());  // shown again, off-screen
    EXPECT_FALSE(level->machineTicket()->isVisible());
    EXPECT_TRUE(level->hand(6)->isVisible());
    EXPECT_TRUE(level->ticketVisible());
    EXPECT_EQ(played("give the tickets to the passengers .mp3"), 0);
    d().wait(0.6);  // 4.05 s
    EXPECT_EQ(played("give the tickets to the passengers .mp3"), 1);
}

TEST_F(Level6Test, ATouchAnywhereTakesTheTicketButOnlyTheHighlightedPassengerAcceptsIt) {
    fastenBelts();
    printTicket();
    const int before = played(kButtonSound);
    // The press is far from the ticket, which rests at (530, 199), and still takes it. The move to
    // (880, 690) then puts the ticket at (880, 690 + 80).
    d().down(900, 700);
    EXPECT_EQ(played(kButtonSound), before + 1);
    EXPECT_FALSE(level->hand(6)->isVisible());
    d().move(880, 690);
    // The ticket jumps under the finger, 80 above it.
    expectAt(level->looseTicket(), {880, 770});
    // The settings panel is hidden for the length of a drag and comes back on release, also when
    // the ticket was not accepted.
    EXPECT_FALSE(level->settingsPanel()->isVisible());
    // C's target is not the first ticket's: D comes first.
    Vec2 c = Level::passengerData(kC).ticketTarget;
    d().move(c.x, c.y - 80);
    EXPECT_EQ(level->ticketsGiven(), 0);
    d().up(c.x, c.y - 80);
    EXPECT_TRUE(level->settingsPanel()->isVisible());
    EXPECT_EQ(level->looseTicket()->getZOrder(), 1);
    d().wait(0.25);
    expectAt(level->looseTicket(), {530, 199});
    EXPECT_EQ(level->looseTicket()->getNumberOfRunningActions(), 0u);  // no pulse any more
    EXPECT_TRUE(level->ticketTarget(0)->isVisible());

    dragTicketTo(ticketTargetOfCycle(0));
    EXPECT_EQ(level->ticketsGiven(), 1);
    // The accepted target is parked, so it cannot catch the ticket of a later cycle.
    EXPECT_TRUE(parked(level->ticketTarget(0)));
    expectAt(level->currentBurst(), {980, 235});
    expectAt(level->looseTicket(), {980, 235});
    EXPECT_FALSE(level->ticketVisible());
    // The bag is ready again as soon as the ticket is given, while its hand and the spoken prompt
    // follow a little later. The prompt count of 2 is the first call plus this one.
    EXPECT_TRUE(level->handBag());
    d().wait(0.25);
    EXPECT_EQ(track(level->passenger(kD), 1), "movment_eyeblink");
    EXPECT_TRUE(level->hand(5)->isVisible());
    d().wait(0.4);
    EXPECT_EQ(played("tap on the bag .mp3"), 2);
}

TEST_F(Level6Test, TicketsGoToDCBAAndTheFourthEndsTheConductorsWork) {
    fastenBelts();
    const char* reactions[4] = {"movment_eyeblink", "movment", "movment_eyeblink", "movment_eyeblink"};  // A–D
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        printTicket();
        dragTicketTo(ticketTargetOfCycle(k));
        ASSERT_EQ(level->ticketsGiven(), k + 1);
        d().wait(0.25);
        // The reactions are listed by passenger and the loop runs by cycle, so both use 3 - k. In
        // cycle 2 that is passenger 1 (B), the one with the plain "movment".
        EXPECT_EQ(track(level->passenger(3 - k), 1), reactions[3 - k]);
        d().wait(0.45);
    }
    // 0.7 s after the fourth: the burst at 0.3 s and the conductor gone at 0.5 s.
    EXPECT_FALSE(level->handBag());
    EXPECT_FALSE(level->conductor()->isVisible());
    EXPECT_TRUE(parked(level->conductor()));
    const int buttons = played(kButtonSound);
    tapAt(kBag);
    EXPECT_EQ(played(kButtonSound), buttons);
    // The snack layer is built only when it is needed, so its pointer is null until about one
    // second after the fourth ticket. Its nodes must not be asked for before that.
    EXPECT_EQ(level->snackLayer(), nullptr);
    d().wait(0.35);  // 1.05 s
    ASSERT_NE(level->snackLayer(), nullptr);
    EXPECT_EQ(played("it's snacks time .mp3"), 0);
    d().wait(0.5);
    EXPECT_EQ(played("it's snacks time .mp3"), 1);
}

// ---- snacks ----

TEST_F(Level6Test, EveryShuffleIsAPermutationShownAlikeOnBubblesAndPlates) {
    std::set<std::array<int, 4>> seen;
    std::vector<std::unique_ptr<Scene>> scenes;
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE(run);
        auto scene = Level::scene();
        // The scene owns the level, so this raw pointer is good only as long as the scene lives.
        // The two methods called next are run by hand, so the plates can be looked at without
        // playing up to them.
        Level* l = static_cast<Level*>(scene->getChildren().front());
        l->Eating_layer_method();
        l->original_plate();
        auto items = l->itemOrder();
        auto thinks = l->thinkOrder();
        std::array<int, 4> sorted = items, sortedThinks = thinks;
        std::sort(sorted.begin(), sorted.end());
        std::sort(sortedThinks.begin(), sortedThinks.end());
        // Sorted copies are compared, which finds a doubled or lost item. The unsorted order is
        // still needed below, where bubble, plate and carried plate of each passenger must show
        // the same item number.
        EXPECT_EQ(sorted, (std::array<int, 4>{0, 1, 2, 3}));
        EXPECT_EQ(sortedThinks, (std::array<int, 4>{0, 1, 2, 3}));
        for (int k = 0; k < 4; ++k) {
            const std::string n = std::to_string(items[size_t(k)]);
            EXPECT_EQ(l->bubble(k)->getFileName(), "phase_6_think_item_" + n + ".png");
            EXPECT_EQ(l->plate(k)->getFileName(), "phase_6_plate_item_" + n + ".png");
            EXPECT_EQ(l->carriedPlate(k)->getFileName(), "phase_6_plate_item_" + n + ".png");
        }
        seen.insert(items);
        scenes.push_back(std::move(scene));
    }
    // Some chance remains that six fair shuffles all agree. With 24 possible orders it is 1 in 24
    // to the fifth power, about one in eight million.
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(Level6Test, TheWaitressBringsTheTrayAndThePlatesWaitUntilItIsDown) {
    fastenBelts();
    giveAllTickets();
    // The layer appears on a step of the clock, not at a round time, so the first step that shows
    // it becomes the zero point for the checks that follow.
    const double t0 = stepUntil([&] { return level->snackLayer() != nullptr; });
    d().steps(1);
    SkeletonNode* w = level->waitress();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(level->snackLayer()->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(track(w, 1), "Simple_walk_iblink");
    // The tray she carries is a sprite of its own, not her skeleton's plate.
    ASSERT_NE(w->skeleton()->findSlot("Plate"), nullptr);
    EXPECT_EQ(w->skeleton()->findSlot("Plate")->attachment, nullptr);
    waitUntil(t0 + 0.2);
    for (int k = 0; k < 4; ++k) {
        expectAt(level->bubble(k), Level::passengerData(k).thought);
        // A bubble is turned so that its tail points at its passenger.
        const int item = level->itemOrder()[size_t(k)];
        // Which way a picture must be turned depends on both item and side. Items 0 and 1 are
        // flipped for C and D, items 2 and 3 for A and B: item 0 is unflipped over A but flipped
        // over C.
        EXPECT_EQ(level->bubble(k)->isFlippedX(), k <= kB ? item >= 2 : item <= 1) << k;
        EXPECT_EQ(level->snackTarget(k)->getOpacity(), 2);
        expectAt(level->snackTarget(k), Level::passengerData(k).snackTarget, 1);
    }
    EXPECT_FALSE(level->trayHand()->isVisible());
    EXPECT_FALSE(level->snackPhase());
    EXPECT_EQ(level->plate(0), nullptr);
    waitUntil(t0 + 6.95);
    EXPECT_EQ(played("serve the foods to passengers .mp3"), 0);
    waitUntil(t0 + 7.05);
    EXPECT_EQ(played("serve the foods to passengers .mp3"), 1);
    waitUntil(t0 + 9.12);  // she has arrived
    expectAt(w, {522, 40});
    EXPECT_FLOAT_EQ(w->getScaleY(), POSY());
    EXPECT_TRUE(level->trayHand()->isVisible());
    // The hand over the tray shows slightly before the plates can be taken. Up to the start of the
    // snack phase plate(k) is null, which is why dragPlate checks the pointer first.
    EXPECT_FALSE(level->snackPhase());
    waitUntil(t0 + 9.2);  // the plates are on the table
    ASSERT_TRUE(level->snackPhase());
    EXPECT_FALSE(level->plateHeld());
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(level->plate(k), nullptr);
        expectAt(level->plate(k), kTrayPlace[k]);
        // The plates on the table are separate nodes from the ones she carried. The carried set is
        // hidden at the handover, or each plate would be seen twice.
        EXPECT_FALSE(level->carriedPlate(k)->isVisible());
    }
    EXPECT_FALSE(level->tableTray() == nullptr);
}

TEST_F(Level6Test, APlateOnTheWrongPassengerIsNotServedAndFliesBackToItsPlace) {
    toSnacks();
    dragPlate(0, Level::passengerData(kB).snackTarget);
    EXPECT_EQ(level->platesEaten(), 0);
    // The sound belongs to picking the plate up, so it plays even though the plate is not served.
    EXPECT_EQ(played(kToyTap), 1);
    EXPECT_TRUE(parked(level->trayHand()));
    EXPECT_FALSE(level->plateHeld());
    EXPECT_TRUE(level->settingsPanel()->isVisible());
    d().wait(0.35);
    expectAt(level->plate(0), kTrayPlace[0]);
    d().wait(1.2);  // the tray hand has gone for good: its swing does not bring it back
    EXPECT_TRUE(parked(level->trayHand()));
    EXPECT_TRUE(level->bubble(kA)->getNumberOfRunningActions() > 0);
    d().wait(1.5);  // after the three wobbles
    // About 3 s after the drop the plate must be back at its exact normal size. A wobble that left
    // a remainder would add up with each wrong try.
    EXPECT_FLOAT_EQ(level->plate(0)->getScaleX(), POSX());
}

TEST_F(Level6Test, AServedSnackIsEatenWithCrumbsThanksAndForCAndDAnEnjoy) {
    toSnacks();
    struct Case {
        int k;
        bool enjoy;
    } cases[] = {{kC, true}, {kA, false}, {kD, true}, {kB, false}};  // any order
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        // Both counts are taken before each snack, because the sounds of the earlier passengers
        // stay in the log.
        const int enjoys = played("enjoy the snacks .mp3");
        const int thanks = playedAnyOf(kSnackThanks);
        dragPlate(c.k, Level::passengerData(c.k).snackTarget);
        EXPECT_EQ(level->bubble(c.k)->isVisible(), false);
        ASSERT_NE(level->crumbs(), nullptr);
        expectAt(level->crumbs(), Level::passengerData(c.k).mouth);
        // On being served the plate jumps from the finger to the mouth, where it shrinks to scale
        // 0 within 1.1 s.
        expectAt(level->plate(c.k), Level::passengerData(c.k).mouth);
        d().wait(0.15);
        EXPECT_EQ(track(level->passenger(c.k), 1), "eat");
        d().wait(0.4);
        EXPECT_EQ(playedAnyOf(kSnackThanks), thanks + 1);
        d().wait(0.55);  // 1.1 s
        EXPECT_EQ(played("enjoy the snacks .mp3"), enjoys + (c.enjoy ? 1 : 0));
        EXPECT_FLOAT_EQ(level->plate(c.k)->getScaleX(), 0);
        // The blinking stopped with the bubble hidden.
        d().wait(3);
        // The bubble had been blinking, and a blink that went on would switch it visible again.
        // Looking once more after three further seconds rules that out.
        EXPECT_FALSE(level->bubble(c.k)->isVisible());
    }
    EXPECT_EQ(played("eating.mp3"), 4);
    EXPECT_EQ(level->platesEaten(), 4);
    EXPECT_FALSE(level->snackPhase());
}

TEST_F(Level6Test, DsSnackIsTakenAtItsOwnBoxWhereverItsCircleIs) {
    toSnacks();
    // Only the visible circle is moved. For D the level compares the plate with a fixed area and
    // not with this node, so moving the circle must change nothing.
    level->snackTarget(kD)->setPosition(designPoint(500, 700));
    // The circle's new place does not serve D ...
    dragPlate(kD, {500, 700});
    EXPECT_EQ(level->platesEaten(), 0);
    d().wait(2);
    // ... its fixed box does.
    dragPlate(kD, Level::passengerData(kD).snackTarget);
    // The two seconds before this drag let the plate fly back and settle, since dragPlate reads
    // its start from where the plate is now.
    EXPECT_EQ(level->platesEaten(), 1);
}

TEST_F(Level6Test, AServedPlateCannotBePickedAgainWhileItShrinks) {
    toSnacks();
    dragPlate(kB, Level::passengerData(kB).snackTarget);
    ASSERT_EQ(level->platesEaten(), 1);
    const int taps = played(kToyTap);
    Vec2 mouth = Level::passengerData(kB).mouth;
    // The served plate lies at the mouth and is still shrinking, so the press lands on it. The
    // move then brings the finger 90 lower, where a held plate would sit on B's mouth again.
    d().down(mouth.x, mouth.y);
    EXPECT_EQ(played(kToyTap), taps);
    EXPECT_FALSE(level->plateHeld());
    d().move(mouth.x + 5, mouth.y - 90);
    d().up(mouth.x + 5, mouth.y - 90);
    EXPECT_EQ(level->platesEaten(), 1);
}

TEST_F(Level6Test, TheFourthSnackSendsTheWaitressAwayAndTheGiftGirlIn) {
    toSnacks();
    serveAll();
    // 1.1 s after the fourth: waitress and table tray gone, another burst at the centre.
    EXPECT_FALSE(level->waitress()->isVisible());
    EXPECT_TRUE(parked(level->waitress()));
    EXPECT_FALSE(level->tableTray()->isVisible());
    expectAt(level->currentBurst(), {512, 384});
    EXPECT_EQ(level->giftLayer(), nullptr);
    // With the 1.1 s from serveAll() this makes 2.1 s after the fourth snack, just past the two
    // seconds after which the gift layer is made.
    d().wait(1);
    ASSERT_NE(level->giftLayer(), nullptr);
    EXPECT_TRUE(level->giftPhase());
    EXPECT_EQ(track(level->giftGirl(), 1), "Simple_walk_iblink");
}

// ---- gifts ----

TEST_F(Level6Test, TheBoxOpensOnlyOnceTheGirlHasPutItDown) {
    toSnacks();
    serveAll();
    const double t0 = stepUntil([&] { return level->giftLayer() != nullptr; });
    d().steps(1);
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(level->gift(k)->isVisible());
    waitUntil(t0 + 6.05);
    EXPECT_EQ(played("open the surprise .mp3"), 1);
    waitUntil(t0 + 8.9);  // the box is still in her arms
    tapAt(kBoxOnly);
    tapAt({571, 351});  // the teddy
    EXPECT_EQ(played(kBoxOpen), 0);
    EXPECT_EQ(played(kToyTap), 4);  // the plates' only
    // A turn of -1 means that the box is still closed. Opening it sets the turn to 0, the first
    // gift, and from then on the turn names the only gift that can be taken.
    EXPECT_EQ(level->giftTurn(), -1);
    waitUntil(t0 + 9.05);
    expectAt(level->giftGirl(), {522, 40});
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(level->gift(k)->isVisible());
    EXPECT_TRUE(level->boxFront()->isVisible());
    EXPECT_EQ(played("tap on the box .mp3"), 1);
    EXPECT_FALSE(level->giftHeld());
    EXPECT_FALSE(level->boxHand()->isVisible());
    d().steps(1);
    // The box has left her arms.
    EXPECT_EQ(level->giftGirl()->skeleton()->findSlot("Gift-Box")->attachment, nullptr);
    waitUntil(t0 + 9.15);
    EXPECT_TRUE(level->boxHand()->isVisible());
    waitUntil(t0 + 10.05);
    EXPECT_EQ(played("distribute the gifts to passengers .mp3"), 1);

    tapAt(kBoxOnly);
    EXPECT_EQ(played(kBoxOpen), 1);
    EXPECT_EQ(level->giftTurn(), 0);
    EXPECT_TRUE(parked(level->boxHand()));
    EXPECT_EQ(level->boxHand()->getOpacity(), 0);
    EXPECT_GT(level->gift(0)->getNumberOfRunningActions(), 0u);  // the teddy pulses
    // A second tap must not open the box again: the sound count stays at 1 although the front is
    // still on its way out.
    tapAt(kBoxOnly);
    EXPECT_EQ(played(kBoxOpen), 1);
    d().wait(1.6);
    EXPECT_TRUE(parked(level->boxFront()));
}

TEST_F(Level6Test, GiftsGoInOrderAndAReleasedGiftFliesToItsListedPlace) {
    toGifts();
    tapAt(kBoxOnly);
    ASSERT_EQ(level->giftTurn(), 0);
    const int taps = played(kToyTap);
    // The giraffe is not next: touching it (where no other gift lies) does nothing.
    Vec2 giraffe{500, 395};
    // Gift 1 is touched while the turn is 0. It has to stay put even though the finger moves on by
    // 100, and the turn must not change.
    d().down(giraffe.x, giraffe.y);
    EXPECT_FALSE(level->giftHeld());
    d().move(giraffe.x, giraffe.y + 100);
    d().up(giraffe.x, giraffe.y + 100);
    EXPECT_EQ(played(kToyTap), taps);
    expectAt(level->gift(1), {527, 350});
    EXPECT_EQ(level->giftTurn(), 0);

    // A gift does not fly back to where it started. Gift 1 starts at (527, 350) but returns to
    // (488, 349), and its old place is the one that gift 0 returns to.
    struct Case {
        int k;
        Vec2 flyBack;
    } cases[] = {{0, {527, 350}}, {1, {488, 349}}, {2, {571, 351}}, {3, {519, 334}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        dragGift(c.k, {300, 600});
        // Each gift is picked up twice, once for the failed drag and once to be given. So before
        // gift k there were 2 * k pick-ups, and this is one more: for k = 2 that makes 5.
        EXPECT_EQ(played(kToyTap), taps + 1 + 2 * c.k);
        EXPECT_TRUE(level->giftTarget(c.k)->isVisible());
        d().wait(0.35);
        expectAt(level->gift(c.k), c.flyBack);
        EXPECT_EQ(level->giftTurn(), c.k);
        giveGift(c.k);
        EXPECT_EQ(level->giftTurn(), c.k + 1);
        // The counter follows the gifts up to 3 and then goes from 3 to 5 with the fourth. Code
        // that waits for the end has to compare with 5, not 4.
        EXPECT_EQ(level->giftsGiven(), c.k == 3 ? 5 : c.k + 1);
        expectAt(level->gift(c.k), Level::passengerData(c.k).giftTarget);
        EXPECT_TRUE(parked(level->giftTarget(c.k)));
        d().wait(3.1);
    }
}

TEST_F(Level6Test, GivingTwoGiftsWithinOneSecondPlaysOneAppreciation) {
    toGifts();
    tapAt(kBoxOnly);
    giveGift(0);
    EXPECT_TRUE(level->appreciationPlaying());
    d().wait(0.12);
    EXPECT_EQ(track(level->passenger(kA), 1), "movment_eyeblink");
    EXPECT_EQ(played("toy put tap.mp3"), 1);
    // The drag takes 0.4 s, so the second gift arrives roughly half a second after the first,
    // while the first appreciation still counts as playing. The gift is accepted, but no second
    // thanks is spoken.
    giveGift(1);  // within the teddy's window
    ASSERT_EQ(level->giftTurn(), 2);
    d().wait(0.5);
    EXPECT_EQ(playedAnyOf(kGiftThanks), 1);
    d().wait(3);
    EXPECT_FALSE(level->appreciationPlaying());
    giveGift(2);
    d().wait(0.3);
    // With the flag cleared again the third gift brings a new thanks. The total of 2 for three
    // gifts shows that the skipped one was dropped and not played late.
    EXPECT_EQ(playedAnyOf(kGiftThanks), 2);
}

// ---- leaving ----

TEST_F(Level6Test, TheBackKeyWaitsOneSecondThenLeavesWithoutProgress) {
    // The key is pressed as soon as the level is open and must be ignored. The same press after
    // one more second is the one that leaves.
    d().back();
    d().steps(2);
    EXPECT_EQ(runningClass(), "Phase_6");
    d().wait(1);
    d().back();
    d().steps(2);
    auto scenes = d().events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back()["class"], "Level_Screen");
    EXPECT_EQ(scenes.back()["transition"], "fade");
    EXPECT_DOUBLE_EQ(scenes.back()["duration"].get<double>(), 1.0);
    // The level still exists during the one-second fade, so its touch has to be off by now, or a
    // tap could still change the game. Its pointer is not used after the fade.
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_FALSE(d().events("effect").empty());
    EXPECT_EQ(d().events("effect").back()["op"], "stopAll");
    d().wait(1.1);
    EXPECT_EQ(runningClass(), "Level_Screen");
    // Only the first-run default (false) was ever written.
    for (auto& s : game.storeLog()) EXPECT_NE(s, "Level_7_Complete=true");
}

TEST_F(Level6Test, TheBackKeyDuringTheArrivalStillLeavesWithoutProgress) {
    toGifts();
    tapAt(kBoxOnly);
    for (int k = 0; k < 4; ++k) {
        giveGift(k);
        d().wait(3.1);
    }
    ASSERT_EQ(level->giftsGiven(), 5);  // 3.1 s into the arrival
    // The number of store entries is kept to compare with after leaving. It must not grow, because
    // pressing back at this point cancels the saving that the arrival would bring.
    const size_t storeEvents = game.storeLog().size();
    d().back();
    // 3.1 + 3 s reach past the 4 s and 5 s marks at which an undisturbed arrival shows the ad and
    // stores the flag, so a timer that survived the key press would be caught.
    d().wait(3);
    EXPECT_EQ(runningClass(), "Level_Screen");
    EXPECT_EQ(game.storeLog().size(), storeEvents);
    for (auto& e : d().events("bridge")) EXPECT_NE(e["op"], "ShowFullScreenAd");
    EXPECT_EQ(LevelButon_Tap, 0);
}

// The whole level by touch only, checked on the trace.
TEST_F(Level6Test, TheWholeLevelPlayedByTouchEndsOnTheMapWithItsFlag) {
    toGifts();
    tapAt(kBoxOnly);
    for (int k = 0; k < 4; ++k) {
        giveGift(k);
        if (k < 3) d().wait(3.1);
    }
    ASSERT_EQ(level->giftsGiven(), 5);
    // The fourth gift is given in the move that bursts the stars at D.
    double lastGift = 0;
    for (auto& e : levelTrace().plays())
        if (e.value("file", std::string()) == kBurst) lastGift = e["t"].get<double>();
    d().wait(0.6);
    EXPECT_FALSE(level->giftGirl()->isVisible());
    EXPECT_FALSE(level->boxBack()->isVisible());
    EXPECT_FALSE(level->boxBackPart()->isVisible());
    d().wait(6);

    // The spoken prompts and the main effects, in order.
    const std::vector<std::string> story = {
        "tap on the passenegers to fasten the sit belt.mp3",
        "other button.mp3",
        "tap on the bag .mp3",
        "click the button .mp3",
        "machine switch tap.mp3",
        "paper out.mp3",
        "give the tickets to the passengers .mp3",
        "it's snacks time .mp3",
        "serve the foods to passengers .mp3",
        "toy tap.mp3",
        "eating.mp3",
        "enjoy the snacks .mp3",
        "open the surprise .mp3",
        "tap on the box .mp3",
        "distribute the gifts to passengers .mp3",
        "box open pop up.mp3",
        "toy put tap.mp3",
        "particle 3.mp3",
        "they have reached to their destination .mp3",
    };
    auto files = effectsPlayed();
    auto it = files.begin();
    for (const auto& s : story) {
        it = std::find(it, files.end(), s);
        EXPECT_NE(it, files.end()) << "missing or out of order: " << s;
        if (it == files.end()) break;
    }
    EXPECT_EQ(played("give the tickets to the passengers .mp3"), 4);
    EXPECT_EQ(played("eating.mp3"), 4);
    EXPECT_EQ(played("toy put tap.mp3"), 4);

    auto timeOf = [&](const std::string& file) {
        for (auto& e : levelTrace().plays())
            if (e.value("file", std::string()) == file) return e["t"].get<double>();
        return -1.0;
    };
    EXPECT_NEAR(timeOf("particle 3.mp3") - lastGift, 1.5, 0.05);
    EXPECT_NEAR(timeOf("they have reached to their destination .mp3") - lastGift, 2.0, 0.05);

    std::vector<double> ads;
    for (auto& e : d().events("bridge"))
        if (e.value("op", std::string()) == "ShowFullScreenAd") ads.push_back(e["t"].get<double>());
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_NEAR(ads[0] - lastGift, 4.0, 0.05);

    EXPECT_EQ(game.storeLog().back(), "flush");
    auto log = game.storeLog();
    auto flag = std::find(log.begin(), log.end(), "Level_7_Complete=true");
    ASSERT_NE(flag, log.end());
    ASSERT_NE(flag + 1, log.end());
    EXPECT_EQ(*(flag + 1), "flush");
    double flagAt = -1;
    for (auto& e : d().events("store"))
        if (e.value("op", std::string()) == "set" && e.value("key", std::string()) == "Level_7_Complete") flagAt = e["t"].get<double>();
    EXPECT_NEAR(flagAt - lastGift, 5.0, 0.05);
    EXPECT_EQ(LevelButon_Tap, 1);

    auto scenes = d().events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back()["class"], "Level_Screen");
    EXPECT_EQ(scenes.back()["transition"], "fade");
    EXPECT_DOUBLE_EQ(scenes.back()["duration"].get<double>(), 1.0);
    EXPECT_NEAR(scenes.back()["t"].get<double>() - lastGift, 5.0, 0.05);
    EXPECT_EQ(runningClass(), "Level_Screen");

    EXPECT_FALSE(game.logged("missing"));
    EXPECT_FALSE(game.logged("no animation"));
    EXPECT_FALSE(game.logged("unknown animation"));
    EXPECT_FALSE(game.logged("queued"));
}

}  // namespace
