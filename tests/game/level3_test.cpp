// Level 3, the drop-off ride: driving by the pedal (press, hold, boost, slide-off, release), the
// automatic stops at the passengers' destinations, the drops, the end of the ride with its flag
// and advertisement, the back key, and the scenery that answers taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/shell/ScreenProfile.h"
#include "Classes/widgets/SettingPanel.h"
#include "Classes/levels/View3.h"
#include "LevelTest.h"
#include "engine/content/SkeletonNode.h"
#include "engine/core/Layer.h"
#include "engine/graphics/Sprite.h"

using namespace engine;
using Level = View3;

namespace {

constexpr double kStep = 1.0 / 60;
constexpr Vec2 kPedal{948, 185};  // the middle of the accelerator, canvas point
const char* const kEngine = "bus start.mp3";
const char* const kStart = "it's time to drop the passengers.mp3";
const std::set<std::string> kStopPrompts{"tap on the same numbers which is there on the board .mp3",
                                         "tap on the  passenger.mp3"};
const std::vector<std::string> kDropSounds{"particle.mp3", "tap on numbers charactor.mp3", "good going .mp3"};
const std::set<std::string> kIdle{"idel eyeblink", "idel", "happy_bus_runtime"};

// Opens its level itself: each build of the level draws its own destinations.
class Level3Test : public LevelTestBase {
protected:
    Level* level = nullptr;
    double openedAt = 0;

    void SetUp() override { start(); }

    // A fresh launch straight into the level. The default frame gives a window whose two canvas
    // factors differ, so design and window units cannot be mixed up unnoticed.
    void start(Size frame = {1280, 800}) {
        game.launch(frame);
        open([](const Level&) { return true; });
    }
    // Builds levels until one has the destinations `wanted` asks for (each build draws its own),
    // and runs it.
    void open(const std::function<bool(const Level&)>& wanted) {
        for (int tries = 0; tries < 5000; ++tries) {
            auto scene = Level::scene();
            ASSERT_FALSE(scene->getChildren().empty());
            auto* candidate = static_cast<Level*>(scene->getChildren().front());
            if (!wanted(*candidate)) continue;
            level = candidate;
            firstEvent = d().events().size();
            openedAt = d().now();
            game.runtime().director().replaceScene(std::move(scene));
            d().steps(1);
            return;
        }
        FAIL() << "no draw of destinations matched";
    }
    void openWithDestinations(std::set<int> wanted) {
        open([wanted](const Level& l) {
            std::set<int> got;
            for (int p = 1; p <= Level::kPassengers; ++p) got.insert(l.destinationOf(p));
            return got == wanted;
        });
    }

    // How far the route has slid to the left, in design units.
    float slid() { return -level->routeLayer()->getPositionX() / POSX(); }
    // Writes of the level's flag since the level opened (the launch writes its defaults before).
    int flagWrites() {
        int n = 0;
        for (auto& e : levelTrace().events("store"))
            n += e.value("op", std::string()) == "set" && e.value("key", std::string()) == "Level_8_Complete";
        return n;
    }
    void slideTo(float designUnits) { level->routeLayer()->setPositionX(-POSX() * designUnits); }
    // A canvas point of a route-layer design point at the route's current slide.
    Vec2 onRoute(Vec2 design) { return {design.x - slid(), design.y}; }
    Vec2 centreOf(const Node* n) { return d().canvasCentreOf(*n); }
    void tapNode(const Node* n) {
        Vec2 c = centreOf(n);
        d().tap(c.x, c.y);
    }
    void tapPassenger(int p) { tapNode(level->seatedFigure(p)); }
    int passengerFor(int k) {
        for (int p = 1; p <= Level::kPassengers; ++p)
            if (level->destinationOf(p) == k) return p;
        return 0;
    }
    std::vector<int> destinationsInOrder() {
        std::vector<int> out;
        for (int p = 1; p <= Level::kPassengers; ++p) out.push_back(level->destinationOf(p));
        std::sort(out.begin(), out.end());
        return out;
    }
    // A short press and release on the pedal: the bus drives `seconds` and halts; the first
    // press of the level leaves drive input on afterwards.
    void pressFor(double seconds) {
        d().down(kPedal.x, kPedal.y);
        d().wait(seconds);
        d().up(kPedal.x, kPedal.y);
    }
    // Puts the route just past destination k by hand and lets the stop check find it.
    void arriveAt(int k) {
        slideTo(Level::destination(k).threshold + 1);
        d().wait(0.1);
    }
    // Drops every passenger in the order of their destinations, arriving at each by hand.
    void dropAllByHand() {
        for (int k : destinationsInOrder()) {
            arriveAt(k);
            ASSERT_TRUE(level->isWaitingAtStop()) << k;
            tapPassenger(passengerFor(k));
        }
    }
};

TEST_F(Level3Test, TheSceneIsBuiltWithTheBusStandingAndThePedalReady) {
    Sprite* bus = level->bus();
    EXPECT_EQ(bus->getFileName(), "VIew3_Bus.png");
    EXPECT_EQ(bus->getZOrder(), 15);
    EXPECT_EQ(bus->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(bus->getScaleX(), POSX());
    EXPECT_FLOAT_EQ(bus->getScaleY(), POSY());
    EXPECT_EQ(bus->getPosition(), designPoint(412, 118));
    EXPECT_EQ(level->frontWheel()->getPosition(), Vec2(585, 38));
    EXPECT_EQ(level->rearWheel()->getPosition(), Vec2(171, 38));

    Sprite* pedal = level->accelerator();
    EXPECT_EQ(pedal->getFileName(), "Accelerator.png");
    EXPECT_EQ(pedal->getTag(), 1);
    EXPECT_EQ(pedal->getZOrder(), 50);
    EXPECT_EQ(pedal->getPosition(), designPoint(948, 100));
    EXPECT_EQ(pedal->getOpacity(), 255);

    EXPECT_EQ(level->routeLayer()->getZOrder(), 10);
    EXPECT_EQ(level->routeLayer()->getPosition(), Vec2(0, 0));
    for (int k = 1; k <= Level::kDestinations; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(level->board(k)->getFileName(), "VIew3_Destinations" + std::to_string(k) + ".png");
        EXPECT_EQ(level->plate(k)->getFileName(), "VIew3_" + std::to_string(k) + ".png");
        EXPECT_EQ(level->board(k)->getParent(), level->routeLayer());
        EXPECT_EQ(level->board(k)->getPosition(),
                  designPoint(Level::destination(k).board.x, Level::destination(k).board.y));
        EXPECT_FLOAT_EQ(level->board(k)->getScaleX(), POSMEAN());
        EXPECT_FLOAT_EQ(level->plate(k)->getScaleY(), POSY());
    }
    for (int p = 1; p <= Level::kPassengers; ++p) {
        SCOPED_TRACE(p);
        SkeletonNode* seated = level->seatedFigure(p);
        EXPECT_TRUE(seated->isValid());
        EXPECT_EQ(seated->getParent(), bus);
        EXPECT_EQ(seated->getTag(), 1);
        EXPECT_EQ(seated->currentAnimationName(0), "happy_bus_runtime");
        EXPECT_FLOAT_EQ(seated->getTimeScale(), 0.4f);
        EXPECT_FALSE(level->pane(p)->isVisible());
        EXPECT_EQ(level->bubble(p)->getZOrder(), 20);
        SkeletonNode* standing = level->standingFigure(p);
        EXPECT_TRUE(standing->isValid());
        EXPECT_EQ(standing->getParent(), level->routeLayer());
        EXPECT_EQ(standing->getPosition(), designPoint(-1400, 220));
        EXPECT_FLOAT_EQ(standing->getScaleX(), Level::passenger(p).standingScale * POSMEAN());
    }
    EXPECT_EQ(level->driver()->getTag(), 1);

    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(static_cast<Node*>(setting), static_cast<Node*>(level->settingsPanel()));
    EXPECT_EQ(setting->getZOrder(), 100);
    EXPECT_FLOAT_EQ(setting->getPositionX(), POSX() * 770);
    EXPECT_NE(std::find(game.host.calls.begin(), game.host.calls.end(), "hideMore"), game.host.calls.end());
    EXPECT_FALSE(game.logged("missing"));
    EXPECT_FALSE(game.logged("unknown animation"));
}

TEST_F(Level3Test, EveryDrawGivesFourDistinctDestinationsAndTheBubblesShowThem) {
    std::set<int> seen;
    for (int draw = 0; draw < 60; ++draw) {
        auto scene = Level::scene();
        auto* l = static_cast<Level*>(scene->getChildren().front());
        std::set<int> numbers;
        for (int p = 1; p <= Level::kPassengers; ++p) {
            const int k = l->destinationOf(p);
            EXPECT_GE(k, 1);
            EXPECT_LE(k, 10);
            numbers.insert(k);
            seen.insert(k);
            EXPECT_EQ(l->bubble(p)->getFileName(), "VIew3_thinkingbubble" + std::to_string(k) + ".png");
        }
        EXPECT_EQ(numbers.size(), 4u) << "draw " << draw;
    }
    EXPECT_EQ(seen.size(), 10u);  // every number turns up sooner or later
}

TEST_F(Level3Test, TheOpeningTimelineSpeaksAtTwoSecondsAndStartsTheIdleLoops) {
    d().wait(1.4);
    EXPECT_EQ(level->seatedFigure(1)->getNumberOfRunningActions(), 0u);
    d().wait(0.2);  // 1.6 s: all five idle loops are running
    for (int p = 1; p <= Level::kPassengers; ++p) {
        EXPECT_TRUE(kIdle.count(level->seatedFigure(p)->currentAnimationName(0))) << p;
        EXPECT_EQ(level->seatedFigure(p)->getNumberOfRunningActions(), 1u) << p;
    }
    EXPECT_EQ(level->driver()->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(played(kStart), 0);
    d().wait(0.5);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kStart});
}

TEST_F(Level3Test, HoldingThePedalDrivesAtThreeHundredAndABoostAddsForty) {
    d().wait(1.1);
    d().down(kPedal.x, kPedal.y);
    EXPECT_EQ(played(kEngine), 1);
    d().wait(1.0);
    EXPECT_NEAR(slid(), 300, 6);
    EXPECT_NEAR(level->accelerator()->getScaleX(), 0.95f * POSX(), 1e-4);
    EXPECT_NE(level->frontWheel()->getRotation(), 0);
    d().up(kPedal.x, kPedal.y);
    const float halted = slid();
    d().wait(0.5);
    EXPECT_FLOAT_EQ(slid(), halted);  // the release halted the bus
    EXPECT_NEAR(level->accelerator()->getScaleX(), POSX(), 1e-4);
    EXPECT_TRUE(level->isDriveInputOn());

    // Second press: one move on the pedal boosts once; holding still then drives at 340.
    d().wait(0.6);
    d().down(kPedal.x, kPedal.y);
    d().move(kPedal.x + 2, kPedal.y);
    const float from = slid();
    d().wait(0.5);
    EXPECT_NEAR(slid() - from, 170, 6);
    d().up(kPedal.x + 2, kPedal.y);
}

TEST_F(Level3Test, AFingerMovingOnThePedalAddsAtMostOneBoostEveryHalfSecond) {
    d().wait(1.1);
    pressFor(0.1);  // drive input comes on with the first release
    d().wait(1.0);
    d().down(kPedal.x, kPedal.y);
    // A move every step for just under a second: boosts at the first move and half a second
    // later; the one-second re-arm request finds the half-second one pending and changes nothing.
    for (int i = 0; i < 56; ++i) d().move(kPedal.x + (i % 2 ? 3 : -3), kPedal.y);
    EXPECT_EQ(level->routeLayer()->getNumberOfRunningActions(), 3u);  // the drive and two boosts
    EXPECT_EQ(level->frontWheel()->getNumberOfRunningActions(), 3u);
    d().up(kPedal.x, kPedal.y);
    EXPECT_EQ(level->routeLayer()->getNumberOfRunningActions(), 0u);
}

TEST_F(Level3Test, ASecondPressWithinOneSecondIsIgnored) {
    d().wait(1.1);
    pressFor(0.2);
    const float halted = slid();
    d().wait(0.3);  // 0.5 s after the press
    pressFor(0.2);
    EXPECT_FLOAT_EQ(slid(), halted);
    EXPECT_EQ(played(kEngine), 1);
    d().wait(0.4);  // past 1 s
    d().down(kPedal.x, kPedal.y);
    EXPECT_EQ(played(kEngine), 2);
    d().wait(0.2);
    EXPECT_GT(slid(), halted + 50);
    d().up(kPedal.x, kPedal.y);
}

TEST_F(Level3Test, SlidingOffThePedalHaltsExceptDuringTheFirstPress) {
    d().wait(1.1);
    // First press of the level: drive input is still off, so the bus drives on off the pedal.
    d().down(kPedal.x, kPedal.y);
    d().move(700, 500);
    const float offAt = slid();
    d().wait(0.3);
    EXPECT_GT(slid(), offAt + 80);
    d().up(700, 500);  // the release elsewhere still halts it
    const float halted = slid();
    d().wait(0.3);
    EXPECT_FLOAT_EQ(slid(), halted);
    EXPECT_TRUE(level->isDriveInputOn());

    d().wait(0.8);
    d().down(kPedal.x, kPedal.y);
    d().wait(0.2);
    d().move(700, 500);  // now sliding off halts at once
    const float stopped = slid();
    const auto stops = d().events("effect");
    EXPECT_EQ(stops.back()["op"], "stop");
    d().wait(0.3);
    EXPECT_FLOAT_EQ(slid(), stopped);
    EXPECT_NEAR(level->accelerator()->getScaleX(), 0.95f * POSX(), 1e-3);  // keeps its pressed look
    d().up(700, 500);
}

TEST_F(Level3Test, TenSecondsHaltedMakeThePassengersSadAndThePedalCheersThemUp) {
    d().wait(1.1);
    pressFor(0.2);
    d().wait(9.8);
    EXPECT_EQ(level->seatedFigure(1)->currentAnimationName(1), "");
    d().wait(0.3);  // 10 s after the halt
    for (int p = 1; p <= Level::kPassengers; ++p) {
        EXPECT_EQ(level->seatedFigure(p)->currentAnimationName(1), "sad_bus_stoptime") << p;
        EXPECT_EQ(level->seatedFigure(p)->getNumberOfRunningActions(), 0u) << p;  // idle loop ended
    }
    EXPECT_EQ(level->driver()->currentAnimationName(1), "");
    EXPECT_EQ(level->driver()->getNumberOfRunningActions(), 1u);

    d().down(kPedal.x, kPedal.y);
    for (int p = 1; p <= Level::kPassengers; ++p) {
        EXPECT_EQ(level->seatedFigure(p)->currentAnimationName(1), "") << p;
        EXPECT_TRUE(kIdle.count(level->seatedFigure(p)->currentAnimationName(0))) << p;
        EXPECT_EQ(level->seatedFigure(p)->getNumberOfRunningActions(), 1u) << p;
    }
    d().up(kPedal.x, kPedal.y);
}

TEST_F(Level3Test, APressCancelsThePendingSadTurn) {
    d().wait(1.1);
    pressFor(0.1);  // halt at about 1.2 s: sad at 11.2 unless a press cancels it
    d().wait(5);
    pressFor(0.1);  // halt again at about 6.4 s: sad at 16.4
    d().wait(5.5);  // 11.9 s
    EXPECT_EQ(level->seatedFigure(1)->currentAnimationName(1), "");
    d().wait(4.8);  // 16.7 s
    EXPECT_EQ(level->seatedFigure(1)->currentAnimationName(1), "sad_bus_stoptime");
}

TEST_F(Level3Test, TheBusStopsAtADestinationOfAPassengerAndDisablesThePedal) {
    const int k = destinationsInOrder().front();
    const int p = passengerFor(k);
    d().wait(1.1);
    d().down(kPedal.x, kPedal.y);
    slideTo(Level::destination(k).threshold - 10);  // the bus drives the last bit itself
    for (int i = 0; i < 30 && !level->isWaitingAtStop(); ++i) d().steps(1);
    ASSERT_TRUE(level->isWaitingAtStop());
    EXPECT_GE(slid(), Level::destination(k).threshold);
    EXPECT_LE(slid(), Level::destination(k).threshold + 31);
    EXPECT_TRUE(level->stopHandled(k));
    EXPECT_EQ(level->accelerator()->getTag(), 0);
    EXPECT_EQ(level->accelerator()->getOpacity(), 150);
    EXPECT_FALSE(level->isDriveInputOn());
    EXPECT_TRUE(kStopPrompts.count(effectsPlayed().back()));
    const float halted = slid();

    // Moves during this press neither boost nor halt again; the release still counts.
    d().move(700, 500);
    d().wait(0.2);
    EXPECT_FLOAT_EQ(slid(), halted);
    EXPECT_NEAR(level->bubble(p)->getScaleX(), Level::passenger(p).bubblePulse, 0.02);
    d().wait(0.2);
    EXPECT_NEAR(level->bubble(p)->getScaleX(), 0.8f, 0.02);
    d().up(700, 500);

    // The pedal takes no press while the bus waits.
    d().wait(1.1);
    const int engines = played(kEngine);
    pressFor(0.3);
    EXPECT_EQ(played(kEngine), engines);
    EXPECT_FLOAT_EQ(slid(), halted);
}

TEST_F(Level3Test, ADestinationNobodyIsGoingToIsPassed) {
    std::vector<int> own = destinationsInOrder();
    int empty = 0;
    for (int k = 1; k <= Level::kDestinations && !empty; ++k)
        if (std::find(own.begin(), own.end(), k) == own.end() && k < own.front()) empty = k;
    if (!empty) {
        openWithDestinations({2, 5, 7, 9});
        empty = 1;
    }
    arriveAt(empty);
    EXPECT_FALSE(level->isWaitingAtStop());
    EXPECT_FALSE(level->stopHandled(empty));
    EXPECT_EQ(level->accelerator()->getTag(), 1);
}

TEST_F(Level3Test, TwoThresholdsPassedAtOnceAreHandledOneCheckApartLowestFirst) {
    std::vector<int> own = destinationsInOrder();
    slideTo(Level::destination(own[1]).threshold + 5);
    d().wait(0.1);
    EXPECT_TRUE(level->stopHandled(own[0]));
    EXPECT_FALSE(level->stopHandled(own[1]));
    d().wait(0.1);
    EXPECT_TRUE(level->stopHandled(own[1]));
    EXPECT_FALSE(level->stopHandled(own[2]));
}

TEST_F(Level3Test, OnlyThePassengerWhoseStopItIsCanBeDropped) {
    const int k = destinationsInOrder().front();
    const int p = passengerFor(k);
    arriveAt(k);
    const size_t sounds = effectsPlayed().size();
    for (int other = 1; other <= Level::kPassengers; ++other) {
        if (other == p) continue;
        tapPassenger(other);
        EXPECT_EQ(level->seatedFigure(other)->getTag(), 1) << other;
    }
    tapNode(level->driver());
    EXPECT_EQ(effectsPlayed().size(), sounds);  // no sound, no reply
    EXPECT_EQ(level->droppedCount(), 0);

    tapPassenger(p);
    EXPECT_EQ(level->droppedCount(), 1);
    EXPECT_FALSE(level->isWaitingAtStop());
    EXPECT_EQ(level->accelerator()->getTag(), 1);
    EXPECT_EQ(level->accelerator()->getOpacity(), 250);
    SkeletonNode* seated = level->seatedFigure(p);
    EXPECT_EQ(seated->getTag(), 0);
    EXPECT_FALSE(seated->isVisible());
    EXPECT_EQ(seated->getPosition(), Vec2(3250 * POSX(), -250 * POSY()));
    EXPECT_FALSE(level->bubble(p)->isVisible());
    EXPECT_TRUE(level->pane(p)->isVisible());
    auto all = effectsPlayed();
    EXPECT_EQ(std::vector<std::string>(all.end() - 3, all.end()), kDropSounds);
    Node* sparkle = d().findByFile("Vesk_star.plist");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getParent(), level->routeLayer());
    EXPECT_EQ(sparkle->getZOrder(), 99);
    EXPECT_EQ(sparkle->getPosition(), designPoint(Level::destination(k).drop.x, Level::destination(k).drop.y));

    // Tapping the dropped passenger's empty seat again does nothing.
    const size_t after = effectsPlayed().size();
    d().tap(centreOf(level->pane(p)).x, centreOf(level->pane(p)).y);
    EXPECT_EQ(effectsPlayed().size(), after);
}

TEST_F(Level3Test, APassengerWhoseDestinationLiesAheadStaysOn) {
    const int k = destinationsInOrder().back();
    const int p = passengerFor(k);
    slideTo(Level::destination(k).threshold - 1);
    tapPassenger(p);
    EXPECT_EQ(level->droppedCount(), 0);
    EXPECT_EQ(level->seatedFigure(p)->getTag(), 1);
}

// Where a dropped passenger stands: at the drop point, except passengers 3 and 4 at destination 1.
TEST_F(Level3Test, PassengersThreeAndFourStandLowerAtDestinationOne) {
    struct Case {
        int passenger, destination;
        float y;
    };
    for (Case c : {Case{1, 1, 250}, Case{2, 1, 250}, Case{3, 1, 220}, Case{4, 1, 220}, Case{3, 2, 250},
                   Case{4, 3, 250}}) {
        SCOPED_TRACE(::testing::Message() << "passenger " << c.passenger << " at " << c.destination);
        open([c](const Level& l) { return l.destinationOf(c.passenger) == c.destination; });
        // Earlier destinations first, each passenger dropped where they belong.
        for (int k : destinationsInOrder()) {
            arriveAt(k);
            tapPassenger(passengerFor(k));
            if (k == c.destination) break;
        }
        SkeletonNode* standing = level->standingFigure(c.passenger);
        EXPECT_EQ(standing->getPosition(), designPoint(Level::destination(c.destination).drop.x, c.y));
    }
}

// Each standing figure's steps, timed from its drop: (seconds after the drop, track, animation).
TEST_F(Level3Test, AfterTheDropTheStandingFiguresRunTheirSteps) {
    struct Step {
        double at;
        int track;
        const char* animation;
    };
    struct Case {
        int passenger;
        std::vector<Step> steps;
    };
    const char* right = "idle_stand_looking_right_with_iblink";
    const char* left = "idle_stand_looking_left_with_iblink";
    const std::vector<Case> cases{
        {1, {{0.1, 0, "Happy_2"}, {5, 0, "Happy_2"}, {20, 0, "Happy_2"}}},
        {2,
         {{1.95, 0, "clap_loop_with_iblink"}, {2.05, 1, "clap_end_pose"}, {2.05, 0, ""}, {3.55, 1, "idle_stand"},
          {6.55, 1, right}, {9.55, 1, "idle_stand"}, {12.55, 1, left}, {15.55, 1, "idle_stand"}, {18.55, 1, right}}},
        {3,
         {{1.95, 0, "clap_loop"}, {2.05, 1, "clap_end_pose"}, {3.55, 1, "idle_stand"}, {6.55, 1, right},
          {9.55, 1, "idle_stand"}, {12.55, 1, left}, {15.55, 1, "idle_stand"}, {18.55, 1, "idle_stand"},
          {21.55, 1, right}}},
        {4,
         {{1.85, 0, "Clap"}, {1.95, 0, "Ideal"}, {4.95, 1, "Ideal_leftside"}, {7.95, 1, "Ideal"},
          {10.95, 1, "Ideal_rightside"}, {13.95, 1, "Ideal"}, {16.95, 1, "Ideal_rightside"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "passenger " << c.passenger);
        open([&c](const Level& l) { return l.destinationOf(c.passenger) == 1; });
        arriveAt(1);
        tapPassenger(c.passenger);
        ASSERT_EQ(level->droppedCount(), 1);
        const double dropped = d().now();
        SkeletonNode* figure = level->standingFigure(c.passenger);
        for (const Step& step : c.steps) {
            d().wait(dropped + step.at - d().now());
            EXPECT_EQ(figure->currentAnimationName(step.track), step.animation) << "at " << step.at;
        }
    }
    EXPECT_FALSE(game.logged("unknown animation"));
}

// A passenger tapped off in the instant between the route reaching their threshold and the next
// stop check: the bus must not wait for nobody.
TEST_F(Level3Test, ADropBeforeTheStopCheckLeavesTheBusFreeToDrive) {
    const int k = destinationsInOrder().front();
    const int p = passengerFor(k);
    d().wait(1.1);
    slideTo(Level::destination(k).threshold + 1);
    Vec2 c = centreOf(level->seatedFigure(p));
    d().down(c.x, c.y);  // touches come before the scheduler in a step: the drop is first
    d().up(c.x, c.y);
    ASSERT_EQ(level->droppedCount(), 1);
    d().wait(0.2);
    EXPECT_FALSE(level->isWaitingAtStop());
    EXPECT_EQ(level->accelerator()->getTag(), 1);
    for (auto& f : effectsPlayed()) EXPECT_FALSE(kStopPrompts.count(f)) << f;
    const float from = slid();
    d().down(kPedal.x, kPedal.y);
    d().wait(0.3);
    EXPECT_GT(slid(), from + 50);
    d().up(kPedal.x, kPedal.y);
}

// The example ride: destinations 2, 5, 7 and 9, played through touches only.
TEST_F(Level3Test, TheWholeRideStopsAtEachDestinationAndEndsOnTheMapWithTheFlag) {
    openWithDestinations({2, 5, 7, 9});
    d().wait(2.5);
    std::vector<std::string> expected{kStart};
    std::vector<int> stoppedAt;
    double lastDrop = 0;
    for (int k : {2, 5, 7, 9}) {
        SCOPED_TRACE(k);
        d().down(kPedal.x, kPedal.y);
        expected.push_back(kEngine);
        for (int i = 0; i < 700 && !level->isWaitingAtStop(); ++i) d().wait(0.1);
        ASSERT_TRUE(level->isWaitingAtStop());
        for (int j = 1; j <= Level::kDestinations; ++j)
            if (level->stopHandled(j) && std::find(stoppedAt.begin(), stoppedAt.end(), j) == stoppedAt.end())
                stoppedAt.push_back(j);
        EXPECT_GE(slid(), Level::destination(k).threshold);
        EXPECT_LE(slid(), Level::destination(k).threshold + 31);
        const std::string prompt = effectsPlayed().back();
        EXPECT_TRUE(kStopPrompts.count(prompt)) << prompt;
        expected.push_back(prompt);
        d().up(kPedal.x, kPedal.y);
        d().wait(0.5);
        tapPassenger(passengerFor(k));
        expected.insert(expected.end(), kDropSounds.begin(), kDropSounds.end());
        d().wait(1.1);
    }
    EXPECT_EQ(stoppedAt, (std::vector<int>{2, 5, 7, 9}));
    // The end: the first sparkle's sound (cut at once), then the second sparkle's.
    expected.push_back("particle 3.mp3");
    expected.push_back("particle 3.mp3");
    EXPECT_EQ(effectsPlayed(), expected);
    EXPECT_TRUE(level->endStarted());
    EXPECT_EQ(level->accelerator()->getTag(), 0);

    // The fourth drop was 1.1 s ago: still on the level, the bus driving off to the right.
    EXPECT_EQ(runningClass(), "View3");
    EXPECT_GT(d().windowToCanvas(level->bus()->getPosition()).x, 412 + 200);
    d().wait(1.0);
    d().wait(1.0);  // 3.1 s after the drop: the map is on screen
    EXPECT_EQ(runningClass(), "Level_Screen");

    double setAt = -1, flushAt = -1, sceneAt = -1, adAt = -1, stopAllAt = -1;
    const auto& all = d().events();
    for (size_t i = firstEvent; i < all.size(); ++i)  // the fourth drop's moment
        if (all[i]["ev"] == "effect" && all[i].value("file", std::string()) == "good going .mp3") lastDrop = all[i]["t"].get<double>();
    for (size_t i = firstEvent; i < all.size(); ++i) {
        const auto& e = all[i];
        const double t = e["t"].get<double>();
        if (t < lastDrop - 1e-9) continue;
        if (e["ev"] == "effect" && e.value("op", std::string()) == "stopAll") stopAllAt = t;
        if (e["ev"] == "store" && e.value("op", std::string()) == "set" && e.value("key", std::string()) == "Level_8_Complete") {
            EXPECT_EQ(e["value"], true);
            setAt = t;
        }
        if (e["ev"] == "store" && e.value("op", std::string()) == "flush" && setAt >= 0 && flushAt < 0) flushAt = t;
        if (e["ev"] == "scene" && sceneAt < 0) {
            EXPECT_EQ(e["class"], "Level_Screen");
            EXPECT_EQ(e["transition"], "fade");
            EXPECT_DOUBLE_EQ(e["duration"].get<double>(), 1.0);
            sceneAt = t;
        }
        if (e["ev"] == "bridge" && e.value("op", std::string()) == "ShowFullScreenAd") {
            EXPECT_LT(adAt, 0) << "one advertisement only";
            adAt = t;
        }
    }
    EXPECT_NEAR(stopAllAt, lastDrop, 2 * kStep);
    EXPECT_NEAR(setAt - lastDrop, 2.0, 2 * kStep);
    EXPECT_NEAR(flushAt, setAt, 1e-9);
    EXPECT_NEAR(sceneAt, setAt, 1e-9);
    EXPECT_NEAR(adAt - lastDrop, 2.8, 2 * kStep);
    EXPECT_EQ(std::count(game.host.calls.begin(), game.host.calls.end(), "showInterstitialAd"), 1);
    EXPECT_EQ(LevelButon_Tap, 0);  // this level leaves the panel's buttons alive
    EXPECT_EQ(setting, nullptr);
    EXPECT_FALSE(game.logged("missing"));
    EXPECT_FALSE(game.logged("unknown animation"));
}

TEST_F(Level3Test, TheEndSlidesTheRouteOnceMoreAndDrivesTheBusOff) {
    dropAllByHand();
    ASSERT_EQ(level->droppedCount(), 4);
    const float from = slid();
    EXPECT_EQ(level->accelerator()->getTag(), 0);
    EXPECT_NE(d().findByFile("Vesk_end2.plist"), nullptr);
    d().wait(0.15);  // the stop check's branch has replaced the route's 200 with 70
    EXPECT_TRUE(level->endStarted());
    EXPECT_EQ(level->frontWheel()->getNumberOfRunningActions(), 2u);
    d().wait(1.8);
    EXPECT_GT(slid(), from + 60);
    EXPECT_LT(slid(), from + 85);
    // Tapping the pedal during the end does nothing.
    const int engines = played(kEngine);
    d().tap(kPedal.x, kPedal.y);
    EXPECT_EQ(played(kEngine), engines);
}

TEST_F(Level3Test, TheBackKeyLeavesForTheMapWithoutTheFlag) {
    d().wait(0.5);
    d().back();  // dead for the first second
    d().wait(0.1);
    EXPECT_EQ(runningClass(), "View3");
    d().wait(0.6);
    d().down(kPedal.x, kPedal.y);
    d().wait(0.3);
    d().back();
    d().steps(1);
    EXPECT_EQ(runningClass(), "Level_Screen");
    auto scenes = d().events("scene");
    EXPECT_EQ(scenes.back()["transition"], "fade");
    EXPECT_DOUBLE_EQ(scenes.back()["duration"].get<double>(), 1.0);
    EXPECT_EQ(d().events("effect").back()["op"], "stopAll");
    d().wait(1.5);
    EXPECT_EQ(flagWrites(), 0);
}

// The outgoing scene keeps its timers through the fade: the back key right after the fourth
// drop must still leave without the flag and without a second scene change.
TEST_F(Level3Test, TheBackKeyDuringTheEndLeavesWithoutTheFlag) {
    d().wait(1.1);
    dropAllByHand();
    ASSERT_EQ(level->droppedCount(), 4);
    d().wait(1.5);
    d().back();
    d().wait(2.5);
    EXPECT_EQ(runningClass(), "Level_Screen");
    EXPECT_EQ(flagWrites(), 0);
    int toMap = 0;
    for (auto& e : d().events("scene")) toMap += e.value("class", std::string()) == "Level_Screen";
    EXPECT_EQ(toMap, 1);
}

// ---- scenery ----

TEST_F(Level3Test, ATreeWiggleBlocksOtherTreesForOneSecond) {
    Sprite* first = level->tree2(1);  // (90, 402)
    Vec2 c = centreOf(first);
    d().tap(c.x, c.y);
    EXPECT_TRUE(level->treeBusy());
    d().wait(0.28);
    EXPECT_NEAR(first->getRotation(), 3, 0.3);
    Vec2 o = centreOf(level->tree1(1));  // (375, 400)
    const float before = level->tree1(1)->getRotation();
    d().tap(o.x, o.y);
    d().wait(0.3);
    EXPECT_LT(std::abs(level->tree1(1)->getRotation() - before), 2.5f);  // still its slow sway
    d().wait(0.35);
    EXPECT_NEAR(first->getRotation(), 0, 0.3);
    d().wait(0.2);  // 1 s after the first tap
    EXPECT_FALSE(level->treeBusy());
    d().tap(o.x, o.y);
    EXPECT_TRUE(level->treeBusy());
    d().wait(0.28);
    EXPECT_NEAR(level->tree1(1)->getRotation(), 3, 0.3);
}

TEST_F(Level3Test, WhereTwoTreesOverlapOnlyTheSecondGroupsTreeWiggles) {
    // Tree1 #1 spans 285–465, Tree2 #2 spans 435–565: both contain x = 450.
    const float tree1Before = level->tree1(1)->getRotation();
    d().tap(450, 500);
    d().wait(0.28);
    EXPECT_NEAR(level->tree2(2)->getRotation(), 3, 0.3);
    EXPECT_LT(std::abs(level->tree1(1)->getRotation() - tree1Before), 0.5f);  // a 2 s sway barely moves
}

TEST_F(Level3Test, TreesSwayAtTheirOwnPaceUntilTheFirstTreeTap) {
    d().wait(openedAt + 1.8 - d().now());
    // Tree2 reaches +2 after 1.8 s, Tree1 (2 s half-period) is still on its way.
    EXPECT_NEAR(level->tree2(1)->getRotation(), 2, 0.2);
    EXPECT_NEAR(level->tree1(1)->getRotation(), 1.8, 0.2);
    Vec2 c = centreOf(level->tree2(1));
    d().tap(c.x, c.y);
    d().wait(1.0);  // treeTouchFun: every tree sways with 1.8 s now, from where it is
    d().wait(1.8);
    EXPECT_NEAR(level->tree1(2)->getRotation(), 2, 0.2);
    EXPECT_NEAR(level->tree2(3)->getRotation(), 2, 0.2);
}

TEST_F(Level3Test, TappingTheSunTwiceWithinItsPulsePulsesItOnce) {
    Sprite* sun = level->sun();
    EXPECT_EQ(sun->getTag(), 1);
    EXPECT_FLOAT_EQ(sun->getScaleX(), POSMEAN());
    Vec2 c = centreOf(sun);
    d().tap(c.x, c.y);
    EXPECT_EQ(sun->getTag(), 0);
    d().wait(0.3);
    EXPECT_NEAR(sun->getScaleX(), 1.1f * POSX(), 0.02);
    d().tap(c.x, c.y);  // ignored
    d().wait(0.3);
    EXPECT_NEAR(sun->getScaleX(), POSX(), 0.01);
    EXPECT_NEAR(sun->getScaleY(), POSY(), 0.01);
    d().wait(0.15);  // 0.7 s
    EXPECT_EQ(sun->getTag(), 1);
    d().tap(c.x, c.y);
    d().wait(0.3);
    EXPECT_NEAR(sun->getScaleX(), 1.1f * POSX(), 0.02);
}

TEST_F(Level3Test, TheSunCannotBeTappedOnceTheRouteHasSlidOn) {
    Vec2 c = centreOf(level->sun());
    slideTo(400);
    d().tap(c.x, c.y);
    EXPECT_EQ(level->sun()->getTag(), 1);
}

TEST_F(Level3Test, CarsAndCloudsMoveOnWhileTheBusStands) {
    Sprite* car1 = level->car(1);
    EXPECT_EQ(car1->getParent(), static_cast<Node*>(level));
    EXPECT_EQ(car1->getZOrder(), 20);
    d().steps(1);
    EXPECT_TRUE(car1->isFlippedX());
    const Vec2 carFrom = car1->getPosition();
    const Vec2 cloudFrom = level->cloud(8)->getPosition();
    d().wait(2);
    EXPECT_EQ(slid(), 0);
    EXPECT_NEAR((car1->getPosition().x - carFrom.x) / POSX(), (4000 + 5587) / 20.0 * 2, 2);
    EXPECT_NEAR((cloudFrom.x - level->cloud(8)->getPosition().x) / POSX(), 1100 / 175.0 * 2, 0.2);
    // Their wheels turn; the big wheel's cabins turn back against it.
    Node* tyre = d().findByFile("VIew3_Car-1-tyre.png");
    ASSERT_NE(tyre, nullptr);
    EXPECT_EQ(tyre->getParent(), car1);
    EXPECT_NE(tyre->getRotation(), 0);
    d().wait(0.5);  // 2.5 s: a quarter turn
    EXPECT_NEAR(level->bigWheel()->getRotation(), 90, 1);
    EXPECT_NEAR(level->bigWheel()->getChildren().front()->getRotation(), -90, 1);
}

TEST_F(Level3Test, TheLandscapeReachesPastTheEndOfTheRoad) {
    const auto& tiles = level->backgroundTiles();
    ASSERT_GE(tiles.size(), 9u);
    EXPECT_EQ(tiles.front()->getFileName(), "VIew3Background-Ipad.png");
    EXPECT_FLOAT_EQ(tiles.front()->getPositionX(), 0);
    EXPECT_FLOAT_EQ(tiles.front()->getPositionY(), POSY() * 384);
    for (size_t i = 1; i < tiles.size(); ++i) {
        Rect prev = tiles[i - 1]->getBoundingBox(), cur = tiles[i]->getBoundingBox();
        EXPECT_NEAR(cur.minX(), prev.maxX() - 10, 0.01) << i;
    }
    EXPECT_GE(tiles.back()->getBoundingBox().maxX(), POSX() * (Level::kRoadEnd + 1024));
}

TEST_F(Level3Test, ATallPhoneUsesItsOwnTilesAtTheirNaturalSize) {
    start({1136, 640});
    ASSERT_TRUE(isIphone5);
    const auto& tiles = level->backgroundTiles();
    EXPECT_EQ(tiles.front()->getFileName(), "VIew3Background-Iphone5.png");
    EXPECT_FLOAT_EQ(tiles.front()->getScaleX(), 1);
    EXPECT_FLOAT_EQ(tiles.front()->getPositionX(), -static_cast<float>(I5_Height));
    EXPECT_GE(tiles.back()->getBoundingBox().maxX(), POSX() * (Level::kRoadEnd + 1024));
    EXPECT_FALSE(game.logged("missing"));
}

}  // namespace
