// Level 8, the zebra crossing: the street as it is built, the opening's three timelines, the
// children's idle play, sending them across in turn (and the taps that must do nothing), the
// turn handed back by a child still walking, the whole level played by touch to the map, and the
// back key at any time.
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/levels/Phase8.h"
#include "Classes/shell/ScreenProfile.h"
#include "Classes/widgets/SettingPanel.h"
#include "LevelTest.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonNode.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/Random.h"
#include "engine/runtime/Services.h"

using namespace engine;
using Level = Phase8;

namespace {

constexpr double kStep = 1.0 / 60;
constexpr double kTimeSlack = 2.5 * kStep;
const char* const kTap = "other button.mp3";
const char* const kGoodJob = "P8_good job .mp3";
constexpr double kTouchesOnAt = 22.06;  // the bus has stopped and the hand shows

class Level8Test : public LevelTest<Level> {
protected:
    double t0 = 0;  // the level's time zero, on the trace clock

    void opened() override { t0 = d().now(); }

    SkeletonNode* kid(Level::Child c) { return level->childNode(c); }

    // Level time of the nth play of a file (or of the nth "stopAll"), -1 if there is none.
    double playedAt(const std::string& file, int nth = 0) {
        for (auto& e : levelTrace().events("effect")) {
            bool hit = file == "stopAll" ? e.value("op", std::string()) == "stopAll" : e.value("op", std::string()) == "play" && e.value("file", std::string()) == file;
            if (hit && nth-- == 0) return e["t"].get<double>() - t0;
        }
        return -1;
    }
    // Level time of the stop of the effect started by the nth play of `file`, -1 if none.
    double stoppedAt(const std::string& file, int nth = 0) {
        int id = -1;
        for (auto& e : levelTrace().events("effect")) {
            if (id < 0 && e.value("op", std::string()) == "play" && e.value("file", std::string()) == file && nth-- == 0) id = e["id"];
            else if (id >= 0 && e.value("op", std::string()) == "stop" && e["id"] == id) return e["t"].get<double>() - t0;
        }
        return -1;
    }

    void waitUntil(double levelTime) { d().wait(t0 + levelTime - d().now()); }
    double levelNow() { return d().now() - t0; }
    Vec2 at(const Node* n) { return d().windowToCanvas(n->getPosition()); }

    void tapChild(Level::Child c) {
        Vec2 p = d().canvasCentreOf(*kid(c));
        d().tap(p.x, p.y);
    }
    // A canvas point inside child c's box that lies outside child `other`'s box.
    Vec2 awayFrom(Level::Child c, Level::Child other) {
        Rect box = kid(c)->getWorldBoundingBox(), avoid = kid(other)->getWorldBoundingBox();
        for (int j = 1; j < 20; ++j)
            for (int i = 1; i < 20; ++i) {
                Vec2 w{box.minX() + box.size.width * float(i) / 20, box.minY() + box.size.height * float(j) / 20};
                if (!avoid.containsPoint(w)) return d().windowToCanvas(w);
            }
        ADD_FAILURE() << "child " << c << " lies wholly inside child " << other;
        return {};
    }
    void tapAwayFrom(Level::Child c, Level::Child other) {
        Vec2 p = awayFrom(c, other);
        d().tap(p.x, p.y);
    }
    // Sends child c at the current moment and checks that it set off.
    void sendNow(Level::Child c) {
        tapChild(c);
        ASSERT_GT(kid(c)->getNumberOfRunningActions(), 0u) << "child " << c << " did not set off";
    }
    bool storeWrote(const std::string& key) {
        for (auto& e : d().events("store"))
            if (e.value("key", "") == key) return true;
        return false;
    }
    int adRequests() {
        int n = 0;
        for (auto& e : d().events("bridge")) n += e.value("op", std::string()) == "ShowFullScreenAd";
        return n;
    }
};

// ---- the street ----

TEST_F(Level8Test, TheStreetIsBuiltAsTheSceneTableSays) {
    struct Picture {
        Sprite* node;
        const char* file;
        Vec2 at;
        bool visible;
    };
    for (const Picture& p : {Picture{static_cast<Sprite*>(d().findByFile("Phase8_Bg_ipad.png")), "Phase8_Bg_ipad.png",
                                     {512, 384}, true},
                             Picture{static_cast<Sprite*>(d().findByFile("Phase8_Light1.png")), "Phase8_Light1.png",
                                     {407, 522}, true},
                             Picture{level->walkSignal(), "Phase8_walk.png", {406, 525}, true},
                             Picture{level->stopSignal(), "Phase8_Stop.png", {407, 524}, false}}) {
        SCOPED_TRACE(p.file);
        ASSERT_NE(p.node, nullptr);
        EXPECT_EQ(p.node->getFileName(), p.file);
        EXPECT_NEAR(at(p.node).x, p.at.x, 0.01);
        EXPECT_NEAR(at(p.node).y, p.at.y, 0.01);
        EXPECT_FLOAT_EQ(p.node->getScaleX(), POSX());
        EXPECT_FLOAT_EQ(p.node->getScaleY(), POSY());
        EXPECT_EQ(p.node->getZOrder(), 0);
        EXPECT_EQ(p.node->isVisible(), p.visible);
    }

    Sprite* hand = level->pointingHand();
    EXPECT_EQ(hand->getFileName(), "Ph7_Indication_Hand.png");
    EXPECT_NEAR(at(hand).x, 100000, 0.1);
    EXPECT_NEAR(at(hand).y, 10000, 0.1);
    EXPECT_FLOAT_EQ(hand->getRotation(), -105);
    EXPECT_FLOAT_EQ(hand->getScaleX(), POSX());
    EXPECT_FLOAT_EQ(hand->getScaleY(), POSY());
    EXPECT_EQ(hand->getZOrder(), 10);

    struct Kid {
        Level::Child c;
        const char* file;
        Vec2 at;
        const char* track0;
    };
    for (const Kid& k : {Kid{Level::kFirstBoy, "boy_3.json", {517, 435}, "Ideal"},
                         Kid{Level::kFirstGirl, "Girl_2.json", {490, 428}, "Ideal"},
                         Kid{Level::kSecondGirl, "Girl_1.json", {453, 414}, "idle_stand"}}) {
        SCOPED_TRACE(k.file);
        SkeletonNode* n = kid(k.c);
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->isValid());
        EXPECT_EQ(d().findByFile(k.file), n);
        EXPECT_NEAR(at(n).x, k.at.x, 0.01);
        EXPECT_NEAR(at(n).y, k.at.y, 0.01);
        EXPECT_FLOAT_EQ(n->getScaleX(), POSMEAN() * 0.18f);
        EXPECT_FLOAT_EQ(n->getScaleY(), POSMEAN() * 0.18f);
        EXPECT_FLOAT_EQ(n->getTimeScale(), 1.0f);
        EXPECT_EQ(n->getZOrder(), 4);
        EXPECT_EQ(n->currentAnimationName(0), k.track0);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }

    SkeletonNode* bus = level->busNode();
    EXPECT_TRUE(bus->isValid());
    EXPECT_EQ(d().findByFile("bus.json"), bus);
    EXPECT_NEAR(at(bus).x, -100, 0.01);
    EXPECT_NEAR(at(bus).y, 259, 0.01);
    EXPECT_FLOAT_EQ(bus->getScaleX(), POSMEAN() * 0.6f);
    EXPECT_EQ(bus->getZOrder(), 5);
    EXPECT_EQ(bus->currentAnimationName(0), "idel close window");

    SettingPanel* panel = level->settingsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), level);
    EXPECT_EQ(panel->getZOrder(), 101);
    EXPECT_FLOAT_EQ(panel->getPositionX(), POSX() * 770);

    // Children are stacked in the order of the table, the panel last.
    const auto& kids = level->getChildren();
    auto indexOf = [&](Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
    EXPECT_LT(indexOf(kid(Level::kFirstBoy)), indexOf(kid(Level::kFirstGirl)));
    EXPECT_LT(indexOf(kid(Level::kFirstGirl)), indexOf(kid(Level::kSecondGirl)));

    EXPECT_EQ(level->currentTurn(), 0);
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_FALSE(level->isBackKeyEnabled());
    EXPECT_NE(std::find(game.host.calls.begin(), game.host.calls.end(), "hideMore"), game.host.calls.end());
    EXPECT_EQ(levelTrace().effectsAndStopAlls(),
              std::vector<std::string>{"P8_hey the kids wants to cross the road let's help them.mp3"});
    EXPECT_FALSE(game.logged("missing"));
    EXPECT_FALSE(game.logged("unknown animation"));
}

TEST_F(Level8Test, TallPhonesGetTheirOwnBackgroundUnscaled) {
    start({1136, 640});
    ASSERT_TRUE(isIphone5);
    EXPECT_EQ(d().findByFile("Phase8_Bg_ipad.png"), nullptr);
    auto* background = static_cast<Sprite*>(d().findByFile("Phase8_Bg_iphone5.png"));
    ASSERT_NE(background, nullptr);
    EXPECT_FLOAT_EQ(background->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(background->getScaleY(), 1.0f);
    EXPECT_NEAR(at(background).x, 512, 0.01);
    EXPECT_NEAR(at(background).y, 384, 0.01);
    EXPECT_FLOAT_EQ(d().findByFile("Phase8_Light1.png")->getScaleX(), POSX());
    EXPECT_FALSE(game.logged("missing"));
}

// ---- the opening ----

TEST_F(Level8Test, TheOpeningSpeaksItsLinesAndCutsEachOffAtItsTime) {
    waitUntil(32);
    struct Cue {
        const char* file;
        double at, stop;  // stop < 0: not stopped by its own action before 32 s
    };
    const Cue cues[] = {
        {"P8_hey the kids wants to cross the road let's help them.mp3", 0, 2.5},
        {"P8_observe the signal .mp3", 2.5, 4.5},
        {"P8_when the signal is red you need to stop .mp3", 4.5, 7},
        {"P9_first speed.mp3", 7, 31},  // already silenced by the bus at 19.06 s
        {"P8_it's a green signal you can walk .mp3", 20, 22.5},
        {"P8_Bus stop.mp3", 21.06, 22.06},
        {"P8_traffic light blink.mp3", 31, 31.5},
    };
    for (const Cue& c : cues) {
        SCOPED_TRACE(c.file);
        EXPECT_NEAR(playedAt(c.file), c.at, kTimeSlack);
        if (c.stop < 32) {
            EXPECT_NEAR(stoppedAt(c.file), c.stop, kTimeSlack);
        }
    }
    EXPECT_NEAR(playedAt("stopAll"), 19.06, kTimeSlack);
    EXPECT_EQ(levelTrace().effectsAndStopAlls(),
              (std::vector<std::string>{"P8_hey the kids wants to cross the road let's help them.mp3",
                                        "P8_observe the signal .mp3", "P8_when the signal is red you need to stop .mp3",
                                        "P9_first speed.mp3", "stopAll", "P8_it's a green signal you can walk .mp3",
                                        "P8_Bus stop.mp3", "P8_traffic light blink.mp3"}));
}

TEST_F(Level8Test, TheBusDrivesPastComesRoundAndWaitsAtTheStopLine) {
    SkeletonNode* bus = level->busNode();
    waitUntil(7.0);
    EXPECT_NEAR(at(bus).x, -100, 0.01);
    EXPECT_EQ(bus->currentAnimationName(1), "");
    waitUntil(7.1);
    EXPECT_EQ(bus->currentAnimationName(1), "run close window");
    waitUntil(13.05);  // half way past
    EXPECT_NEAR(at(bus).x, 700, 3);
    EXPECT_NEAR(at(bus).y, 259, 0.01);
    waitUntil(19.0);
    EXPECT_TRUE(bus->isVisible());
    EXPECT_GT(at(bus).x, 1490);
    waitUntil(19.1);  // back on the left, shown again, engine sounds stopped
    EXPECT_TRUE(bus->isVisible());
    EXPECT_LT(at(bus).x, -99);
    waitUntil(21.1);
    EXPECT_NEAR(at(bus).x, -80, 0.01);
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_EQ(bus->getZOrder(), 5);
}

TEST_F(Level8Test, TheSignalChangesAtTwentySeconds) {
    waitUntil(19.95);
    EXPECT_TRUE(level->walkSignal()->isVisible());
    EXPECT_FALSE(level->stopSignal()->isVisible());
    waitUntil(20.05);
    EXPECT_FALSE(level->walkSignal()->isVisible());
    EXPECT_TRUE(level->stopSignal()->isVisible());
}

TEST_F(Level8Test, TouchesDoNothingUntilTheBusHasStoppedAndTheHandBobs) {
    for (double t : {10.0, 21.9}) {
        waitUntil(t);
        tapChild(Level::kSecondGirl);
        EXPECT_EQ(kid(Level::kSecondGirl)->getNumberOfRunningActions(), 0u) << t;
        EXPECT_NEAR(at(level->pointingHand()).x, 100000, 0.1) << t;
    }
    EXPECT_EQ(played(kTap), 0);

    waitUntil(kTouchesOnAt + 0.02);
    EXPECT_TRUE(level->isTouchEnabled());
    Sprite* hand = level->pointingHand();
    EXPECT_NEAR(at(hand).x, 497, 0.01);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 30; ++i) {  // half a second: one bob down and up, and more
        d().steps(1);
        lowest = std::min(lowest, at(hand).y);
        highest = std::max(highest, at(hand).y);
        EXPECT_NEAR(at(hand).x, 497, 0.01);
    }
    EXPECT_NEAR(lowest, 650, 0.2);
    EXPECT_NEAR(highest, 655, 0.2);

    tapChild(Level::kSecondGirl);
    EXPECT_GT(kid(Level::kSecondGirl)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(played(kTap), 1);
}

// ---- idle play ----

TEST_F(Level8Test, EyeBlinksReplaceTrackOneOnTheirOwnClocks) {
    struct Blink {
        Level::Child c;
        double every;
        const char* blink;
        const char* idle;
    };
    for (const Blink& b : {Blink{Level::kFirstBoy, 2.5, "idle_stand_with_iblink", "idle_stand"},
                           Blink{Level::kFirstGirl, 3.5, "Ideal_EB", "Ideal"},
                           Blink{Level::kSecondGirl, 3.0, "idle_stand_with_iblink", "idle_stand"}}) {
        SCOPED_TRACE(b.blink);
        start();
        waitUntil(b.every - 0.05);
        EXPECT_EQ(kid(b.c)->currentAnimationName(1), "");
        waitUntil(b.every + 0.05);
        EXPECT_EQ(kid(b.c)->currentAnimationName(0), "");  // the tracks were cleared
        EXPECT_EQ(kid(b.c)->currentAnimationName(1), b.blink);
        waitUntil(b.every + 2.05);  // the blink (2 s) is over: the idle loops
        EXPECT_EQ(kid(b.c)->currentAnimationName(1), b.idle);
    }
}

TEST_F(Level8Test, LookAroundsQueueARandomSideAfterWhatIsPlaying) {
    struct Look {
        Level::Child c;
        Level::Handler handler;
        const char* right;
        const char* left;
    };
    const Look looks[] = {
        {Level::kFirstBoy, &Level::Random_Character1_MoveLeftRight, "idle_stand_looking_right_with_iblink",
         "idle_stand_looking_left_with_iblink"},
        {Level::kFirstGirl, &Level::Random_Character2_MoveLeftRight, "Ideal_Rightside_EB", "Ideal_Leftside_EB"},
        {Level::kSecondGirl, &Level::Random_Character3_MoveLeftRight, "idle_stand_looking_right_with_iblink",
         "idle_stand_looking_left_with_iblink"},
    };
    for (const Look& l : looks) {
        SCOPED_TRACE(l.right);
        SkeletonNode* n = kid(l.c);
        int rights = 0, lefts = 0;
        for (int draw = 0; draw < 24; ++draw) {
            n->clearTracks();
            Random probe = engine::random();  // the draw the handler is about to make
            const bool right = (probe.next() & 1u) != 0;
            std::invoke(l.handler, level);
            d().steps(1);
            EXPECT_EQ(n->currentAnimationName(1), right ? l.right : l.left) << draw;
            EXPECT_TRUE(n->hasQueued(1));  // the idle follows
            (right ? rights : lefts)++;
        }
        EXPECT_GT(rights, 0);
        EXPECT_GT(lefts, 0);
        // With something playing, the look-around waits behind it.
        n->clearTracks();
        n->setAnimation(1, "clap_loop", false);
        std::invoke(l.handler, level);
        d().steps(1);
        EXPECT_EQ(n->currentAnimationName(1), "clap_loop");
    }
    // The schedules run on their own: 8 s for the boy, 6 s for the first girl, 10 s for the
    // second girl (each draws once).
    start();
    Random probe = engine::random();
    waitUntil(10.05);
    Random after = engine::random();
    int draws = 0;
    while (probe.next() != Random(after).next() && draws < 10) ++draws;
    EXPECT_EQ(draws, 3);
}

// ---- sending the children ----

TEST_F(Level8Test, SendingTheSecondGirlParksTheHandAndStartsHerWalk) {
    waitUntil(kTouchesOnAt + 0.5);
    Level::Child g = Level::kSecondGirl;
    const double tap = levelNow();
    sendNow(g);
    SkeletonNode* n = kid(g);
    EXPECT_EQ(levelTrace().effectsAndStopAlls().back(), kTap);
    Sprite* hand = level->pointingHand();
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(hand->getPositionX(), 100000);  // plain coordinates
    EXPECT_FLOAT_EQ(hand->getPositionY(), 100000);
    EXPECT_EQ(n->getZOrder(), 8);
    EXPECT_EQ(n->currentAnimationName(0), "");
    EXPECT_EQ(n->currentAnimationName(1), "walk_2");
    EXPECT_FALSE(level->isScheduled(&Level::Character4_EyeBlink));
    EXPECT_FALSE(level->isScheduled(&Level::Random_Character3_MoveLeftRight));
    EXPECT_TRUE(level->isScheduled(&Level::Character4_WalkEyeBlink));
    EXPECT_TRUE(level->isScheduled(&Level::Character4_Clap));
    // The others keep their idle play.
    EXPECT_TRUE(level->isScheduled(&Level::Character2_EyeBlink));
    EXPECT_TRUE(level->isScheduled(&Level::Random_Character1_MoveLeftRight));

    waitUntil(tap + 2.45);
    EXPECT_EQ(level->currentTurn(), 0);
    waitUntil(tap + 2.55);  // her first walk blink lets the first girl go
    EXPECT_EQ(level->currentTurn(), 1);
    EXPECT_EQ(n->currentAnimationName(1), "walk_2_with_iblink");
    waitUntil(tap + 3.6);
    EXPECT_EQ(n->currentAnimationName(1), "walk_2");

    waitUntil(tap + 14.9);
    EXPECT_EQ(played(kGoodJob), 0);
    waitUntil(tap + 15.1);  // arrived: good job, then the clap
    EXPECT_EQ(played(kGoodJob), 1);
    EXPECT_NEAR(playedAt(kGoodJob), tap + 15, kTimeSlack);
    EXPECT_FALSE(level->isScheduled(&Level::Character4_WalkEyeBlink));
    EXPECT_TRUE(level->isScheduled(&Level::Character4_EyeBlink));
    EXPECT_TRUE(level->isScheduled(&Level::Random_Character3_MoveLeftRight));
    EXPECT_EQ(n->currentAnimationName(1), "clap_loop");
    waitUntil(tap + 16.3);
    EXPECT_EQ(n->currentAnimationName(1), "clap_end_pose");
    waitUntil(tap + 16.8);
    EXPECT_EQ(n->currentAnimationName(1), "idle_stand");
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(stoppedAt(kGoodJob), tap + 16, kTimeSlack);
    // Her eye blink is back on its 3 s clock from the clap.
    waitUntil(tap + 18.05);
    EXPECT_EQ(n->currentAnimationName(1), "idle_stand_with_iblink");
    EXPECT_EQ(level->currentTurn(), 1);  // her last word: nobody else was sent
}

// Every child's two legs, measured from where it stood, with its growth, z and animations.
TEST_F(Level8Test, EachChildCrossesOnItsOwnPath) {
    struct Path {
        Level::Child c;
        Vec2 from, firstLeg, secondLeg;
        int z;
        std::vector<const char*> clapQueue;
    };
    const Path paths[] = {
        {Level::kSecondGirl, {453, 414}, {223, 164}, {453, 64}, 8, {"clap_loop", "clap_end_pose", "idle_stand"}},
        {Level::kFirstGirl, {490, 428}, {240, 178}, {590, 78}, 7, {"clap_loop", "clap_end_pose", "Clap", "Ideal"}},
        {Level::kFirstBoy, {517, 435}, {217, 185}, {717, 85}, 6, {"clap_loop", "clap_end_pose", "idle_stand"}},
    };
    const float k = POSMEAN();
    waitUntil(kTouchesOnAt + 0.5);
    // 3 s apart: each child's first walk blink has handed the turn on by then.
    const double gap = 3;
    const double first = levelNow();
    for (int i = 0; i < 3; ++i) {
        waitUntil(first + gap * i);
        sendNow(paths[i].c);
        EXPECT_EQ(kid(paths[i].c)->getZOrder(), paths[i].z);
    }
    // Three quarters along the first leg, at its end and at the end of the second, in time order.
    struct Check {
        double at;
        int i;
        int stage;
    };
    std::vector<Check> checks;
    for (int i = 0; i < 3; ++i)
        for (int stage = 0; stage < 3; ++stage)
            checks.push_back({first + gap * i + (stage == 0 ? 7.5 : stage == 1 ? 10.0 : 15.05), i, stage});
    std::sort(checks.begin(), checks.end(), [](const Check& a, const Check& b) { return a.at < b.at; });
    for (const Check& ch : checks) {
        const Path& p = paths[ch.i];
        SCOPED_TRACE(testing::Message() << "child " << p.c << " stage " << ch.stage);
        waitUntil(ch.at);
        SkeletonNode* n = kid(p.c);
        Vec2 want = ch.stage == 0 ? p.from * 0.25f + p.firstLeg * 0.75f : ch.stage == 1 ? p.firstLeg : p.secondLeg;
        float scale = ch.stage == 0 ? 0.18f * 0.25f + 0.28f * 0.75f : ch.stage == 1 ? 0.28f : 0.31f;
        EXPECT_NEAR(at(n).x, want.x, 0.5);
        EXPECT_NEAR(at(n).y, want.y, 0.5);
        EXPECT_NEAR(n->getScaleX(), k * scale, 0.002);
        EXPECT_FLOAT_EQ(n->getScaleX(), n->getScaleY());
        EXPECT_EQ(n->getZOrder(), p.z);
        // Arrived: the clap plays, not the plain idle the arrival asks for in the same moment.
        if (ch.stage == 2) {
            EXPECT_EQ(n->currentAnimationName(1), "clap_loop");
        }
    }
    // Each clap plays its queue through to the looping idle (with its idle clocks started afresh).
    for (const Path& p : paths) {
        SCOPED_TRACE(p.c);
        SkeletonNode* n = kid(p.c);
        level->unschedule(Level::child(p.c).eyeBlink);
        level->unschedule(Level::child(p.c).lookAround);
        n->clearTracks();
        std::invoke(Level::child(p.c).clap, level);
        std::vector<std::string> seen;
        const int steps = int((Level::child(p.c).blinkEvery - 0.1f) * 60);  // up to its first blink
        for (int s = 0; s < steps; ++s) {
            std::string a = n->currentAnimationName(1);
            if (!a.empty() && (seen.empty() || seen.back() != a)) seen.push_back(a);
            d().steps(1);
        }
        EXPECT_EQ(seen, std::vector<std::string>(p.clapQueue.begin(), p.clapQueue.end()));
    }
    EXPECT_FALSE(game.logged("unknown animation"));
}

TEST_F(Level8Test, TapsOutOfTurnOrOnAWalkingChildDoNothing) {
    waitUntil(kTouchesOnAt + 0.5);
    // Turn 0: only the second girl may go.
    tapAwayFrom(Level::kFirstBoy, Level::kSecondGirl);
    tapAwayFrom(Level::kFirstGirl, Level::kSecondGirl);
    EXPECT_EQ(kid(Level::kFirstBoy)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(kid(Level::kFirstGirl)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(played(kTap), 0);

    // Where the two girls overlap, the girl whose turn it is goes.
    Rect a = kid(Level::kFirstGirl)->getWorldBoundingBox(), b = kid(Level::kSecondGirl)->getWorldBoundingBox();
    const float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    const float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    ASSERT_LT(x0, x1);
    ASSERT_LT(y0, y1);
    Vec2 overlap = d().windowToCanvas({(x0 + x1) / 2, (y0 + y1) / 2});
    d().tap(overlap.x, overlap.y);
    EXPECT_GT(kid(Level::kSecondGirl)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(kid(Level::kFirstGirl)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(played(kTap), 1);

    // She is walking and it is still turn 0 for 2.5 s: tapping her again does nothing.
    d().wait(1.0);
    ASSERT_EQ(level->currentTurn(), 0);
    const Vec2 before = at(kid(Level::kSecondGirl));
    tapChild(Level::kSecondGirl);
    d().wait(1.0);
    EXPECT_EQ(played(kTap), 1);
    EXPECT_GT(at(kid(Level::kSecondGirl)).y, 164.f);  // still on her first leg
    EXPECT_LT(at(kid(Level::kSecondGirl)).y, before.y);

    // Turn 1: the boy is still out of turn.
    d().wait(1.0);
    ASSERT_EQ(level->currentTurn(), 1);
    tapAwayFrom(Level::kFirstBoy, Level::kFirstGirl);
    EXPECT_EQ(kid(Level::kFirstBoy)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(played(kTap), 1);

    // The first girl goes; tapping her again while the turn is still 1 does nothing.
    sendNow(Level::kFirstGirl);
    EXPECT_EQ(played(kTap), 2);
    d().wait(0.5);
    ASSERT_EQ(level->currentTurn(), 1);
    tapChild(Level::kFirstGirl);
    EXPECT_EQ(played(kTap), 2);
    // A tap on empty road never sounds.
    d().tap(900, 700);
    EXPECT_EQ(played(kTap), 2);
}

// The second girl, still walking, writes turn 1 every 2.5 s; the first girl writes 2. The boy
// can only go when the first girl spoke last.
TEST_F(Level8Test, TheBoyWaitsWhileTheSecondGirlHandsTheTurnBack) {
    waitUntil(kTouchesOnAt + 0.5);
    const double t = levelNow();
    sendNow(Level::kSecondGirl);
    waitUntil(t + 4.5);  // her blinks at +2.5, +5, +7.5, …
    sendNow(Level::kFirstGirl);  // hers at +7, +9.5, …

    waitUntil(t + 7.2);
    EXPECT_EQ(level->currentTurn(), 2);
    waitUntil(t + 7.6);
    ASSERT_EQ(level->currentTurn(), 1);  // set back by the second girl
    tapChild(Level::kFirstBoy);
    EXPECT_EQ(kid(Level::kFirstBoy)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(played(kTap), 2);

    waitUntil(t + 9.6);
    ASSERT_EQ(level->currentTurn(), 2);
    tapChild(Level::kFirstBoy);
    EXPECT_GT(kid(Level::kFirstBoy)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(played(kTap), 3);
    waitUntil(t + 12.2);
    EXPECT_EQ(level->currentTurn(), 3);
}

// ---- the whole level ----

TEST_F(Level8Test, TheWholeLevelPlayedByTouchEndsOnTheMap) {
    waitUntil(22.2);
    tapChild(Level::kSecondGirl);
    waitUntil(25.2);
    tapChild(Level::kFirstGirl);
    waitUntil(28.2);
    const double boyAt = levelNow();
    tapChild(Level::kFirstBoy);
    ASSERT_GT(kid(Level::kFirstBoy)->getNumberOfRunningActions(), 0u);

    const double end = boyAt + 15;  // the boy arrives
    waitUntil(end + 0.1);
    SkeletonNode* bus = level->busNode();
    EXPECT_EQ(bus->getZOrder(), 3);
    EXPECT_EQ(kid(Level::kFirstBoy)->currentAnimationName(1), "clap_loop");
    waitUntil(end + 0.45);
    EXPECT_FALSE(level->walkSignal()->isVisible());
    waitUntil(end + 0.55);
    EXPECT_TRUE(level->walkSignal()->isVisible());
    EXPECT_FALSE(level->stopSignal()->isVisible());
    waitUntil(end + 0.65);
    EXPECT_NEAR(at(bus).x, -80, 0.01);
    waitUntil(end + 3.2);  // half way off
    EXPECT_NEAR(at(bus).x, 710, 6);
    EXPECT_TRUE(level->isTouchEnabled());
    waitUntil(end + 5.8);  // particles on, touches off
    ParticleSystemNode* particles = static_cast<ParticleSystemNode*>(d().findByFile("Complete_Phase.plist"));
    ASSERT_NE(particles, nullptr);
    EXPECT_TRUE(particles->isValid());
    EXPECT_EQ(particles->getParent(), level);
    EXPECT_EQ(particles->getZOrder(), 100);
    EXPECT_NEAR(at(particles).x, 512, 0.01);
    EXPECT_NEAR(at(particles).y, 384, 0.01);
    EXPECT_FLOAT_EQ(particles->getScaleX(), POSX());
    EXPECT_FLOAT_EQ(particles->getScaleY(), POSY());
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_EQ(runningClass(), "Phase8");

    waitUntil(end + 6.8);  // navigate: the 3 s fade has begun
    EXPECT_EQ(runningClass(), "Level_Screen");
    EXPECT_FALSE(level->settingsPanel()->isVisible());
    EXPECT_EQ(LevelButon_Tap, 1);
    waitUntil(end + 9.8);
    EXPECT_EQ(runningClass(), "Level_Screen");
    EXPECT_EQ(game.runtime().director().getOutgoingScene(), nullptr);

    // The trace, in order, with the times the level gives.
    struct Cue {
        std::string what;
        double at;
    };
    const std::vector<Cue> expected{
        {"P8_hey the kids wants to cross the road let's help them.mp3", 0},
        {"P8_observe the signal .mp3", 2.5},
        {"P8_when the signal is red you need to stop .mp3", 4.5},
        {"P9_first speed.mp3", 7},
        {"stopAll", 19.06},
        {"P8_it's a green signal you can walk .mp3", 20},
        {"P8_Bus stop.mp3", 21.06},
        {kTap, 22.2},
        {kTap, 25.2},
        {kTap, boyAt},
        {"P8_traffic light blink.mp3", 31},
        {kGoodJob, 37.2},
        {kGoodJob, 40.2},
        {"P9_first speed.mp3", end},
        {kGoodJob, end},
        {"P8_traffic light blink.mp3", end + 0.5},
        {" bus start.mp3", end + 0.7},
        {"particle 3.mp3", end + 5.7},
        {"stopAll", end + 6.7},
        {"set Level_4_Complete=true", end + 6.7},
        {"flush", end + 6.7},
        {"scene Level_Screen fade 3", end + 6.7},
        {"stopAll", end + 7.7},
        {"ad", end + 7.7},
    };
    std::vector<Cue> seen;
    for (auto& e : levelTrace().events()) {
        double t = e["t"].get<double>() - t0;
        if (e["ev"] == "effect" && e.value("op", std::string()) == "play") seen.push_back({e["file"], t});
        if (e["ev"] == "effect" && e.value("op", std::string()) == "stopAll") seen.push_back({"stopAll", t});
        if (e["ev"] == "store" && e.value("op", std::string()) == "set")
            seen.push_back({"set " + e["key"].get<std::string>() + "=" + e["value"].dump(), t});
        if (e["ev"] == "store" && e.value("op", std::string()) == "flush") seen.push_back({"flush", t});
        if (e["ev"] == "scene" && e.value("class", std::string()) != "Phase8") {
            char buf[64];
            std::snprintf(buf, sizeof buf, " %s %g", e["transition"].get<std::string>().c_str(),
                          e["duration"].get<double>());
            seen.push_back({"scene " + e["class"].get<std::string>() + buf, t});
        }
        if (e["ev"] == "bridge" && e.value("op", std::string()) == "ShowFullScreenAd") seen.push_back({"ad", t});
    }
    // The map plays its own sounds once it runs; the level's part ends with the advertisement.
    auto adIt = std::find_if(seen.begin(), seen.end(), [](const Cue& c) { return c.what == "ad"; });
    ASSERT_NE(adIt, seen.end());
    std::vector<std::string> names, expectedNames;
    for (auto it = seen.begin(); it != adIt + 1; ++it) names.push_back(it->what);
    for (auto& c : expected) expectedNames.push_back(c.what);
    ASSERT_EQ(names, expectedNames);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(seen[i].at, expected[i].at, kTimeSlack) << expected[i].what << " #" << i;

    EXPECT_TRUE(game.runtime().director().getRunningScene() != nullptr);
    EXPECT_EQ(std::count(game.host.calls.begin(), game.host.calls.end(), "showInterstitialAd"), 1);
    const auto log = game.storeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Level_4_Complete=true"), 1);
    EXPECT_FALSE(game.logged("missing"));
    EXPECT_FALSE(game.logged("unknown animation"));
    EXPECT_FALSE(game.logged("ignored"));
}

// ---- the back key ----

TEST_F(Level8Test, TheBackKeyIsDeadForTheFirstSecond) {
    d().wait(0.9);
    d().back();
    EXPECT_EQ(runningClass(), "Phase8");
    d().wait(0.2);
    d().back();
    EXPECT_EQ(runningClass(), "Level_Screen");
}

// At any time after the first second the back key leaves at once, without the flag, also when it
// comes less than the fade's length before the level would have finished.
TEST_F(Level8Test, TheBackKeyLeavesAtOnceWithoutTheFlag) {
    struct When {
        const char* name;
        double afterBoyArrives;  // < -15: during the opening, before anyone was sent
    };
    for (const When& w : {When{"opening", -100}, When{"crossing", -8}, When{"bus leaving", 2},
                          When{"just before the map", 6.4}}) {
        SCOPED_TRACE(w.name);
        start();
        double end = 0;
        if (w.afterBoyArrives < -15) {
            waitUntil(12);
        } else {
            waitUntil(22.2);
            tapChild(Level::kSecondGirl);
            waitUntil(25.2);
            tapChild(Level::kFirstGirl);
            waitUntil(28.2);
            tapChild(Level::kFirstBoy);
            end = 28.2 + 15;
            waitUntil(end + w.afterBoyArrives);
        }
        const size_t before = d().events().size();
        d().back();
        EXPECT_EQ(runningClass(), "Level_Screen");
        EXPECT_FALSE(level->isTouchEnabled());
        EXPECT_FALSE(level->isBackKeyEnabled());
        bool stopped = false, fade = false;
        for (size_t i = before; i < d().events().size(); ++i) {
            const auto& e = d().events()[i];
            stopped |= e["ev"] == "effect" && e.value("op", std::string()) == "stopAll";
            fade |= e["ev"] == "scene" && e.value("class", std::string()) == "Level_Screen" && e["transition"] == "fade" &&
                    e["duration"] == 1.0;
        }
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(fade);
        d().wait(5);
        EXPECT_FALSE(storeWrote("Level_4_Complete"));
        EXPECT_EQ(adRequests(), 0);
        EXPECT_EQ(game.runtime().director().getOutgoingScene(), nullptr);
        EXPECT_FALSE(game.logged("ignored"));
    }
}

}  // namespace
