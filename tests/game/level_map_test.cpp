// The level map: its stops, boards, clouds and home button, and the bus's travel when a stop is
// tapped (legs queued at once, one step a second, flipped when it drives back), with the level
// opening two seconds after the tap.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/screens/Level_Screen.h"
#include "Classes/shell/ScreenProfile.h"
#include "GameHarness.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Menu.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/Sprite.h"

using namespace engine;

namespace {

// A bus pose in design units and degrees. expectPose multiplies x by POSX() and y by POSY() before
// comparing, so the tables below hold for whatever screen size the harness launches with.
struct Pose {
    float x, y, angle;
};

// The level each stop opens (stop 2 none).
const char* const kLevelClass[] = {"",        "Tirimo_Phase_1", "",       "View3",  "Phase_4Bus",
                                   "Cleaning_View", "Phase_6", "Phase_7", "Phase8", "Phase9"};

// The bus after each second of driving from stop 1 to stop 9 (the eight forward legs).
const Pose kOneToNine[] = {
    {185, 330, -68}, {123, 370, -45}, {101, 405, -28},                     // → 2
    {96, 468, 10},   {128, 512, 45},  {220, 545, 95},                      // → 3
    {295, 505, 130}, {378, 438, 110}, {468, 428, 60},  {538, 480, 35},     // → 4
    {563, 547, 25},  {589, 610, 30},  {642, 635, 80},                      // → 5
    {748, 622, 100}, {821, 588, 130},                                      // → 6
    {823, 568, 150}, {830, 540, 180}, {830, 510, 220}, {746, 464, 240},    // → 7
    {652, 406, 220}, {629, 330, 180}, {635, 317, 160},                     // → 8
    {690, 261, 105}, {740, 255, 98},  {835, 250, 92},  {900, 259, 80},     // → 9
};

// From stop 9 back to stop 1 (the backward legs, which keep routes of their own).
const Pose kNineToOne[] = {
    {773, 248, 90},  {675, 270, 120}, {628, 335, 180},   // → 8
    {655, 413, 220}, {728, 454, 240}, {822, 500, 230},   // → 7
    {828, 572, 150}, {800, 600, 120},                    // → 6
    {700, 638, 100}, {610, 630, 80},                     // → 5
    {575, 579, 30},  {540, 485, 35},  {450, 430, 85},    // → 4
    {365, 450, 120}, {285, 515, 130}, {205, 545, 85},    // → 3
    {120, 515, 60},  {100, 450, 20},  {112, 378, -50},   // → 2
    {192, 322, -60}, {315, 270, -55},                    // → 1
};

// Returns the smaller angle between two headings, from 0 to 180, so whole turns do not count. For
// 190 and -160 the difference is 350, which becomes -10 and then 10; for 240 and -120 it is 360,
// which fmod brings to 0. The bus tables go up to 240 and down to -68, so a plain subtraction
// could report a full turn as an error.
float angleGap(float a, float b) {
    float d = std::fmod(a - b, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::fabs(d);
}

class LevelMapTest : public ::testing::Test {
protected:
    // The harness takes the running test's name. GoogleTest sets the current test info before it
    // constructs the fixture, so it can already be read in this initializer.
    GameHarness game{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    void SetUp() override { game.launch(); }

    Driver& driver() { return game.driver(); }
    Director& director() { return game.runtime().director(); }
    // While a transition runs this already names the incoming scene, which is why the back key
    // test can check for the title directly after the press.
    std::string runningClass() { return director().getRunningScene()->getClassName(); }

    // Builds a new map in place of whatever runs (as a level's return does), with no
    // transition; its actions have run for exactly 0 s when this returns.
    Level_Screen* openMap() {
        while (director().isInTransition()) driver().steps(1);
        auto scene = Level_Screen::scene();
        auto* map = dynamic_cast<Level_Screen*>(scene->getChildren().front());
        EXPECT_TRUE(director().replaceScene(std::move(scene)));
        driver().steps(1);
        EXPECT_EQ(runningClass(), "Level_Screen");
        return map;
    }
    Node* stop(int n) { return driver().findByTag(Level_Screen::kStopTagBase + n); }
    double tapStop(int n) { return tapStopOnTheMap(driver(), n); }
    std::vector<nlohmann::json> scenesSince(size_t from) {
        auto all = driver().events("scene");
        return {all.begin() + long(std::min(from, all.size())), all.end()};
    }
    void expectPose(const Node* bus, Pose p) {
        EXPECT_NEAR(bus->getPositionX(), POSX() * p.x, 0.01);
        EXPECT_NEAR(bus->getPositionY(), POSY() * p.y, 0.01);
        EXPECT_LT(angleGap(bus->getRotation(), p.angle), 0.01) << bus->getRotation() << " vs " << p.angle;
    }

    // A stop tapped at `tappedAt` opens its level under a 1 s fade exactly 2 s later; until its
    // scene exists, the map stays and says so in the log.
    void expectLevelOpens(int stopNumber, double tappedAt, size_t scenesBefore) {
        SCOPED_TRACE("stop " + std::to_string(stopNumber));
        // The wait is worked out from the press and not from now, so steps a test has already run
        // are absorbed. If a test has used 1 s since the tap, this waits only 0.95 s more. The
        // checks at 1.95 s and 2.05 s close in on the two second mark from both sides.
        driver().wait(tappedAt + 1.95 - driver().now());
        EXPECT_TRUE(scenesSince(scenesBefore).empty());
        // Callers must set LevelButon_Tap to 1 before the tap. The change to 0 between the two
        // checks shows that the redirect ran, even for a stop whose level scene does not exist.
        EXPECT_EQ(LevelButon_Tap, 1);
        driver().wait(tappedAt + 2.05 - driver().now());
        EXPECT_EQ(LevelButon_Tap, 0);
        auto scenes = scenesSince(scenesBefore);
        if (scenes.empty()) {
            EXPECT_TRUE(game.logged("stop " + std::to_string(stopNumber) + " opens no level"));
            EXPECT_EQ(runningClass(), "Level_Screen");
            return;
        }
        // ASSERT leaves only this helper, not the calling test. It guards the scenes[0] lookups
        // below and also fails if the redirect replaced the scene twice.
        ASSERT_EQ(scenes.size(), 1u);
        EXPECT_EQ(scenes[0]["class"], kLevelClass[stopNumber]);
        EXPECT_EQ(scenes[0]["transition"], "fade");
        EXPECT_DOUBLE_EQ(scenes[0]["duration"].get<double>(), 1.0);
        // The tolerance is a little more than one step, which lasts 1/60 s or about 0.0167 s.
        EXPECT_NEAR(scenes[0]["t"].get<double>(), tappedAt + 2.0, 0.02);
    }
};

TEST_F(LevelMapTest, EightStopsShowFullyOpaqueAndStopTwoHidesWithItsBoardOffScreen) {
    openMap();
    struct StopCase {
        int n;
        const char* file;
        float x, y;
        size_t children;
    } cases[] = {{1, "Level_1_Back.png", 240, 200, 2},       {2, "Animation_Rhymes1.png", 238, 425, 0},
                 {3, "Level_3_Back.png", 175, 650, 1},       {4, "Level_4_Animation1.png", 425, 555, 0},
                 {5, "Level5_Back.png", 565, 712, 2},        {6, "Level_6_Back.png", 840, 690, 3},
                 {7, "Level_7_Back.png", 707, 557, 4},       {8, "LEvel8_Animation1.png", 495, 325, 0},
                 {9, "Lvl9.png", 865, 337, 0}};
    Rect screen{0, 0, director().getWinSize().width, director().getWinSize().height};
    int shown = 0;
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.n);
        auto* icon = dynamic_cast<Sprite*>(stop(c.n));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getFileName(), c.file);
        EXPECT_FLOAT_EQ(icon->getPositionX(), POSX() * c.x);
        EXPECT_FLOAT_EQ(icon->getPositionY(), POSY() * c.y);
        // Stop 2 is present in the tree but scaled to zero, so looking up its tag still works
        // while its box has no area.
        EXPECT_FLOAT_EQ(icon->getScaleX(), c.n == 2 ? 0 : POSX());
        EXPECT_FLOAT_EQ(icon->getScaleY(), c.n == 2 ? 0 : POSY());
        EXPECT_EQ(icon->getChildrenCount(), c.children);
        EXPECT_EQ(icon->getOpacity(), 255);
        for (Node* child : icon->getChildren()) EXPECT_EQ(child->getOpacity(), 255);
        Rect box = icon->getWorldBoundingBox();
        // Stop 2's empty box fails the size test, which leaves eight of the nine stops in the
        // count.
        if (icon->isVisibleInTree() && box.size.width > 0 && box.size.height > 0 && box.intersectsRect(screen)) ++shown;
    }
    EXPECT_EQ(shown, 8);

    // Boards: every label starts as "Puzzle" and is then given its stop's text.
    struct BoardCase {
        float x, y;
        const char* text;
        // lx and ly are the label's position inside its board. They are compared without POSX() or
        // POSY(), unlike the board's own x and y.
        float size, lx, ly;
        float boxW, boxH;  // 0: no wrap box
    } boards[] = {{120, 188, "Jigsaw", 15, 51, 39, 0, 0},
                  {100000, 100000, "Puzzle", 30, 0, 0, 0, 0},
                  {268, 660, "Drop passengers", 14, 47, 29, 104, 85},
                  {450, 690, "Paint the bus", 13, 51, 39, 0, 0},
                  {515, 575, "Pick Passengers", 18, 50, 39, 84, 60},
                  {765, 692, "Travelling", 16, 50, 35, 0, 0},
                  {625, 515, "Dressup", 18, 48, 28, 84, 60},
                  {405, 330, "Zebra crossing", 16, 51, 26, 84, 90},
                  {888, 390, "Bus Race", 18, 51, 39, 0, 0}};
    // The boards carry no tag that is used here, so they are found by their shared image. The
    // results are matched to the table by index, so the rows must stay in the order in which
    // findAll returns the boards.
    auto found = driver().findAll([](const Node& n) {
        auto* s = dynamic_cast<const Sprite*>(&n);
        return s && s->getFileName() == "Map_Board.png";
    });
    ASSERT_EQ(found.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        const BoardCase& b = boards[i];
        SCOPED_TRACE(b.text);
        Node* board = found[i];
        EXPECT_FLOAT_EQ(board->getPositionX(), POSX() * b.x);
        EXPECT_FLOAT_EQ(board->getPositionY(), POSY() * b.y);
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the comma inside them would split the macro's arguments.
        EXPECT_EQ(board->getAnchorPoint(), (Vec2{0.5f, 0}));
        ASSERT_EQ(board->getChildrenCount(), 1u);
        auto* label = dynamic_cast<Label*>(board->getChildren().front());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), b.text);
        EXPECT_EQ(label->getFontName(), "Felt");
        EXPECT_FLOAT_EQ(label->getFontSize(), b.size);
        EXPECT_EQ(label->getZOrder(), 10);
        EXPECT_FLOAT_EQ(label->getPositionX(), b.lx);
        EXPECT_FLOAT_EQ(label->getPositionY(), b.ly);
        EXPECT_EQ(label->getDimensions(), (Size{b.boxW, b.boxH}));
    }
    EXPECT_FALSE(found[1]->getWorldBoundingBox().intersectsRect(screen));

    // A set is used so that a tree image drawn more than once counts once. rfind with position 0
    // matches only at the start of the name, which makes it a prefix test.
    std::set<std::string> trees;
    for (Node* n : driver().findAll([](const Node& n) {
             auto* s = dynamic_cast<const Sprite*>(&n);
             return s && s->getFileName().rfind("level_screen_trees_", 0) == 0;
         }))
        trees.insert(static_cast<Sprite*>(n)->getFileName());
    EXPECT_EQ(trees.size(), 17u);
    EXPECT_TRUE(trees.count("level_screen_trees_17.png"));
    EXPECT_FALSE(game.logged("missing"));
}

TEST_F(LevelMapTest, StopIconsChangeFramesEveryThreeTenthsOfASecond) {
    openMap();
    auto* four = dynamic_cast<Sprite*>(stop(4));
    auto* eight = dynamic_cast<Sprite*>(stop(8));
    auto* busFrames = dynamic_cast<Sprite*>(stop(3)->getChildren().front());
    ASSERT_TRUE(four && eight && busFrames);
    EXPECT_EQ(busFrames->getFileName(), "Bus_Animation1.png");
    // The waits end inside a frame's 0.3 s slot and not on its edge, so rounding of the step times
    // cannot change the result. At 0.35 s the second frame is showing.
    driver().wait(0.35);
    EXPECT_EQ(four->getFileName(), "Level_4_Animation2.png");
    EXPECT_EQ(eight->getFileName(), "LEvel8_Animation2.png");
    EXPECT_EQ(busFrames->getFileName(), "Bus_Animation2.png");
    // Now at 0.65 s, two frame changes have passed, so a two-frame icon is back on its first
    // image.
    driver().wait(0.3);
    EXPECT_EQ(eight->getFileName(), "LEvel8_Animation1.png");  // two frames, round again
    driver().wait(0.6);                                         // 1.25 s: the fifth frame time
    // Four changes have passed at 1.25 s. Being on the first image again fits a cycle of two or
    // four frames, but not one of three or five.
    EXPECT_EQ(four->getFileName(), "Level_4_Animation1.png");
    // An untapped stop 1 runs no action of its own; its pulse starts with the tap.
    EXPECT_EQ(stop(1)->getNumberOfRunningActions(), 0u);
}

TEST_F(LevelMapTest, CloudsLoopBackToTheirStart) {
    openMap();
    auto clouds = driver().findAll([](const Node& n) {
        auto* s = dynamic_cast<const Sprite*>(&n);
        return s && s->getFileName() == "Cloud].png";
    });
    ASSERT_EQ(clouds.size(), 5u);
    // One stretch of a cloud's path: how long it takes and where it ends, in design units.
    struct Leg {
        int seconds;
        float x, y;
    };
    struct CloudCase {
        float x, y;
        Leg legs[3];
    } cases[] = {
        {-200, 650, {{9, 345, 650}, {7, 745, 710}, {7, 1100, 650}}},
        {1100, 580, {{4, 745, 600}, {8, 345, 500}, {8, -200, 450}}},
        {-250, 450, {{6, 345, 450}, {6, 745, 570}, {6, 1100, 400}}},
        {1200, 205, {{10, 800, 205}, {9, 600, 350}, {9, -100, 350}}},
        {-300, 160, {{5, 345, 160}, {5, 645, 80}, {5, 1200, 380}}},
    };
    // Every cloud's position at every whole second for two of the longest loops.
    const int kSeconds = 56;
    for (int second = 0; second <= kSeconds; ++second) {
        if (second > 0) driver().steps(60);
        for (size_t i = 0; i < 5; ++i) {
            const CloudCase& c = cases[i];
            // Positions are checked only where a leg begins or ends. For the first cloud the loop
            // is 9 + 7 + 7 = 23 s: at second 32, t is 9 and it must be at (345, 650); at second
            // 39, t is 16 and it must be at (745, 710). At second 23, t is 0 and it must be back
            // at its start. The third leg's end point is therefore never compared; only its
            // seconds are used.
            int loop = c.legs[0].seconds + c.legs[1].seconds + c.legs[2].seconds;
            int t = second % loop;
            if (t != 0 && t != c.legs[0].seconds && t != c.legs[0].seconds + c.legs[1].seconds) continue;
            Vec2 want{c.x, c.y};
            if (t == c.legs[0].seconds) want = {c.legs[0].x, c.legs[0].y};
            else if (t != 0) want = {c.legs[1].x, c.legs[1].y};
            SCOPED_TRACE("cloud " + std::to_string(i) + " at " + std::to_string(second) + " s");
            EXPECT_NEAR(clouds[i]->getPositionX(), POSX() * want.x, 0.01);
            EXPECT_NEAR(clouds[i]->getPositionY(), POSY() * want.y, 0.01);
        }
    }
}

TEST_F(LevelMapTest, TheHomeButtonBobsAndAPressLeavesOnceUnderAHalfSecondFade) {
    openMap();
    auto* home = dynamic_cast<MenuItemImage*>(driver().findByTag(102));
    ASSERT_NE(home, nullptr);
    Node* menu = home->getParent();
    EXPECT_EQ(menu->getZOrder(), 10);
    EXPECT_FLOAT_EQ(home->getScale(), POSMEAN());
    EXPECT_FLOAT_EQ(menu->getPositionY(), POSY() * 700);
    driver().steps(120);  // the pause before the jumps
    EXPECT_FLOAT_EQ(menu->getPositionY(), POSY() * 700);
    driver().steps(25);   // the top of the first of six hops in 5 s
    EXPECT_NEAR(menu->getPositionY(), POSY() * 700 + 5, 0.01);
    driver().steps(275);  // 7 s: the jumps are over
    EXPECT_NEAR(menu->getPositionY(), POSY() * 700, 0.01);

    driver().tap(44, 700);
    EXPECT_EQ(home->getTag(), 110);
    EXPECT_EQ(game.trace().played("other button.mp3"), 1);
    // A second press on the same item while the map fades out finds it spent.
    auto* map = dynamic_cast<Level_Screen*>(director().getOutgoingScene()->getChildren().front());
    ASSERT_NE(map, nullptr);
    map->menu_action(home);
    EXPECT_EQ(game.trace().played("other button.mp3"), 1);
    auto scenes = driver().events("scene");
    EXPECT_EQ(scenes.back()["class"], "Zud_Main_Screen");
    EXPECT_EQ(scenes.back()["transition"], "fade");
    EXPECT_DOUBLE_EQ(scenes.back()["duration"].get<double>(), 0.5);
    driver().wait(1);
    EXPECT_EQ(driver().events("scene").size(), scenes.size());
    EXPECT_FALSE(game.logged("ignored"));
    EXPECT_EQ(runningClass(), "Zud_Main_Screen");
}

TEST_F(LevelMapTest, AfterAStopTapTheHomeButtonDoesNothing) {
    openMap();
    tapStop(3);
    auto* home = dynamic_cast<MenuItemImage*>(driver().findByTag(10));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(driver().findByTag(102), nullptr);
    size_t scenes = driver().events("scene").size();
    driver().wait(0.5);
    driver().tap(44, 700);
    EXPECT_EQ(game.trace().played("other button.mp3"), 0);
    EXPECT_EQ(driver().events("scene").size(), scenes);
}

TEST_F(LevelMapTest, TheBackKeyWaitsASecondThenFadesToTheTitle) {
    openMap();
    driver().wait(0.5);
    driver().back();
    EXPECT_EQ(runningClass(), "Level_Screen");
    // 0.5 s and 0.6 s bring the map's age to about 1.1 s, just past the one second during which
    // the key is ignored.
    driver().wait(0.6);
    // Saved before the press so that effects[from] below is the first effect event the press
    // causes, which must be the stopAll.
    size_t from = driver().events("effect").size();
    driver().back();
    EXPECT_EQ(runningClass(), "Zud_Main_Screen");
    auto scene = driver().events("scene").back();
    EXPECT_EQ(scene["transition"], "fade");
    EXPECT_DOUBLE_EQ(scene["duration"].get<double>(), 1.0);
    auto effects = driver().events("effect");
    ASSERT_GT(effects.size(), from);
    EXPECT_EQ(effects[from]["op"], "stopAll");
}

TEST_F(LevelMapTest, TappingTheStopWhereTheBusStandsOpensItsLevelWithoutMovingTheBus) {
    Level_Screen* map = openMap();
    Sprite* bus = map->getBus();
    expectPose(bus, {354, 236, -50});
    LevelButon_Tap = 1;
    size_t scenes = driver().events("scene").size();
    double tapped = tapStop(1);
    EXPECT_EQ(lastPos, 1);
    EXPECT_EQ(game.trace().played("particle 2.mp3"), 1);
    auto* burst = dynamic_cast<ParticleSystemNode*>(driver().findByFile("Play_btn_particale.plist"));
    ASSERT_NE(burst, nullptr);
    EXPECT_FLOAT_EQ(burst->getDuration(), 0.05f);
    EXPECT_NEAR(burst->getPositionX(), POSX() * 240, 0.5);
    EXPECT_NEAR(burst->getPositionY(), POSY() * 200, 0.5);
    EXPECT_FALSE(map->isTouchEnabled());

    // The icon pulses; a second tap anywhere is not taken.
    driver().steps(59);
    EXPECT_NEAR(stop(1)->getScaleX(), POSX() * 1.1f, 1e-4);
    driver().tap(865, 337);
    EXPECT_EQ(lastPos, 1);
    EXPECT_EQ(game.trace().played("particle 2.mp3"), 1);

    expectPose(bus, {354, 236, -50});
    EXPECT_EQ(bus->getNumberOfRunningActions(), 1u);  // only its pulse
    expectLevelOpens(1, tapped, scenes);
    expectPose(bus, {354, 236, -50});
}

TEST_F(LevelMapTest, FromStopOneToNineTheBusDrivesTwentySixStepsOfASecond) {
    Level_Screen* map = openMap();
    Sprite* bus = map->getBus();
    tapStop(9);
    EXPECT_EQ(lastPos, 9);  // at once, long before the bus gets there
    EXPECT_FALSE(isBusFlip);
    // Keep the map to watch the whole drive.
    map->unschedule(&Level_Screen::level_redirect);
    driver().steps(59);
    for (size_t i = 0; i < std::size(kOneToNine); ++i) {
        SCOPED_TRACE("after " + std::to_string(i + 1) + " s");
        // Row i is the pose after i + 1 seconds. The 59 steps above and the one inside tapStop
        // make up the first second.
        expectPose(bus, kOneToNine[i]);
        EXPECT_FALSE(bus->isFlippedY());
        if (i + 1 < std::size(kOneToNine)) driver().steps(60);
    }
    driver().wait(2);
    // Two seconds after the last leg the bus has not moved on, and its only remaining action is
    // the pulse.
    expectPose(bus, kOneToNine[std::size(kOneToNine) - 1]);
    EXPECT_EQ(bus->getNumberOfRunningActions(), 1u);
}

TEST_F(LevelMapTest, FromStopOneToNineTheLevelOpensAfterTwoSecondsAndTheNextMapShowsTheBusAtNine) {
    openMap();
    LevelButon_Tap = 1;
    size_t scenes = driver().events("scene").size();
    double tapped = tapStop(9);
    expectLevelOpens(9, tapped, scenes);
    // Lets the 1 s fade to the level end before a new map is built. That map takes the bus's place
    // from lastPos, so it shows the last row of the forward table.
    driver().wait(1.5);

    Level_Screen* next = openMap();
    expectPose(next->getBus(), {900, 259, 80});
    EXPECT_FALSE(next->getBus()->isFlippedY());
}

TEST_F(LevelMapTest, FromStopNineToOneTheBusDrivesBackFlippedAndTheNextMapKeepsItFlipped) {
    // Must come before openMap, which places the bus at the stop in lastPos while building the
    // map.
    lastPos = 9;
    Level_Screen* map = openMap();
    Sprite* bus = map->getBus();
    expectPose(bus, {900, 259, 80});
    EXPECT_FALSE(bus->isFlippedY());
    tapStop(1);
    map->unschedule(&Level_Screen::level_redirect);
    EXPECT_EQ(lastPos, 1);
    // The direction is settled at the tap: both the global and the sprite are flipped before the
    // bus has covered any of the way.
    EXPECT_TRUE(isBusFlip);
    EXPECT_TRUE(bus->isFlippedY());
    driver().steps(59);
    for (size_t i = 0; i < std::size(kNineToOne); ++i) {
        SCOPED_TRACE("after " + std::to_string(i + 1) + " s");
        expectPose(bus, kNineToOne[i]);
        if (i + 1 < std::size(kNineToOne)) driver().steps(60);
    }

    // The new map puts the bus on stop 1's pose, still flipped; driving forward un-flips it.
    Level_Screen* next = openMap();
    // The drive itself ends at (315, 270, -55), a little short of this pose. The resting pose
    // shows only once a map is built with lastPos at 1.
    expectPose(next->getBus(), {354, 236, -50});
    EXPECT_TRUE(next->getBus()->isFlippedY());
    tapStop(3);
    next->unschedule(&Level_Screen::level_redirect);
    EXPECT_FALSE(isBusFlip);
    EXPECT_FALSE(next->getBus()->isFlippedY());
    EXPECT_EQ(lastPos, 3);
}

TEST_F(LevelMapTest, FromStopOneToThreeTheBusPassesThroughStopTwoWithoutStopping) {
    Level_Screen* map = openMap();
    Sprite* bus = map->getBus();
    tapStop(3);
    map->unschedule(&Level_Screen::level_redirect);
    EXPECT_EQ(lastPos, 3);
    // With the step inside tapStop this is exactly 3 s, the end of the leg to stop 2.
    driver().steps(3 * 60 - 1);
    expectPose(bus, {101, 405, -28});  // stop 2's pose
    Vec2 atTwo = bus->getPosition();
    // A quarter of a second into the next leg. A pause at stop 2 would leave the distance near
    // zero; the 45 steps after this complete the fourth second.
    driver().steps(15);
    EXPECT_GT((bus->getPosition() - atTwo).length(), 5.f);  // already on its way
    driver().steps(45);
    expectPose(bus, {96, 468, 10});
    driver().steps(120);
    expectPose(bus, {220, 545, 95});
    driver().wait(3);
    expectPose(bus, {220, 545, 95});
}

TEST_F(LevelMapTest, EachShownStopOpensItsLevelTwoSecondsAfterTheTap) {
    for (int n : {1, 3, 4, 5, 6, 7, 8, 9}) {
        // Relaunching for each stop makes every drive start from a fresh game and not from the
        // stop the round before left in lastPos.
        game.launch();
        openMap();
        LevelButon_Tap = 1;
        size_t scenes = driver().events("scene").size();
        double tapped = tapStop(n);
        EXPECT_EQ(lastPos, n);
        expectLevelOpens(n, tapped, scenes);
    }
}

TEST_F(LevelMapTest, StopTwoCannotBeTappedAndARedirectToNoLevelDoesNothing) {
    Level_Screen* map = openMap();
    driver().tap(238, 425);  // the very point of stop 2's empty box
    EXPECT_TRUE(map->isTouchEnabled());
    EXPECT_EQ(lastPos, 1);
    EXPECT_EQ(game.trace().played("particle 2.mp3"), 0);
    EXPECT_EQ(driver().findByTag(102), map->getHomeItem());

    size_t scenes = driver().events("scene").size();
    for (int stopNumber : {2, 0, 42, -1}) {
        lastPos = stopNumber;
        LevelButon_Tap = 1;
        map->level_redirect();
        EXPECT_EQ(LevelButon_Tap, 0);
    }
    driver().wait(1.5);
    EXPECT_EQ(driver().events("scene").size(), scenes);
    EXPECT_EQ(runningClass(), "Level_Screen");
}

// This test does without the fixture because each case launches with its own frame size. The
// harness is local to the loop, so one game is torn down before the next is built.
TEST(LevelMapLayoutTest, SmallPhonesSqueezeTheMapAndStretchTheHomeButton) {
    struct Case {
        Size frame;
        bool small;
    } cases[] = {{{1024, 768}, false}, {{1136, 640}, true}, {{480, 320}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.frame.width)) + "x" + std::to_string(int(c.frame.height)));
        GameHarness game("map-layout");
        game.launch(c.frame);
        ASSERT_EQ(isIphone5_Dummy, c.small);
        ASSERT_TRUE(game.runtime().director().replaceScene(Level_Screen::scene()));
        game.driver().steps(1);
        Node* layer = game.runtime().director().getRunningScene()->getChildren().front();
        EXPECT_FLOAT_EQ(layer->getScaleX(), c.small ? 0.95f : 1.0f);
        Node* bg = game.driver().findByFile("level_Bgipad.png");
        EXPECT_FLOAT_EQ(bg->getScaleX(), c.small ? POSX() * 1.1f : POSX());
        Node* road = game.driver().findByFile("Road_Ipad.png");
        EXPECT_FLOAT_EQ(road->getScaleX(), POSX() * 1.05f);
        Node* home = game.driver().findByTag(102);
        EXPECT_FLOAT_EQ(home->getScaleX(), POSMEAN());
        // Only the height differs on small screens; the width keeps POSMEAN(), so the button is no
        // longer scaled evenly there.
        EXPECT_FLOAT_EQ(home->getScaleY(), c.small ? POSY() * 1.05f : POSMEAN());
        Node* bus = game.driver().findByFile("main_Bus.png");
        EXPECT_FLOAT_EQ(bus->getScaleX(), POSX() * 1.5f);
        EXPECT_FLOAT_EQ(bus->getScaleY(), POSY() * 1.5f);

        // A tap on where stop 9 is drawn hits it even on the squeezed layer.
        Vec2 drawn = game.driver().canvasCentreOf(*game.driver().findByTag(1009));
        game.driver().tap(drawn.x, drawn.y);
        EXPECT_EQ(lastPos, 9);
    }
}

}  // namespace
