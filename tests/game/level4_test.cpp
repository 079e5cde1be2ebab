// Level 4, the pick-up drive: the start tap and the horn, the gear lever, steering and the road,
// obstacles and crashes (with the restart that keeps the passengers), the bus stops and boarding,
// the end of the level and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/levels/Phase_4Bus.h"
#include "Classes/shell/SceneRegistry.h"
#include "Classes/shell/ScreenProfile.h"
#include "Classes/widgets/SettingPanel.h"
#include "LevelTest.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonNode.h"
#include "engine/core/Layer.h"
#include "engine/graphics/Menu.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/Sprite.h"

using namespace engine;
using Level = Phase_4Bus;

namespace {

constexpr double kStep = 1.0 / 60;
// Canvas points of the controls (the cab fills the screen, so cab-local points are canvas points).
constexpr Vec2 kWheelRim{522, 320};    // on the wheel, above the horn
constexpr Vec2 kHornHub{522, 218};     // the horn in the wheel's hub
constexpr Vec2 kLeverGrip{862, 440};   // the lever where it starts
constexpr Vec2 kSteerFrom{600, 320};   // upper half of the wheel

// Opens its level itself, with the passengers picked up before already on board.
class Level4Test : public LevelTestBase {
protected:
    size_t firstStore = 0, firstScene = 0, firstHostCall = 0;  // what the launch did before

    void SetUp() override { start(); }

    // A fresh launch straight into the level with `picked` passengers already on board. The
    // default frame gives a window whose two canvas factors differ (1.25 and 1.04), so design,
    // window and cab-local units cannot be mixed up unnoticed.
    void start(Size frame = {1280, 800}, int picked = 0) {
        game.launch(frame);
        Character1_Done = picked;
        firstStore = game.storeLog().size();
        firstScene = game.driver().events("scene").size();
        firstHostCall = game.host.calls.size();
        game.show<Level>(&firstEvent);
        ASSERT_NE(level(), nullptr);
    }

    // The level's own store writes and scene changes.
    std::vector<std::string> storeWrites() {
        auto all = game.storeLog();
        return {all.begin() + long(firstStore), all.end()};
    }
    size_t scenesSinceStart() { return d().events("scene").size() - firstScene; }
    long adRequests() {
        return std::count(game.host.calls.begin() + long(firstHostCall), game.host.calls.end(), "showInterstitialAd");
    }
    // The level of the running scene (a crash replaces it with a new one).
    Level* level() {
        Scene* s = game.runtime().director().getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<Level*>(s->getChildren().front());
    }

    // Steps until the condition holds; false if it did not within `seconds`.
    bool waitFor(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < int(seconds * 60) + 1; ++i) {
            if (done()) return true;
            d().steps(1);
        }
        return done();
    }
    Vec2 canvasOf(const Node* n) { return d().windowToCanvas(n->getPosition()); }

    // The start tap on the wheel rim (the horn in the hub would take it).
    void startBus() {
        d().tap(kWheelRim.x, kWheelRim.y);
        d().wait(0.3);
    }
    // One drag across the upper half of the wheel, `moves` moves of `dx` each (3° per move for a
    // short one): negative dx turns the wheel to the left (anticlockwise).
    void steer(float dx, int moves, Vec2 from = kSteerFrom) {
        d().down(from.x, from.y);
        for (int i = 1; i <= moves; ++i) d().move(from.x + dx * float(i), from.y);
        d().up(from.x + dx * float(moves), from.y);
    }
    // Starts the bus and holds the wheel at -30°, which avoids every obstacle.
    void startAndHoldLeft() {
        startBus();
        steer(-6, 10);
        ASSERT_FLOAT_EQ(level()->wheel()->getRotation(), -30);
    }
    // Waits for the bus to pull in at the next stop; the stop index is then the waiting passenger.
    bool waitForPullIn(int passenger, double seconds = 40) {
        return waitFor([&] { return level() && level()->stopIndex() == passenger; }, seconds);
    }
    void tapLargePicture(int n) {
        Vec2 c = d().canvasCentreOf(*level()->largePicture(n));
        d().tap(c.x, c.y);
    }
    // Waits until boarding opens at this stop and takes the passenger on board.
    void boardNext(int passenger) {
        ASSERT_TRUE(waitForPullIn(passenger)) << "passenger " << passenger;
        d().wait(2.05);
        tapLargePicture(passenger);
    }
};

// ---- the cab, its controls and the start ----

TEST_F(Level4Test, TheCabIsBuiltWithTheRoadBehindItAndEveryoneWaiting) {
    Level* l = level();
    EXPECT_EQ(l->roadPicture()->getFileName(), "Background1Phase4.png");
    EXPECT_NEAR(canvasOf(l->roadPicture()).x, 482, 0.01);
    EXPECT_FLOAT_EQ(l->roadPicture()->getScaleX(), POSX());
    EXPECT_FLOAT_EQ(l->roadPicture()->getScaleY(), POSY());
    EXPECT_EQ(l->roadPicture()->getZOrder(), 0);
    EXPECT_EQ(l->roadLayer()->getZOrder(), 22);
    EXPECT_EQ(l->cab()->getZOrder(), 23);
    EXPECT_EQ(l->cab()->getFileName(), "Inner_View-body-ipadPhase4.png");
    EXPECT_NEAR(canvasOf(l->roadLayer()).x, 512, 0.01);
    EXPECT_NEAR(canvasOf(l->roadLayer()).y, 384, 0.01);

    // Controls, in cab-local points.
    EXPECT_EQ(l->wheel()->getPosition(), Vec2(522, 218));
    EXPECT_EQ(l->lever()->getPosition(), Vec2(862, 440));
    EXPECT_EQ(l->gearGate()->getPosition(), Vec2(950, 520));
    EXPECT_EQ(l->hornButton()->getTag(), 403);
    EXPECT_EQ(l->hornButton()->getPosition(), Vec2(137, 137));
    EXPECT_FALSE(l->fingerMarker()->isVisible());
    for (int g = 1; g <= Level::kGears; ++g) {
        EXPECT_FALSE(l->gearSlotPicture(g)->isVisible()) << g;
        EXPECT_EQ(l->gearSlotPicture(g)->getPosition(), Level::gearSlot(g));
    }

    // Road layer: both obstacles and the stop unseen at scale 0, the probe hidden.
    for (int k = 1; k <= 2; ++k) {
        EXPECT_FLOAT_EQ(l->obstacle(k)->getScaleX(), 0);
        EXPECT_NEAR(l->obstacle(k)->getPositionX(), -30 * POSX(), 1e-3);
        EXPECT_NEAR(l->obstacle(k)->getPositionY(), 44 * POSY(), 1e-3);
    }
    EXPECT_EQ(l->busStopSign()->getAnchorPoint(), Vec2(1, 0));
    EXPECT_FALSE(l->collisionProbe()->isVisible());
    EXPECT_EQ(l->collisionProbe()->getPosition(), Vec2(156, -81));

    // Passenger 1 waits at scale 0.1; the others are not there yet; no seat is taken.
    for (int n = 1; n <= Level::kPassengers; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FLOAT_EQ(l->stopFigure(n)->getScaleX(), n == 1 ? 0.1f : 0);
        EXPECT_EQ(l->stopFigure(n)->getParent(), l->busStopSign());
        EXPECT_EQ(l->stopFigure(n)->currentAnimationName(0), Level::passenger(n).start);
        EXPECT_FLOAT_EQ(l->largePicture(n)->getScaleX(), 0);
        EXPECT_EQ(l->largePicture(n)->getZOrder(), 50);
        EXPECT_FLOAT_EQ(l->seatPicture(n)->getScaleX(), 0);
        EXPECT_EQ(l->seatPicture(n)->getParent(), l->cab());
    }
    ASSERT_NE(l->settingsPanel(), nullptr);
    EXPECT_EQ(l->settingsPanel()->getZOrder(), 100);
    EXPECT_FLOAT_EQ(l->settingsPanel()->getPositionX(), POSX() * 770);
    EXPECT_EQ(I5_Width, 0);
    EXPECT_TRUE(l->wheelWaiting());
    EXPECT_FALSE(l->roadRunning());
    EXPECT_EQ(l->gear(), 1);
    EXPECT_FALSE(game.logged("missing"));
}

TEST_F(Level4Test, ItSpeaksTwiceAndTheWheelThrobsFromTwoSeconds) {
    d().wait(1.9);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"let's drive the bus.mp3"});
    EXPECT_FLOAT_EQ(level()->wheel()->getScaleX(), 1);
    d().wait(0.2);  // 2.1 s
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"let's drive the bus.mp3", "drive it carefully .mp3"}));
    auto said = game.trace().playTimes("drive it carefully .mp3");
    ASSERT_EQ(said.size(), 1u);
    d().wait(0.15);  // 0.25 s into the pulse: at its low point
    EXPECT_NEAR(level()->wheel()->getScaleX(), 0.97, 0.005);
}

TEST_F(Level4Test, TheStartTapStartsTheEngineTheRoadAndTheFirstObstacle) {
    d().wait(2.6);  // the wheel is mid-pulse
    double t0 = d().now();
    d().tap(kWheelRim.x, kWheelRim.y);
    Level* l = level();
    EXPECT_FALSE(l->wheelWaiting());
    EXPECT_EQ(l->wheel()->getNumberOfRunningActions(), 0u);  // the pulse stopped
    EXPECT_EQ(played("bus idle.mp3"), 1);
    EXPECT_FALSE(l->soundGateOpen());
    EXPECT_FALSE(l->fingerMarker()->getPosition() == Vec2(kWheelRim.x, kWheelRim.y));  // nothing else moved

    d().wait(t0 + 0.19 - d().now());
    EXPECT_FALSE(l->roadRunning());
    d().wait(0.03);
    EXPECT_TRUE(l->roadRunning());
    EXPECT_EQ(played("bus start.mp3"), 0);
    d().wait(0.1);  // 0.32 s
    EXPECT_EQ(played("bus start.mp3"), 1);
    EXPECT_EQ(l->roadPicture()->getNumberOfRunningActions(), 1u);

    // The first obstacle is set up 2 s after the tap and comes down 3 s later.
    d().wait(t0 + 4.9 - d().now());
    EXPECT_EQ(l->obstacleTicks(), 0);
    d().wait(0.2);
    EXPECT_GT(l->obstacleTicks(), 0);
    EXPECT_GT(l->obstacle(l->obstacleKind())->getScaleX(), 0);
    // A second tap on the wheel is no start tap.
    d().tap(kWheelRim.x, kWheelRim.y);
    EXPECT_EQ(played("bus idle.mp3"), 1);
}

TEST_F(Level4Test, TheHornTakesATapOnItsButtonEvenBeforeTheStart) {
    d().tap(kHornHub.x, kHornHub.y);
    Level* l = level();
    EXPECT_TRUE(l->wheelWaiting());
    EXPECT_EQ(played("bus horn.mp3"), 1);
    EXPECT_EQ(played("bus idle.mp3"), 0);
    EXPECT_FALSE(l->hornReady());
    EXPECT_EQ(l->hornButton()->getNumberOfRunningActions(), 1u);
    // Within half a second the horn is ignored; after it, the button works but the sound gate
    // (2 s) keeps it silent.
    d().wait(0.3);
    d().tap(kHornHub.x, kHornHub.y);
    EXPECT_FALSE(l->hornReady());
    d().wait(0.3);
    EXPECT_TRUE(l->hornReady());
    d().tap(kHornHub.x, kHornHub.y);
    EXPECT_EQ(played("bus horn.mp3"), 1);
    d().wait(1.5);  // 2.1 s after the first honk
    d().tap(kHornHub.x, kHornHub.y);
    EXPECT_EQ(played("bus horn.mp3"), 2);
    // The start tap shares the gate: straight after a honk it starts the bus silently.
    d().tap(kWheelRim.x, kWheelRim.y);
    EXPECT_FALSE(l->wheelWaiting());
    EXPECT_EQ(played("bus idle.mp3"), 0);
}

TEST_F(Level4Test, BeforeTheStartTheLeverAndTheWheelDoNothing) {
    d().wait(1.5);
    d().drag(kLeverGrip.x, kLeverGrip.y, kLeverGrip.x, kLeverGrip.y + 60, 0.3);
    steer(-6, 10);
    Level* l = level();
    EXPECT_EQ(l->gear(), 1);
    EXPECT_FALSE(l->leverArmed());
    EXPECT_EQ(played("P9_gear change.mp3"), 0);
    EXPECT_FLOAT_EQ(l->wheel()->getRotation(), 0);
    EXPECT_NEAR(canvasOf(l->roadPicture()).x, 482, 0.01);
}

// ---- the gear lever ----

TEST_F(Level4Test, ALeverDragShiftsOneGearAndANewDragIsNeededForTheNext) {
    startBus();
    Level* l = level();
    // 20·POSY is 20.8 here: a drag of 20.5 does not shift yet.
    d().down(kLeverGrip.x, kLeverGrip.y);
    EXPECT_TRUE(l->leverArmed());
    d().move(kLeverGrip.x, kLeverGrip.y + 20.5f);
    EXPECT_EQ(l->gear(), 1);
    d().move(kLeverGrip.x, kLeverGrip.y + 22);
    EXPECT_EQ(l->gear(), 2);
    EXPECT_FALSE(l->leverArmed());
    EXPECT_EQ(played("P9_gear change.mp3"), 1);
    d().move(kLeverGrip.x, kLeverGrip.y + 80);  // the same drag goes on: no further shift
    d().up(kLeverGrip.x, kLeverGrip.y + 80);
    EXPECT_EQ(l->gear(), 2);
    d().wait(0.25);
    EXPECT_EQ(l->lever()->getPosition(), Vec2(862, 544));

    // Each shift needs a drag that starts on the lever; up and down one slot at a time.
    struct Case {
        float dy;
        int gear;
    } cases[] = {{30, 3}, {30, 4}, {30, 4}, {-30, 3}, {-30, 2}, {-30, 1}, {-30, 1}};
    for (const Case& c : cases) {
        Vec2 grip = d().windowToCanvas(l->cab()->convertToWorldSpace(l->lever()->getPosition()));
        d().drag(grip.x, grip.y, grip.x, grip.y + c.dy, 0.1);
        d().wait(0.25);
        EXPECT_EQ(l->gear(), c.gear) << c.dy;
        EXPECT_EQ(l->lever()->getPosition(), Level::gearSlot(c.gear));
    }
    EXPECT_EQ(played("P9_gear change.mp3"), 6);
}

TEST_F(Level4Test, AnArmedLeverStaysArmedAfterTheFingerLifts) {
    startBus();
    Level* l = level();
    d().drag(kLeverGrip.x, kLeverGrip.y, kLeverGrip.x, kLeverGrip.y + 10, 0.1);
    EXPECT_TRUE(l->leverArmed());
    EXPECT_EQ(l->gear(), 1);
    // Steering far from the lever, but 30 above where the lever drag began: it shifts.
    d().drag(600, 470, 590, 470, 0.05);
    EXPECT_EQ(l->gear(), 2);
    EXPECT_FALSE(l->leverArmed());
}

TEST_F(Level4Test, EachGearSetsTheRoadsFrameTimeAfterAHalfSecondPause) {
    startAndHoldLeft();  // the first obstacle comes while this runs
    Level* l = level();
    auto changesIn = [&](double seconds) {
        int changes = 0;
        std::string last = l->roadPicture()->getFileName();
        for (int i = 0; i < int(seconds * 60); ++i) {
            d().steps(1);
            if (l->roadPicture()->getFileName() != last) ++changes, last = l->roadPicture()->getFileName();
        }
        return changes;
    };
    EXPECT_EQ(changesIn(1.2), 3);  // gear 1: 0.4 s a frame
    for (int gear = 2; gear <= 4; ++gear) {
        Vec2 grip = d().windowToCanvas(l->cab()->convertToWorldSpace(l->lever()->getPosition()));
        d().drag(grip.x, grip.y, grip.x, grip.y + 30, 0.05);
        ASSERT_EQ(l->gear(), gear);
        EXPECT_EQ(l->roadPicture()->getNumberOfRunningActions(), 0u);  // the road stands still
        d().wait(0.4);
        EXPECT_EQ(l->roadPicture()->getNumberOfRunningActions(), 0u);
        d().wait(0.15);
        EXPECT_EQ(l->roadPicture()->getNumberOfRunningActions(), 1u);
        const int expected[] = {0, 0, 4, 6, 12};  // frames in 1.2 s at 0.3, 0.2, 0.1 s
        EXPECT_NEAR(changesIn(1.2), expected[gear], 1) << gear;
    }
    EXPECT_EQ(played("bus start.mp3"), 4);
}

// ---- steering ----

TEST_F(Level4Test, TurningTheWheelClockwiseThirtyDegreesShiftsTheRoadSeventyToTheLeft) {
    startBus();
    Level* l = level();
    float roadX = l->roadPicture()->getPositionX(), layerX = l->roadLayer()->getPositionX();
    steer(+6, 10);
    EXPECT_FLOAT_EQ(l->wheel()->getRotation(), 30);
    EXPECT_NEAR(l->roadPicture()->getPositionX(), roadX - 70 * POSX(), 1e-3);
    EXPECT_NEAR(l->roadLayer()->getPositionX(), layerX - 70 * POSX(), 1e-3);
    // The obstacles ride on the road layer, so they are shifted on screen too.
    Vec2 onScreen = l->roadLayer()->convertToWorldSpace(l->obstacle(1)->getPosition());
    EXPECT_NEAR(onScreen.x, (512 - 30 - 70) * POSX(), 1e-3);
    // Back the other way: the road returns.
    steer(-6, 10);
    EXPECT_FLOAT_EQ(l->wheel()->getRotation(), 0);
    EXPECT_NEAR(l->roadPicture()->getPositionX(), roadX, 1e-3);
}

TEST_F(Level4Test, TheStepFollowsTheFingersSpeedAndWhichHalfOfTheWheelItIsOn) {
    struct Case {
        Vec2 from;
        float dx, dy;
        float turn;
    } cases[] = {
        {{600, 320}, 5, 0, 3},    {{600, 320}, 15, 0, 6},   {{600, 320}, 25, 0, 9},
        {{600, 320}, 39, 0, 12},  {{600, 320}, 40, 0, 0},   {{600, 320}, 80, 0, 0},
        {{600, 320}, -5, 0, -3},  {{600, 320}, 0, -8, 0},   {{600, 320}, 3, 28, 9},  // the distance counts, not dx
        {{600, 150}, 5, 0, -3},   {{600, 150}, -15, 0, 6},  // below the hub: the other way round
        {{600, 218}, 5, 0, 3},                               // on the hub's height counts as above
    };
    startBus();
    Level* l = level();
    for (const Case& c : cases) {
        l->wheel()->setRotation(0);
        d().down(c.from.x, c.from.y);
        d().move(c.from.x + c.dx, c.from.y + c.dy);
        d().up(c.from.x + c.dx, c.from.y + c.dy);
        EXPECT_FLOAT_EQ(l->wheel()->getRotation(), c.turn) << c.from.y << " " << c.dx << "," << c.dy;
    }
}

TEST_F(Level4Test, TheWheelStopsNearSixtyDegreesEitherWay) {
    startBus();
    Level* l = level();
    // 12° a move, starting on the left of the rim so that the finger stays on the wheel.
    steer(+36, 6, {420, 300});
    EXPECT_FLOAT_EQ(l->wheel()->getRotation(), 60);
    l->wheel()->setRotation(57);
    steer(+36, 3, {420, 300});  // one step over the limit, then no more
    EXPECT_FLOAT_EQ(l->wheel()->getRotation(), 69);
    steer(-36, 6, {640, 300});
    steer(-36, 6, {640, 300});
    EXPECT_FLOAT_EQ(l->wheel()->getRotation(), -63);
}

TEST_F(Level4Test, AFingerThatStartsOffTheWheelDoesNotSteer) {
    startBus();
    Level* l = level();
    d().down(900, 200);  // beside the wheel
    for (int i = 1; i <= 5; ++i) d().move(900 - 4.0f * float(i), 200);
    d().up(880, 200);
    EXPECT_FLOAT_EQ(l->wheel()->getRotation(), 0);
}

// ---- obstacles and crashes ----

TEST_F(Level4Test, NotSteeringCrashesIntoTheFirstObstacleAndTheSceneRestarts) {
    startBus();
    ASSERT_TRUE(waitFor([&] { return played("bus break stop.mp3") == 1; }, 8));
    Level* crashed = level();
    double tCrash = d().now();
    EXPECT_FALSE(crashed->roadRunning());
    EXPECT_EQ(crashed->roadPicture()->getNumberOfRunningActions(), 0u);
    EXPECT_GT(crashed->cab()->getNumberOfRunningActions(), 0u);  // the cab shakes
    // The obstacle covers the probe when it happens.
    Sprite* hit = crashed->obstacle(crashed->obstacleKind());
    EXPECT_TRUE(hit->getBoundingBox().containsPoint(crashed->collisionProbe()->getPosition()));
    int ticks = crashed->obstacleTicks();
    d().wait(0.5);
    EXPECT_EQ(crashed->obstacleTicks(), ticks);  // everything halted
    EXPECT_FLOAT_EQ(crashed->cab()->getRotation(), 0);

    d().wait(tCrash + 3.9 - d().now());
    EXPECT_EQ(level(), crashed);
    d().wait(0.2);
    ASSERT_NE(level(), crashed);
    EXPECT_EQ(runningClass(), "Phase_4Bus");
    auto scenes = d().events("scene");
    EXPECT_EQ(scenes.back()["transition"], "none");
    EXPECT_TRUE(level()->wheelWaiting());
    EXPECT_EQ(level()->sequenceStep(), 0);
    EXPECT_EQ(played("bus break stop.mp3"), 1);
    EXPECT_FALSE(game.logged("ignored"));
}

TEST_F(Level4Test, TurningBackPastMinusTwentyWhileTheObstacleCoversTheProbeStillCrashes) {
    startBus();
    steer(-6, 7);  // -21°: just enough
    Level* l = level();
    ASSERT_FLOAT_EQ(l->wheel()->getRotation(), -21);
    auto covering = [&] {
        return l->obstacleTicks() > 0 &&
               l->obstacle(l->obstacleKind())->getBoundingBox().containsPoint(l->collisionProbe()->getPosition());
    };
    d().down(kSteerFrom.x, kSteerFrom.y);  // the finger rests on the wheel
    ASSERT_TRUE(waitFor(covering, 8));
    d().steps(1);
    ASSERT_TRUE(covering());
    EXPECT_EQ(played("bus break stop.mp3"), 0);  // held left: it passes the bus
    d().move(kSteerFrom.x + 3, kSteerFrom.y);   // -18°, while it still covers the probe
    EXPECT_EQ(played("bus break stop.mp3"), 1);
    EXPECT_FALSE(l->roadRunning());
    d().up(kSteerFrom.x + 3, kSteerFrom.y);
}

TEST_F(Level4Test, ASceneRunsThreeObstaclesTwoStopsAnObstacleAndTwoStops) {
    startAndHoldLeft();
    // Records, step by step, each obstacle start (its tick count starting again) and each
    // pull-in, until the level ends.
    std::string order;
    int lastTicks = 0, lastStop = 0;
    Level* l = level();
    for (int i = 0; i < 200 * 60 && runningClass() == "Phase_4Bus"; ++i) {
        // A new obstacle sets the count back (the very first one starts from 0).
        if (l->obstacleTicks() < lastTicks || (order.empty() && l->obstacleTicks() > 0)) order += "O";
        lastTicks = l->obstacleTicks();
        if (l->stopIndex() != lastStop) {
            order += "S";
            lastStop = l->stopIndex();
            d().wait(2.05);
            tapLargePicture(lastStop);
            continue;
        }
        d().steps(1);
    }
    EXPECT_EQ(order, "OOOSSOSS");
    EXPECT_EQ(played("bus break stop.mp3"), 4);  // only the pull-ins: no crash
    EXPECT_EQ(runningClass(), "Level_Screen");
}

// ---- stops and boarding ----

TEST_F(Level4Test, ThePassengerWavesAtAThirdOfFullSizeAndTheBusPullsInAtFullSize) {
    startAndHoldLeft();
    Level* l = level();
    ASSERT_TRUE(waitFor([&] { return l->busStopSign()->getScaleX() > 0; }, 30));
    ASSERT_TRUE(waitFor([&] { return l->waved(); }, 2));
    SkeletonNode* girl = l->stopFigure(1);
    EXPECT_GE(l->busStopSign()->getScaleX(), 0.3f * POSX());
    // The tick that starts the wave still grows the stop once more.
    EXPECT_LT(l->busStopSign()->getScaleX(), (0.3f + 2 * 0.035f) * POSX());
    EXPECT_EQ(girl->currentAnimationName(1), "stop_the_van_start_pose");
    EXPECT_EQ(l->stopIndex(), 0);
    ASSERT_TRUE(waitFor([&] { return l->stopIndex() == 1; }, 3));
    EXPECT_GE(l->busStopSign()->getScaleX(), POSX());
    EXPECT_LT(l->busStopSign()->getScaleX(), POSX() + 0.035f * POSX());
    EXPECT_FALSE(l->roadRunning());
    EXPECT_FALSE(l->boardingOpen());
    EXPECT_EQ(Character1_Done, 1);
    EXPECT_EQ(effectsPlayed().back() == "hey there is a passenger .mp3" ||
                  effectsPlayed().back() == "tap on the passenger.mp3",
              true);
    EXPECT_EQ(played("hey there is a passenger .mp3"), 1);
    // The first large picture pulses from full scale.
    EXPECT_GE(l->largePicture(1)->getScaleX(), POSX());
    d().wait(0.2);
    EXPECT_NEAR(l->largePicture(1)->getScaleX(), 1.1 * POSX(), 0.01);
    EXPECT_NEAR(l->largePicture(1)->getScaleY(), 1.1 * POSY(), 0.01);
    // She blinks 3 s after waving began.
    d().wait(3);
    EXPECT_EQ(girl->currentAnimationName(1), "idle_stand_with_iblink");
    EXPECT_FALSE(game.logged("unknown animation"));
}

TEST_F(Level4Test, ATapWithinTwoSecondsOfPullingInDoesNothingAndAfterItThePassengerBoards) {
    startAndHoldLeft();
    Level* l = level();
    ASSERT_TRUE(waitForPullIn(1));
    d().wait(1.9);
    tapLargePicture(1);
    EXPECT_EQ(played("character tap.mp3"), 0);
    EXPECT_FLOAT_EQ(l->seatPicture(1)->getScaleX(), 0);
    d().wait(0.15);
    EXPECT_TRUE(l->boardingOpen());
    // Moving the lever first: boarding puts it back in the first slot but keeps the gear.
    Vec2 grip = d().windowToCanvas(l->cab()->convertToWorldSpace(l->lever()->getPosition()));
    d().drag(grip.x, grip.y, grip.x, grip.y + 30, 0.05);
    d().wait(0.3);
    ASSERT_EQ(l->gear(), 2);
    tapLargePicture(1);
    EXPECT_EQ(played("character tap.mp3"), 1);
    EXPECT_FLOAT_EQ(l->seatPicture(1)->getScaleX(), 0.2f);
    EXPECT_FLOAT_EQ(l->largePicture(1)->getScaleX(), 0);
    EXPECT_EQ(l->largePicture(1)->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(l->stopFigure(1)->getScaleX(), 0);
    EXPECT_TRUE(l->roadRunning());
    EXPECT_EQ(l->lever()->getPosition(), Level::gearSlot(1));
    EXPECT_EQ(l->gear(), 2);
    d().wait(0.35);
    EXPECT_EQ(l->roadPicture()->getNumberOfRunningActions(), 1u);
    // A second tap on the empty spot does nothing more.
    tapLargePicture(1);
    EXPECT_EQ(played("character tap.mp3"), 1);
}

TEST_F(Level4Test, TheStopSlidesAwayAndTheNextPassengerWaitsOneStepAlong) {
    startAndHoldLeft();
    boardNext(1);
    Level* l = level();
    double tBoard = d().now();
    d().wait(0.9);
    EXPECT_EQ(l->pullAwayCount(), 0);
    EXPECT_FLOAT_EQ(l->stopFigure(2)->getScaleX(), 0);
    ASSERT_TRUE(waitFor([&] { return l->sequenceStep() == 4; }, 4));
    // 1 s, then 60 ticks of 0.04 s.
    EXPECT_NEAR(d().now() - tBoard, 1 + 59 * 0.04, 2 * kStep);
    EXPECT_NEAR(l->busStopSign()->getPositionX(), 48 * POSX(), 1e-3);
    EXPECT_NEAR(l->busStopSign()->getPositionY(), 38 * POSY(), 1e-3);
    EXPECT_FLOAT_EQ(l->busStopSign()->getScaleX(), 0);
    EXPECT_FLOAT_EQ(l->stopFigure(2)->getScaleX(), 0.1f);
    EXPECT_FALSE(l->waved());
    // The second stop comes straight after (no obstacle) and serves passenger 2.
    ASSERT_TRUE(waitForPullIn(2, 6));
    EXPECT_EQ(l->stopFigure(2)->currentAnimationName(1).empty(), false);
    EXPECT_EQ(played("pick the passenger .mp3"), 1);
}

TEST_F(Level4Test, OnlyTheWaitingPassengersPictureBoards) {
    startAndHoldLeft();
    Level* l = level();
    ASSERT_TRUE(waitForPullIn(1));
    d().wait(2.05);
    // Picture 2 placed over picture 1 by hand: it is not the waiting passenger's.
    l->largePicture(2)->setScale(POSX(), POSY());
    l->largePicture(2)->setZOrder(60);
    tapLargePicture(2);
    EXPECT_EQ(played("character tap.mp3"), 1);  // picture 1 (under it, the same spot) boards
    EXPECT_FLOAT_EQ(l->seatPicture(1)->getScaleX(), 0.2f);
    EXPECT_FLOAT_EQ(l->seatPicture(2)->getScaleX(), 0);
}

TEST_F(Level4Test, AfterACrashWithTwoOnBoardTheyAreSeatedAgainAndPassengerThreeIsNext) {
    startAndHoldLeft();
    boardNext(1);
    boardNext(2);
    // Straighten the wheel: the next obstacle crashes the bus.
    steer(+6, 10);
    ASSERT_FLOAT_EQ(level()->wheel()->getRotation(), 0);
    Level* before = level();
    ASSERT_TRUE(waitFor([&] { return level() != before; }, 20));
    EXPECT_EQ(played("bus break stop.mp3"), 3);  // two pull-ins and the crash
    Level* l = level();
    EXPECT_EQ(l->stopIndex(), 2);
    for (int n = 1; n <= Level::kPassengers; ++n) {
        EXPECT_FLOAT_EQ(l->seatPicture(n)->getScaleX(), n <= 2 ? 0.2f : 0) << n;
        EXPECT_FLOAT_EQ(l->stopFigure(n)->getScaleX(), 0) << n;
    }
    // The new scene starts over with three obstacles, and its first stop serves passenger 3.
    startAndHoldLeft();
    ASSERT_TRUE(waitFor([&] { return l->waved(); }, 40));
    EXPECT_FLOAT_EQ(l->stopFigure(3)->getScaleX(), 0.1f);
    EXPECT_TRUE(l->stopFigure(3)->isVisible());
    EXPECT_EQ(l->stopFigure(3)->currentAnimationName(1), "Stopping_Bus");
    ASSERT_TRUE(waitForPullIn(3, 3));
    EXPECT_EQ(l->largePicture(3)->getScaleX() >= 1.0f, true);  // pictures 2–4 pulse from scale 1
    EXPECT_EQ(Character1_Done, 3);
    EXPECT_FALSE(game.logged("unknown animation"));
}

TEST_F(Level4Test, TheCountRestoredAtTheStartDecidesWhoIsSeated) {
    struct Case {
        int picked;
        int seated;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 0}, {-1, 0}, {7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        start({1280, 800}, c.picked);
        Level* l = level();
        EXPECT_EQ(l->stopIndex(), c.seated);
        for (int n = 1; n <= Level::kPassengers; ++n) {
            EXPECT_FLOAT_EQ(l->seatPicture(n)->getScaleX(), n <= c.seated ? 0.2f : 0) << n;
            float figure = n <= c.seated ? 0 : (n == 1 ? 0.1f : 0);
            EXPECT_FLOAT_EQ(l->stopFigure(n)->getScaleX(), figure) << n;
        }
    }
}

// ---- the end ----

TEST_F(Level4Test, TheWholeLevelPlayedByTouchEndsOnTheMapWithItsFlag) {
    startAndHoldLeft();
    for (int n = 1; n <= 3; ++n) boardNext(n);
    ASSERT_TRUE(waitForPullIn(4));
    d().wait(2.05);
    double tEnd = d().now();
    tapLargePicture(4);
    Level* l = level();
    EXPECT_EQ(LevelButon_Tap, 1);
    EXPECT_FLOAT_EQ(l->seatPicture(4)->getScaleX(), 0.2f);
    EXPECT_FLOAT_EQ(l->largePicture(4)->getScaleX(), 0);
    ASSERT_NE(l->endSparkle(), nullptr);
    EXPECT_EQ(l->endSparkle()->getZOrder(), 99);
    EXPECT_FALSE(l->isTouchEnabled());
    EXPECT_FALSE(l->hornMenu()->isEnabled());
    EXPECT_FALSE(l->roadRunning());
    EXPECT_EQ(played("character tap.mp3"), 3);  // the fourth boards without it

    // The spoken prompts and effects, in order (the random "tap on the passenger" left out).
    std::vector<std::string> heard;
    for (auto& f : effectsPlayed())
        if (f != "bus start.mp3" && f != "tap on the passenger.mp3") heard.push_back(f);
    std::vector<std::string> expected = {"let's drive the bus.mp3", "bus idle.mp3", "drive it carefully .mp3"};
    const char* prompts[] = {"hey there is a passenger .mp3", "pick the passenger .mp3"};
    for (int n = 1; n <= 4; ++n) {
        expected.push_back("bus break stop.mp3");
        expected.push_back(prompts[(n - 1) % 2]);
        if (n < 4) expected.push_back("character tap.mp3");
    }
    expected.push_back("particle 3.mp3");
    EXPECT_EQ(heard, expected);
    auto& all = d().events();
    EXPECT_EQ(all[all.size() - 2]["op"], "stopAll");

    // 2 s later: the flag and its flush, then the 3 s fade to the map; the advertisement 1.5 s
    // after the flag, while the fade runs.
    d().wait(1.9);
    EXPECT_TRUE(storeWrites().empty());
    EXPECT_EQ(runningClass(), "Phase_4Bus");
    d().wait(0.2);
    EXPECT_EQ(storeWrites(), (std::vector<std::string>{"Level_5_Complete=true", "flush"}));
    auto scenes = d().events("scene");
    EXPECT_EQ(scenes.back()["class"], "Level_Screen");
    EXPECT_EQ(scenes.back()["transition"], "fade");
    EXPECT_DOUBLE_EQ(scenes.back()["duration"].get<double>(), 3.0);
    EXPECT_NEAR(scenes.back()["t"].get<double>() - tEnd, 2.0, 2 * kStep);
    EXPECT_FALSE(l->settingsPanel()->isVisible());
    d().wait(1.3);  // 3.4 s after the tap
    EXPECT_EQ(adRequests(), 0);
    d().wait(0.2);
    EXPECT_EQ(adRequests(), 1);
    auto bridge = d().events("bridge");
    ASSERT_FALSE(bridge.empty());
    EXPECT_EQ(bridge.back()["op"], "ShowFullScreenAd");
    EXPECT_NEAR(bridge.back()["t"].get<double>() - tEnd, 3.5, 2 * kStep);
    d().wait(1.7);  // the 3 s fade is over
    EXPECT_EQ(runningClass(), "Level_Screen");
    EXPECT_EQ(played("bus break stop.mp3"), 4);  // no crash on the way
    EXPECT_FALSE(game.logged("missing"));
    EXPECT_FALSE(game.logged("unknown animation"));
}

TEST_F(Level4Test, TapsDuringTheEndDoNothing) {
    start({1280, 800}, 3);
    startAndHoldLeft();
    ASSERT_TRUE(waitForPullIn(4));
    d().wait(2.05);
    tapLargePicture(4);
    int effects = int(effectsPlayed().size());
    d().tap(kHornHub.x, kHornHub.y);
    tapLargePicture(4);
    d().tap(kLeverGrip.x, kLeverGrip.y);
    EXPECT_EQ(int(effectsPlayed().size()), effects);
    EXPECT_FALSE(level()->leverArmed());
}

// ---- the back key ----

TEST_F(Level4Test, TheBackKeyWaitsOneSecondThenReturnsToTheMapWithoutProgress) {
    d().back();
    EXPECT_EQ(scenesSinceStart(), 1u);  // only the level's own
    d().wait(1.0);
    d().back();
    auto scenes = d().events("scene");
    EXPECT_EQ(scenes.back()["class"], "Level_Screen");
    EXPECT_EQ(scenes.back()["transition"], "fade");
    EXPECT_DOUBLE_EQ(scenes.back()["duration"].get<double>(), 1.0);
    EXPECT_EQ(d().events().back()["ev"], "scene");
    EXPECT_TRUE(storeWrites().empty());
}

TEST_F(Level4Test, TheBackKeyDuringTheEndOrAfterACrashWritesNothingAndRestartsNothing) {
    struct Case {
        const char* what;
        int picked;
        bool crash;
    } cases[] = {{"during the end", 3, false}, {"after a crash", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start({1280, 800}, c.picked);
        if (c.crash) {
            startBus();
            ASSERT_TRUE(waitFor([&] { return played("bus break stop.mp3") == 1; }, 8));
        } else {
            startAndHoldLeft();
            ASSERT_TRUE(waitForPullIn(4));
            d().wait(2.05);
            tapLargePicture(4);
        }
        // The 1 s fade outlasts the pending restart (4 s after the crash) or the pending
        // navigate (2 s after the last boarding): the outgoing scene's timers still run then.
        d().wait(c.crash ? 3.5 : 1.5);
        d().back();
        d().wait(5);
        EXPECT_EQ(runningClass(), "Level_Screen");
        EXPECT_TRUE(storeWrites().empty());
        EXPECT_FALSE(game.logged("ignored"));
        EXPECT_EQ(d().events("scene").back()["class"], "Level_Screen");
    }
}

TEST_F(Level4Test, TheSmallPhoneUsesItsOwnRoadAndCab) {
    start({480, 320});
    ASSERT_TRUE(isIphone);
    Level* l = level();
    EXPECT_EQ(l->roadPicture()->getFileName(), "BackgroundIPhase4Iphone1.png");
    EXPECT_EQ(l->cab()->getFileName(), "Inner_View-body-iphone5Phase4.png");
    startBus();
    d().wait(0.5);
    EXPECT_EQ(l->roadPicture()->getFileName().rfind("BackgroundIPhase4Iphone", 0), 0u);
    EXPECT_FALSE(game.logged("missing"));
}

// The passenger's picture stands over the windscreen on every screen, so a phone's child can
// tap it (in window units it would lie above a 320- or 480-point-high screen).
TEST_F(Level4Test, OnEveryScreenTheWaitingPassengersPictureIsOnItAndATapThereBoards) {
    for (Size frame : {Size{480, 320}, Size{800, 480}, Size{1024, 768}, Size{1280, 800}, Size{2048, 1536}}) {
        SCOPED_TRACE(std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height)));
        start(frame);
        ASSERT_NO_FATAL_FAILURE(startAndHoldLeft());
        ASSERT_TRUE(waitForPullIn(1));
        d().wait(2.05);
        const Rect shown = level()->largePicture(1)->getWorldBoundingBox();
        const Size win = game.runtime().director().getWinSize();
        EXPECT_TRUE(Rect(0, 0, win.width, win.height).containsPoint({shown.midX(), shown.midY()}))
            << "the picture is off the screen";
        // Where the level 1024 x 768 shows it, scaled with the screen: over the windscreen.
        EXPECT_NEAR(canvasOf(level()->largePicture(1)).x, 479, 0.5);
        EXPECT_NEAR(canvasOf(level()->largePicture(1)).y, 525, 0.5);
        tapLargePicture(1);
        EXPECT_TRUE(level()->roadRunning()) << "a tap on the picture took no one on board";
        EXPECT_FLOAT_EQ(level()->seatPicture(1)->getScaleX(), 0.2f);
    }
}

TEST_F(Level4Test, FromTheMapStopFourOpensTheLevelWithNoOneOnBoard) {
    Character1_Done = 3;
    game.runtime().director().replaceScene(titleScene());
    d().steps(1);
    // The map resets the count whenever it is built.
    game.runtime().director().replaceScene(levelMapScene());
    d().wait(1.2);
    EXPECT_EQ(Character1_Done, 0);
    d().tap(425, 555);
    d().wait(3.2);
    EXPECT_EQ(runningClass(), "Phase_4Bus");
    EXPECT_EQ(level()->stopIndex(), 0);
}

}  // namespace
