// Level 1, the bus assembly: which part may be picked, the prompt's two-second re-arm, the fit
// while the finger is still down, the shared wheel and window places, the release spot, the
// completion timeline and the back key during it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/shell/ScreenProfile.h"
#include "Classes/widgets/SettingPanel.h"
#include "Classes/levels/Tirimo_Phase_1.h"
#include "LevelTest.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonNode.h"
#include "engine/graphics/Sprite.h"

using namespace engine;
using Level = Tirimo_Phase_1;

namespace {

constexpr double kStep = 1.0 / 60;
const char* const kTap = "zud_main_screen_tap button.mp3";
const char* const kFit = "zud_main_screen_put tap.mp3";
const char* const kBurst = "particle 2.mp3";

double lastFitTime(const Driver& d) { return TraceSince(d, 0).lastPlayTime(kBurst); }

// Finds the loose part that is on screen with this picture (the wheels and the windows share
// theirs; the ones already fitted are hidden above the screen).
Node* onScreenPart(Driver& d, const std::string& picture) {
    auto onScreen = [&d](const Node& n) {
        Vec2 c = d.canvasCentreOf(n);
        return n.isVisibleInTree() && c.x > 0 && c.x < 1024 && c.y > 0 && c.y < 768;
    };
    if (Node* n = d.findByFile(picture); n && onScreen(*n)) return n;
    for (Node* n : d.findAll([&](const Node& n) {
             auto s = dynamic_cast<const Sprite*>(&n);
             return s && s->getFileName() == picture && onScreen(n);
         }))
        return n;
    return nullptr;
}

// Plays the whole level by dragging every part onto its place; returns the time of the last fit.
double playWholeLevel(Driver& d) {
    for (int n = 1; n <= Level::kParts; ++n) {
        d.wait(2.1);
        Node* loose = onScreenPart(d, Level::part(n).picture);
        EXPECT_NE(loose, nullptr) << "part " << n;
        if (!loose) return 0;
        Vec2 from = d.canvasCentreOf(*loose);
        Vec2 to = Level::place(Level::part(n).tries[0]).at;
        d.drag(from.x, from.y, to.x, to.y - 80, 0.5);
    }
    return lastFitTime(d);
}

class Level1Test : public LevelTest<Level> {
protected:
    // Waits until `seconds` after the game time t (a trace time).
    void waitUntil(double t, double seconds) { d().wait(t + seconds - d().now()); }
    Vec2 at(const Node* n) { return d().windowToCanvas(n->getPosition()); }
    Vec2 centreOf(int part) { return d().canvasCentreOf(*level->loosePart(part)); }
    Vec2 placeAt(int p) { return Level::place(p).at; }

    // Waits until the next part is in: it is brought on at most 1 s after the fit before, and
    // slides in over 1 s.
    void waitForPart() { d().wait(2.1); }
    // Drags part n so that its centre comes to rest on place p (the part rides 80 above the
    // finger), then lifts the finger.
    void dragOnto(int n, int p, double seconds = 0.5) {
        Vec2 from = centreOf(n);
        d().drag(from.x, from.y, placeAt(p).x, placeAt(p).y - 80, seconds);
    }
    // Fits parts 1 to last, each onto its own place.
    void fitUpTo(int last) {
        for (int n = 1; n <= last; ++n) {
            waitForPart();
            dragOnto(n, Level::part(n).tries[0]);
            ASSERT_EQ(level->partStep(), n) << "part " << n;
        }
    }
};

TEST_F(Level1Test, TheOutlineBusIsBuiltWithEveryFittedPartAndBurstHidden) {
    for (int p = 1; p <= Level::kPlaces; ++p) {
        SCOPED_TRACE(p);
        Sprite* outline = level->outlineOf(p);
        Sprite* fitted = level->fittedPartOf(p);
        EXPECT_EQ(outline->getFileName(), Level::place(p).outline);
        EXPECT_EQ(fitted->getFileName(), Level::place(p).fitted);
        EXPECT_TRUE(outline->isVisible());
        EXPECT_FALSE(fitted->isVisible());
        EXPECT_EQ(outline->getPosition(), fitted->getPosition());
        EXPECT_NEAR(at(outline).x, placeAt(p).x, 0.01);
        EXPECT_NEAR(at(outline).y, placeAt(p).y, 0.01);
        EXPECT_FLOAT_EQ(outline->getScaleX(), POSX());
        EXPECT_FLOAT_EQ(fitted->getScaleY(), POSY());
        EXPECT_FALSE(level->burstOf(p)->isVisible());
        EXPECT_EQ(level->burstOf(p)->getZOrder(), 40);
    }
    // The two wheel places differ only in where they are and how they stack.
    EXPECT_EQ(level->fittedPartOf(5)->getZOrder(), 2);
    EXPECT_EQ(level->fittedPartOf(6)->getZOrder(), 1);

    ASSERT_NE(Setting1, nullptr);
    EXPECT_EQ(static_cast<Node*>(Setting1), static_cast<Node*>(level->settingsPanel()));
    EXPECT_EQ(Setting1->getZOrder(), 10000);
    EXPECT_FLOAT_EQ(Setting1->getPositionX(), POSX() * 770);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"join the parts carefully .mp3"});
    EXPECT_FALSE(game.logged("missing"));
}

TEST_F(Level1Test, TheBodySlidesInAfterOneSecondAndPulsesIntoItsUniformScale) {
    Sprite* body = level->loosePart(1);
    EXPECT_FLOAT_EQ(body->getScaleX(), POSX());  // stretched at first
    EXPECT_FLOAT_EQ(body->getScaleY(), POSY());
    d().wait(0.9);
    EXPECT_NEAR(at(body).x, -300, 0.01);
    d().wait(1.2);  // 2.1 s: slid in
    EXPECT_NEAR(at(body).x, 512, 0.01);
    EXPECT_NEAR(at(body).y, 180, 0.01);
    d().wait(0.4);  // 2.5 s: at the top of the first pulse
    EXPECT_NEAR(body->getScaleX(), POSMEAN() * 1.1f, 0.005);
    EXPECT_FLOAT_EQ(body->getScaleX(), body->getScaleY());
    d().wait(0.5);  // back to the base scale, uniform from now on
    EXPECT_NEAR(body->getScaleX(), POSMEAN(), 0.005);
    EXPECT_FLOAT_EQ(body->getScaleX(), body->getScaleY());
    // The other parts wait off-screen on the left.
    for (int n = 2; n <= Level::kParts; ++n) EXPECT_LT(at(level->loosePart(n)).x, 0) << n;
}

TEST_F(Level1Test, OnlyTheNextPartReactsAndATouchElsewhereKeepsThePick) {
    waitForPart();
    // The first wheel arch is put on screen by hand, away from the body: it is not the next part.
    Sprite* arch = level->loosePart(2);
    arch->setPosition(designPoint(850, 650));
    d().down(850, 650);
    d().move(700, 600);
    d().up(700, 600);
    EXPECT_EQ(played(kTap), 0);
    EXPECT_EQ(level->dragPart(), 0);
    EXPECT_NEAR(at(arch).x, 850, 0.01);
    EXPECT_NEAR(at(arch).y, 650, 0.01);

    // Once the body is fitted, the pick stays on it: touches elsewhere neither clear it nor move
    // anything, and part 2 still cannot be dragged until it has come on.
    dragOnto(1, 1);
    ASSERT_EQ(level->partStep(), 1);
    d().down(100, 700);
    EXPECT_EQ(level->dragPart(), 1);
    d().up(100, 700);
    EXPECT_EQ(level->dragPart(), 1);
}

TEST_F(Level1Test, ThePromptPlaysOnceInTwoSecondsWhileTheTapSoundPlaysEveryTime) {
    waitForPart();
    const std::string prompt = "attach the body of the bus .mp3";
    Vec2 c = centreOf(1);
    d().tap(c.x, c.y);
    EXPECT_EQ(played(kTap), 1);
    EXPECT_EQ(played(prompt), 1);
    // Each touch is logged in window units (here 1.25 and about 1.04 per canvas point).
    EXPECT_TRUE(game.logged(" POSX --> 640 , POSY-->188  "));
    d().wait(1.0);
    c = centreOf(1);  // released at (512, 140)
    d().tap(c.x, c.y);
    EXPECT_EQ(played(kTap), 2);
    EXPECT_EQ(played(prompt), 1);
    d().wait(1.0);  // 2 s after the first pick: re-armed
    d().tap(c.x, c.y);
    EXPECT_EQ(played(kTap), 3);
    EXPECT_EQ(played(prompt), 2);
    // The tap sound comes before the prompt.
    auto seq = effectsPlayed();
    EXPECT_EQ(seq[1], kTap);
    EXPECT_EQ(seq[2], prompt);
}

TEST_F(Level1Test, APartFitsWhileTheFingerIsStillDown) {
    waitForPart();
    Vec2 from = centreOf(1);
    Vec2 to{placeAt(1).x, placeAt(1).y - 80};
    d().down(from.x, from.y);
    d().move(from.x, from.y + 10);
    EXPECT_FALSE(level->settingsPanel()->isVisible());  // hidden while a part is dragged
    EXPECT_EQ(level->loosePart(1)->getZOrder(), 50);
    EXPECT_EQ(level->partStep(), 0);
    for (int i = 1; i <= 30 && level->partStep() == 0; ++i)
        d().move(from.x + (to.x - from.x) * i / 30, from.y + (to.y - from.y) * i / 30);
    EXPECT_EQ(level->partStep(), 1);  // the finger is still down
    EXPECT_TRUE(level->fittedPartOf(1)->isVisible());
    EXPECT_TRUE(level->burstOf(1)->isVisible());
    EXPECT_TRUE(level->settingsPanel()->isVisible());
    auto seq = effectsPlayed();
    ASSERT_GE(seq.size(), 2u);
    EXPECT_EQ(seq[seq.size() - 2], kFit);
    EXPECT_EQ(seq.back(), kBurst);
    d().steps(1);
    EXPECT_NEAR(at(level->loosePart(1)).y, 1500, 0.01);  // parked above the screen
    EXPECT_TRUE(level->loosePart(1)->isVisible());        // the body's loose part is not hidden
    // Moving on and lifting the finger change nothing more.
    d().move(to.x, to.y);
    d().up(to.x, to.y);
    EXPECT_EQ(level->partStep(), 1);
    EXPECT_NEAR(at(level->loosePart(1)).y, 1500, 0.01);

    // The first wheel arch follows at once and slides in over 1 s.
    d().wait(1.05);
    EXPECT_NEAR(at(level->loosePart(2)).x, 512, 0.01);
    EXPECT_NEAR(at(level->loosePart(2)).y, 165, 0.01);
}

TEST_F(Level1Test, LaterPartsComeOnOneSecondAfterTheFitBefore) {
    fitUpTo(2);
    const double fitAt = lastFitTime(d());
    // The second wheel arch is brought on 1 s after the first was fitted, from (-400, 160).
    Sprite* arch = level->loosePart(3);
    EXPECT_TRUE(level->fittedPartOf(2)->isVisible());
    EXPECT_FALSE(level->loosePart(2)->isVisible());
    waitUntil(fitAt, 0.95);
    EXPECT_NEAR(at(arch).x, -400, 0.01);
    waitUntil(fitAt, 2.05);
    EXPECT_NEAR(at(arch).x, 512, 0.01);
    EXPECT_NEAR(at(arch).y, 170, 0.01);
}

// The target box's lower-left corner is the outline's centre; a box that only touches it fits.
// On a 2048×1536 frame the canvas is the window, so the edge can be met exactly.
TEST_F(Level1Test, TouchingTheTargetBoxEdgeFits) {
    start({2048, 1536});
    ASSERT_FLOAT_EQ(POSX(), 1.0f);
    EXPECT_FLOAT_EQ(level->loosePart(1)->getScaleX(), level->loosePart(1)->getScaleY());  // same on 4:3
    fitUpTo(1);
    waitForPart();
    // Wheel arch: 214 × 126 at base scale 1; its place's centre is (261, 355).
    const float halfWidth = level->loosePart(2)->getBoundingBox().size.width / 2;
    Vec2 c = centreOf(2);
    struct Case { float x; bool fits; };
    for (Case k : {Case{261 - halfWidth - 1, false}, Case{261 - halfWidth, true}}) {
        SCOPED_TRACE(k.x);
        d().down(c.x, c.y);
        d().move(k.x, 355 - 80);
        EXPECT_EQ(level->partStep(), k.fits ? 2 : 1);
        d().up(k.x, 355 - 80);
        c = centreOf(2);
    }
}

TEST_F(Level1Test, AReleasedPartWaitsAtTheBottomAndTheDoorTurnsBackUntilDraggedAgain) {
    fitUpTo(3);
    waitForPart();
    Sprite* door = level->loosePart(4);
    Vec2 c = centreOf(4);
    d().down(c.x, c.y);
    EXPECT_FLOAT_EQ(door->getRotation(), 90);  // turned at the pick
    EXPECT_EQ(door->getNumberOfRunningActions(), 0u);  // slide-in and pulse stopped
    d().move(c.x + 100, c.y + 20);
    EXPECT_FALSE(level->settingsPanel()->isVisible());
    d().up(c.x + 100, c.y + 20);
    EXPECT_EQ(level->dragPart(), 0);
    EXPECT_FLOAT_EQ(door->getRotation(), 0);
    EXPECT_NEAR(at(door).x, 512, 0.01);
    EXPECT_NEAR(at(door).y, 140, 0.01);
    EXPECT_TRUE(level->settingsPanel()->isVisible());
    d().wait(1.5);
    EXPECT_NEAR(at(door).y, 140, 0.01);  // no pulse, no slide
    EXPECT_EQ(door->getNumberOfRunningActions(), 0u);

    // Picked again within 2 s of the first pick: the prompt does not play and the pick leaves
    // the door upright, but dragging turns it again.
    c = centreOf(4);
    d().down(c.x, c.y);
    EXPECT_EQ(played("zud_main_screen_attach the door .mp3"), 1);
    d().move(c.x, c.y + 5);
    EXPECT_FLOAT_EQ(door->getRotation(), 90);
    d().up(c.x, c.y + 5);
    // From the release spot it can still be fitted.
    c = centreOf(4);
    d().drag(c.x, c.y, placeAt(4).x, placeAt(4).y - 80, 0.5);
    EXPECT_EQ(level->partStep(), 4);
}

TEST_F(Level1Test, EitherWheelFitsEitherWheelPlace) {
    fitUpTo(4);
    waitForPart();
    dragOnto(5, 6);  // the first wheel onto the left place
    ASSERT_EQ(level->partStep(), 5);
    EXPECT_TRUE(level->fittedPartOf(6)->isVisible());
    EXPECT_FALSE(level->fittedPartOf(5)->isVisible());
    EXPECT_TRUE(level->burstOf(6)->isVisible());
    waitForPart();
    dragOnto(6, 6);  // the left place is taken now: no fit, back to the bottom
    EXPECT_EQ(level->partStep(), 5);
    EXPECT_NEAR(at(level->loosePart(6)).y, 140, 0.01);
    dragOnto(6, 5);
    EXPECT_EQ(level->partStep(), 6);
    EXPECT_TRUE(level->fittedPartOf(5)->isVisible());
}

TEST_F(Level1Test, AWindowFitsAnyFreeWindowPlaceItsOwnTriedFirst) {
    fitUpTo(10);
    waitForPart();
    dragOnto(11, 12);  // window 1 over window place 2
    ASSERT_EQ(level->partStep(), 11);
    EXPECT_TRUE(level->fittedPartOf(12)->isVisible());
    EXPECT_FALSE(level->fittedPartOf(11)->isVisible());
    waitForPart();
    dragOnto(12, 12);  // its own place is taken
    EXPECT_EQ(level->partStep(), 11);
    dragOnto(12, 11);  // the place left empty
    ASSERT_EQ(level->partStep(), 12);
    EXPECT_TRUE(level->fittedPartOf(11)->isVisible());
    waitForPart();
    dragOnto(13, 14);
    ASSERT_EQ(level->partStep(), 13);
    EXPECT_TRUE(level->fittedPartOf(14)->isVisible());
    waitForPart();
    dragOnto(14, 13);
    ASSERT_EQ(level->partStep(), 14);
    for (int p = 11; p <= 14; ++p) EXPECT_TRUE(level->fittedPartOf(p)->isVisible()) << p;
    EXPECT_EQ(played(kFit), 14);
}


TEST_F(Level1Test, TheWholeLevelBuildsTheBusDrivesItOffAndMarksTheLevelDone) {
    const double t0 = playWholeLevel(d());
    ASSERT_EQ(level->partStep(), 16);
    EXPECT_FALSE(level->isTouchEnabled());

    // Per part: the tap, its prompt, the fitting sound and the burst's, in that order.
    std::vector<std::string> expected{"join the parts carefully .mp3"};
    for (int n = 1; n <= Level::kParts; ++n) {
        expected.push_back(kTap);
        expected.push_back(Level::part(n).prompt);
        expected.push_back(kFit);
        expected.push_back(kBurst);
    }
    EXPECT_EQ(effectsPlayed(), expected);

    waitUntil(t0, 0.95);
    EXPECT_TRUE(level->outlineOf(1)->isVisible());
    waitUntil(t0, 1.05);  // 1 s: the static bus goes
    for (int p = 1; p <= Level::kPlaces; ++p) {
        EXPECT_FALSE(level->outlineOf(p)->isVisible()) << p;
        EXPECT_FALSE(level->fittedPartOf(p)->isVisible()) << p;
    }
    EXPECT_EQ(level->animatedBus(), nullptr);
    waitUntil(t0, 2.05);  // the animated bus is on
    SkeletonNode* bus = level->animatedBus();
    ASSERT_NE(bus, nullptr);
    EXPECT_TRUE(bus->isValid());
    EXPECT_EQ(bus->currentAnimationName(0), "run");
    EXPECT_FLOAT_EQ(bus->getTimeScale(), 0.6f);
    EXPECT_FLOAT_EQ(bus->getScaleX(), POSMEAN() * 0.8f);
    EXPECT_NE(d().findByFile("Complete_Phase.plist"), nullptr);
    const float x0 = at(bus).x;
    EXPECT_LT(x0, -250);
    waitUntil(t0, 2.55);  // the face has started on track 1
    EXPECT_EQ(bus->currentAnimationName(1), "run eyeblink");
    d().wait(2.0);
    EXPECT_GT(at(bus).x, x0 + 500);  // driving off to the right

    waitUntil(t0, 7.9);
    EXPECT_EQ(runningClass(), "Tirimo_Phase_1");
    waitUntil(t0, 9.1);  // past 8 s and the 1 s fade
    EXPECT_EQ(runningClass(), "Level_Screen");
    EXPECT_EQ(game.runtime().director().getOutgoingScene(), nullptr);
    EXPECT_EQ(Setting1, nullptr);  // the level's panel is gone with it

    // The trace after the last fit: sounds, the advertisement at 5 s, the flag at 8 s.
    std::vector<std::string> after;
    double adAt = -1, setAt = -1, flushAt = -1, sceneAt = -1;
    const auto& all = d().events();
    size_t i = all.size();
    while (i > 0 && !(all[i - 1]["ev"] == "effect" && all[i - 1].value("file", "") == kBurst)) --i;
    for (; i < all.size(); ++i) {
        const auto& e = all[i];
        double t = e["t"].get<double>();
        if (e["ev"] == "effect" && e.value("op", std::string()) == "play" && e.value("file", std::string()) != kBurst) after.push_back(e["file"]);
        if (e["ev"] == "effect" && e.value("op", std::string()) == "stopAll") after.push_back("stopAll");
        if (e["ev"] == "bridge" && e.value("op", std::string()) == "ShowFullScreenAd") {
            adAt = t;
            after.push_back("ad");
        }
        if (e["ev"] == "store" && e.value("op", std::string()) == "set") {
            EXPECT_EQ(e["key"], "Level_3_Complete");
            EXPECT_EQ(e["value"], true);
            setAt = t;
        }
        if (e["ev"] == "store" && e.value("op", std::string()) == "flush" && setAt >= 0 && flushAt < 0) flushAt = t;
        if (e["ev"] == "scene") {
            EXPECT_EQ(e["class"], "Level_Screen");
            EXPECT_EQ(e["transition"], "fade");
            EXPECT_DOUBLE_EQ(e["duration"].get<double>(), 1.0);
            sceneAt = t;
        }
    }
    EXPECT_EQ(after, (std::vector<std::string>{"particle 3.mp3", "P9_first speed.mp3",
                                                "zud_main_screen_the bus is ready to go .mp3", "stopAll", "ad"}));
    EXPECT_NEAR(adAt - t0, 5.0, 2 * kStep);
    EXPECT_NEAR(setAt - t0, 8.0, 2 * kStep);
    EXPECT_NEAR(flushAt, setAt, 1e-9);
    EXPECT_NEAR(sceneAt, setAt, 1e-9);
    EXPECT_EQ(LevelButon_Tap, 1);
    EXPECT_EQ(std::count(game.host.calls.begin(), game.host.calls.end(), "showInterstitialAd"), 1);
    EXPECT_FALSE(game.logged("missing"));
}

// The back key during the completion leaves without the flag, also when it comes less than the
// fade's length before the level would have finished.
TEST_F(Level1Test, TheBackKeyDuringTheCompletionLeavesWithoutTheFlag) {
    for (double backAt : {1.5, 4.0, 7.5}) {
        SCOPED_TRACE(backAt);
        start();
        const double t0 = playWholeLevel(d());
        ASSERT_EQ(level->partStep(), 16);
        d().wait(t0 + backAt - d().now());
        d().back();
        EXPECT_EQ(runningClass(), "Level_Screen");
        d().wait(4.0);
        for (auto& e : d().events("store")) EXPECT_NE(e.value("key", ""), "Level_3_Complete");
        int ads = 0;
        for (auto& e : d().events("bridge")) ads += e.value("op", std::string()) == "ShowFullScreenAd";
        EXPECT_EQ(ads, backAt < 5.0 ? 0 : 1);
    }
}

TEST_F(Level1Test, SmallPhonesSqueezeTheLayerAndWidenTheBackgroundAndPanel) {
    start({1136, 640});
    ASSERT_TRUE(isIphone5_Dummy);
    EXPECT_FLOAT_EQ(level->getScaleX(), 0.9f);
    EXPECT_FLOAT_EQ(level->getScaleY(), 1.0f);
    Node* background = d().findByFile("phase_1_I pad.png");
    ASSERT_NE(background, nullptr);
    EXPECT_FLOAT_EQ(background->getScaleX(), POSX() * 1.15f);
    EXPECT_FLOAT_EQ(background->getScaleY(), POSY());
    EXPECT_FLOAT_EQ(level->settingsPanel()->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(level->settingsPanel()->getPositionX(), POSX() * 810);
}

}  // namespace
