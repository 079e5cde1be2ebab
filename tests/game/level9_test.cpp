// Level 9, the bus race: the road and its controls, the opening prompts and the count-down, the
// pedal and the gear handle (one or two fingers), the speed loops, the rival's run, the win that
// returns to the map by itself, the loss that waits for a button, replay and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/levels/Phase9.h"
#include "Classes/widgets/SettingPanel.h"
#include "LevelTest.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonNode.h"
#include "engine/core/Layer.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/ProgressTimer.h"
#include "engine/graphics/Sprite.h"

using namespace engine;

namespace {

constexpr double kStep = 1.0 / 60;
const char* const kRacingTime = "P9_it's a bus racing time.mp3";
const char* const kLetsRace = "P9_let's race .mp3";
const char* const kTapAccelerator = "P9_tap on the accelarator .mp3";
const char* const kGearChange = "P9_gear change.mp3";
const char* const kSpeed[] = {"P9_first speed.mp3", "P9_second speed.mp3", "P9_third speed.mp3",
                              "P9_forth speed.mp3"};
constexpr Vec2 kPedalAt{118, 164};
constexpr float kGearY[] = {126, 176, 226, 276};

// The level's own events, as the tests read them.
struct Played {
    std::string file;
    double t;
    unsigned id;
    bool loop;
};

class Level9Test : public LevelTest<Phase9> {
protected:
    double t0 = 0;  // the level's time 0: its first prompt starts
    size_t ownEvents = 0;  // events after the level was opened

    void opened() override {
        ownEvents = d().events().size();
        auto p = plays();
        ASSERT_FALSE(p.empty());
        ASSERT_EQ(p.front().file, kRacingTime);
        t0 = p.front().t;
    }

    // Waits until the level's time t.
    void waitUntil(double t) { d().wait(t0 + t - d().now()); }

    std::vector<Played> plays() {
        std::vector<Played> out;
        for (auto& e : levelTrace().plays())
            out.push_back({e["file"], e["t"].get<double>(), e["id"].get<unsigned>(), e["loop"].get<bool>()});
        return out;
    }
    std::vector<unsigned> stoppedIds() {
        std::vector<unsigned> out;
        for (auto& e : levelTrace().events("effect"))
            if (e.value("op", std::string()) == "stop") out.push_back(e["id"].get<unsigned>());
        return out;
    }
    bool stopped(unsigned id) {
        auto s = stoppedIds();
        return std::find(s.begin(), s.end(), id) != s.end();
    }
    // The id of the last effect played from this file (0 if none).
    unsigned lastId(const std::string& file) {
        unsigned id = 0;
        for (auto& p : plays())
            if (p.file == file) id = p.id;
        return id;
    }
    std::vector<nlohmann::json> sceneEvents() { return game.trace(ownEvents).events("scene"); }
    // No key of the settings store was written since the level opened.
    void expectNoStoreWrites() {
        for (auto& e : game.trace(ownEvents).events("store")) EXPECT_NE(e.value("op", std::string()), "set") << e.dump();
    }
    int ads() { return int(std::count(game.host.calls.begin(), game.host.calls.end(), "showInterstitialAd")); }

    Vec2 at(const Node* n) { return d().windowToCanvas(n->getPosition()); }
    float busX() { return Phase9::roadX(level->playerBus()); }
    float rivalX() { return Phase9::roadX(level->rivalBus()); }
    Vec2 handleCentre() { return d().canvasCentreOf(*level->gearHandle()); }

    // Until the count-down has gone and the layer takes touches (8.5 s).
    void startRace() {
        waitUntil(8.55);
        ASSERT_TRUE(level->isTouchEnabled());
    }
    void pedalDown(int finger = 0) { d().down(kPedalAt.x, kPedalAt.y, finger); }
    void pedalUp(int finger = 0) { d().up(kPedalAt.x, kPedalAt.y, finger); }
    // One grab of the handle dragged dy design units up (down if negative), then let go; waits
    // for the handle to settle.
    void dragHandle(float dy, int finger = 1) {
        Vec2 c = handleCentre();
        d().down(c.x, c.y, finger);
        d().move(c.x, c.y + dy, finger);
        d().up(c.x, c.y + dy, finger);
        d().wait(0.25);
    }
    // From a pressed pedal, up to gear 4 with a second finger.
    void shiftToTop() {
        for (int g = 2; g <= 4; ++g) {
            dragHandle(40);
            ASSERT_EQ(level->gear(), g);
        }
    }
    // Drives to the finish in top gear; returns the time the race was won.
    double winRace() {
        startRace();
        pedalDown();
        shiftToTop();
        for (int i = 0; i < 60 * 10 && level->gear() != 0; ++i) d().steps(1);
        EXPECT_EQ(level->gear(), 0);
        for (auto& p : plays())
            if (p.file == "you_won.mp3") return p.t;
        ADD_FAILURE() << "no win";
        return 0;
    }
    // Lets the rival run to the finish alone; returns the time the race was lost.
    double loseRace() {
        startRace();
        for (int i = 0; i < 60 * 45 && level->gear() != 0; ++i) d().steps(1);
        EXPECT_EQ(level->gear(), 0);
        for (auto& p : plays())
            if (p.file == "you_lost.mp3") return p.t;
        ADD_FAILURE() << "no loss";
        return 0;
    }
    // The pop-up's menu button (0) or replay button (1), each alone in its menu.
    Node* popupButton(int i) {
        const auto& kids = level->resultPopup()->getChildren();
        return kids.size() == 5 ? kids[3 + i]->getChildren().front() : nullptr;
    }
    void tapButton(int i) {
        Node* n = popupButton(i);
        ASSERT_NE(n, nullptr);
        Vec2 c = d().canvasCentreOf(*n);
        d().tap(c.x, c.y);
    }
};

TEST_F(Level9Test, TheRoadBusesAndControlsAreLaidOutWithTouchesOff) {
    Layer* road = level->roadLayer();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->getParent(), level);
    EXPECT_EQ(road->getZOrder(), 0);
    EXPECT_FALSE(road->isTouchEnabled());

    // Sixteen road pictures in the order they were added, then the two buses and the marker.
    const auto& kids = road->getChildren();
    ASSERT_EQ(kids.size(), 19u);
    std::vector<std::string> files;
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        auto s = dynamic_cast<Sprite*>(kids[i]);
        ASSERT_NE(s, nullptr);
        files.push_back(s->getFileName());
        EXPECT_NEAR(at(s).x, -512 + 1024 * i, 0.05);
        EXPECT_NEAR(at(s).y, 384, 0.01);
        EXPECT_FLOAT_EQ(s->getScaleX(), POSX());
        EXPECT_FLOAT_EQ(s->getScaleY(), POSY());
    }
    std::vector<std::string> expected(16, "Phase9_midlebg.png");
    expected[1] = "Phase9_startbg.png";
    expected[14] = "Phase9_finishbg.png";
    EXPECT_EQ(files, expected);
    EXPECT_TRUE(game.logged(" Background[0]=="));
    EXPECT_TRUE(game.logged(" Background[14]=="));
    EXPECT_FALSE(game.logged(" Background[15]=="));

    SkeletonNode* rival = level->rivalBus();
    SkeletonNode* bus = level->playerBus();
    EXPECT_EQ(kids[16], rival);  // the player's bus is drawn over the rival
    EXPECT_EQ(kids[17], bus);
    EXPECT_EQ(kids[18], level->marker());
    for (SkeletonNode* b : {rival, bus}) {
        EXPECT_TRUE(b->isValid());
        EXPECT_EQ(b->currentAnimationName(0), "idel");
        EXPECT_FLOAT_EQ(b->getScaleX(), POSMEAN() * 0.6f);
        EXPECT_FLOAT_EQ(b->getScaleY(), POSMEAN() * 0.6f);
    }
    EXPECT_NEAR(at(rival).x, 301, 0.01);
    EXPECT_NEAR(at(rival).y, 394, 0.01);
    EXPECT_NEAR(at(bus).x, 301, 0.01);
    EXPECT_NEAR(at(bus).y, 248, 0.01);
    EXPECT_EQ(d().findByFile("bus_pink.json"), rival);
    EXPECT_EQ(d().findByFile("bus.json"), bus);
    Sprite* marker = level->marker();
    EXPECT_EQ(marker->getFileName(), "hidden copy.png");
    EXPECT_FALSE(marker->isVisible());
    EXPECT_EQ(marker->getPosition(), bus->getPosition());

    // The controls, on the scene's layer.
    struct Control {
        Sprite* sprite;
        const char* file;
        Vec2 at;
    };
    Sprite* gearBox = static_cast<Sprite*>(d().findByFile("Phase9_gear_box.png"));
    ASSERT_NE(gearBox, nullptr);
    for (Control c : {Control{level->pedal(), "Phase9_gas.png", {118, 164}},
                      Control{gearBox, "Phase9_gear_box.png", {942, 201}},
                      Control{level->gearHandle(), "Phase9_handle.png", {845, 126}}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(c.sprite->getParent(), level);
        EXPECT_EQ(c.sprite->getFileName(), c.file);
        EXPECT_EQ(c.sprite->getZOrder(), 0);
        EXPECT_NEAR(at(c.sprite).x, c.at.x, 0.01);
        EXPECT_NEAR(at(c.sprite).y, c.at.y, 0.01);
        EXPECT_FLOAT_EQ(c.sprite->getScaleX(), POSX());
        EXPECT_FLOAT_EQ(c.sprite->getScaleY(), POSY());
    }

    // The count-down picture waits far away, at a plain (unscaled) point.
    Sprite* countDown = level->countDownPicture();
    EXPECT_EQ(countDown->getFileName(), "countDown1.png");
    EXPECT_EQ(countDown->getPosition(), Vec2(100000, 100000));
    EXPECT_EQ(countDown->getZOrder(), 125);
    EXPECT_FLOAT_EQ(countDown->getScaleX(), POSX());

    SettingPanel* panel = level->settingsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), level);
    EXPECT_EQ(panel->getZOrder(), 50);
    EXPECT_FLOAT_EQ(panel->getPositionX(), POSX() * 770);

    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_EQ(level->gear(), 1);
    EXPECT_EQ(level->countDownStep(), 1);
    EXPECT_EQ(level->speedSoundState(), 1);
    EXPECT_FALSE(level->pedalHeld());
    auto bridge = d().events("bridge");
    auto has = [&](const std::string& op, bool arg) {
        for (auto& e : bridge)
            if (e.value("op", std::string()) == op && (!arg || e.value("arg", false))) return true;
        return false;
    };
    EXPECT_TRUE(has("ZEPPromotion_HideMoreButton", false));
    EXPECT_TRUE(has("setMultiTouchOn", true));
    EXPECT_FALSE(game.logged("missing"));
}

TEST_F(Level9Test, TheProgressBarsFillFromTheLeftAndThePopupWaitsFarAway) {
    struct Row {
        ProgressTimer* bar;
        const char* back;
        const char* file;
        const char* icon;
        float y;
    };
    for (Row r : {Row{level->rivalBar(), "Bus1-Progress_back.png", "Bus_2_Progress.png", "Progress_Bus1.png", 720},
                  Row{level->playerBar(), "Bus_2_Progress_Back.png", "Bus1-Progress.png", "Progress_Bus2.png", 680}}) {
        SCOPED_TRACE(r.file);
        ASSERT_NE(r.bar, nullptr);
        EXPECT_EQ(r.bar->getSprite()->getFileName(), r.file);
        EXPECT_EQ(r.bar->getMidpoint(), Vec2(0, 0.5f));
        EXPECT_EQ(r.bar->getBarChangeRate(), Vec2(1, 0));
        EXPECT_FLOAT_EQ(r.bar->getPercentage(), 0);
        EXPECT_FLOAT_EQ(r.bar->getScaleX(), 0.6f * POSX());
        EXPECT_FLOAT_EQ(r.bar->getScaleY(), POSY());
        EXPECT_EQ(r.bar->getZOrder(), 40);
        EXPECT_NEAR(at(r.bar).x, 342, 0.01);
        EXPECT_NEAR(at(r.bar).y, r.y, 0.01);
        Node* back = d().findByFile(r.back);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getZOrder(), 40);
        EXPECT_FLOAT_EQ(back->getScaleX(), 0.6f * POSX());
        EXPECT_NEAR(at(back).y, r.y, 0.01);
        Node* icon = d().findByFile(r.icon);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getZOrder(), 41);
        EXPECT_NEAR(at(icon).x, 100, 0.01);
        EXPECT_NEAR(at(icon).y, r.y, 0.01);
        // Half full shows the left half only.
        r.bar->setPercentage(50);
        EXPECT_FLOAT_EQ(r.bar->shownFraction().origin.x, 0);
        EXPECT_FLOAT_EQ(r.bar->shownFraction().size.width, 0.5f);
        r.bar->setPercentage(0);
    }
    EXPECT_EQ(level->rivalBar()->getTag(), 1);

    Layer* popup = level->resultPopup();
    EXPECT_EQ(popup->getParent(), level);
    EXPECT_EQ(popup->getZOrder(), 150);
    EXPECT_EQ(popup->getPosition(), Vec2(11000000, 11000000));
    const auto& kids = popup->getChildren();
    ASSERT_EQ(kids.size(), 5u);
    EXPECT_EQ(static_cast<Sprite*>(kids[0])->getFileName(), "Complete_PopupBg.png");
    EXPECT_EQ(static_cast<Sprite*>(kids[1])->getFileName(), "Pop.png");
    Label* label = level->resultLabel();
    EXPECT_EQ(kids[2], label);
    EXPECT_EQ(label->getString(), "You Won");
    EXPECT_EQ(label->getFontName(), "Felt");
    EXPECT_FLOAT_EQ(label->getFontSize(), 90);
    EXPECT_EQ(label->getColor(), Color3B(255, 0, 0));
    EXPECT_FLOAT_EQ(label->getScaleX(), POSX());
    EXPECT_FLOAT_EQ(label->getScaleY(), POSY());
    // Seen from the pop-up's own origin, once it is moved to (0, 0).
    EXPECT_NEAR(label->getPositionX() / POSX(), 512, 0.01);
    EXPECT_NEAR(label->getPositionY() / POSY(), 464, 0.01);
    struct Button {
        const char* file;
        float x;
    };
    int i = 3;
    for (Button b : {Button{"Setting_menu.png", 412}, Button{"Setting_replay.png", 612}}) {
        SCOPED_TRACE(b.file);
        ASSERT_EQ(kids[i]->getChildrenCount(), 1u);  // alone in its menu
        auto item = dynamic_cast<MenuItemImage*>(kids[i]->getChildren().front());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getNormalImage()->getFileName(), b.file);
        EXPECT_EQ(item->getSelectedImage()->getFileName(), b.file);
        EXPECT_FLOAT_EQ(item->getScaleX(), POSMEAN());
        EXPECT_EQ(kids[i]->getPosition(), Vec2(0, 0));
        EXPECT_NEAR(at(item).x, b.x, 0.01);
        EXPECT_NEAR(at(item).y, 300, 0.01);
        ++i;
    }
}

// The prompts, the count-down and the start of the race, each at its time of the level.
TEST_F(Level9Test, ThePromptsAndTheCountDownLeadToTheRaceAtEightAndAHalfSeconds) {
    struct Sound {
        const char* file;
        double t;
    };
    const std::vector<Sound> expected{{kRacingTime, 0},           {kLetsRace, 2.5},
                                      {"CountDown_SOund1.m4a", 4.5}, {"CountDown_SOund2.m4a", 5.5},
                                      {"CountDown_SOund3.m4a", 6.5}, {"CountDown_SOund4.m4a", 7.5},
                                      {kTapAccelerator, 8.0}};
    struct Look {
        double t;
        int step;        // the count-down picture shown (0: parked)
        bool rivalRuns;  // its "run" on track 0
        bool touches;
    };
    for (Look l : {Look{4.4, 0, false, false}, Look{4.55, 1, false, false}, Look{5.55, 2, false, false},
                   Look{6.55, 3, false, false}, Look{7.45, 3, false, false}, Look{7.55, 4, true, false},
                   Look{8.45, 4, true, false}, Look{8.55, 0, true, true}}) {
        SCOPED_TRACE(l.t);
        waitUntil(l.t);
        Sprite* c = level->countDownPicture();
        if (l.step == 0) {
            EXPECT_EQ(c->getPosition(), Vec2(100000, 100000));
        } else {
            EXPECT_NEAR(at(c).x, 512, 0.01);
            EXPECT_NEAR(at(c).y, 384, 0.01);
            EXPECT_EQ(c->getFileName(), "countDown" + std::to_string(l.step) + ".png");
            EXPECT_TRUE(c->isVisible());
            EXPECT_EQ(level->countDownStep(), l.step + 1);
        }
        EXPECT_EQ(level->rivalBus()->currentAnimationName(0), l.rivalRuns ? "run" : "idel");
        EXPECT_EQ(level->isTouchEnabled(), l.touches);
        if (!l.touches) {
            EXPECT_NEAR(rivalX(), 301, 0.01);  // the rival waits for the race
        }
    }
    EXPECT_FALSE(level->countDownPicture()->isVisible());
    auto p = plays();
    ASSERT_EQ(p.size(), expected.size());
    for (size_t i = 0; i < p.size(); ++i) {
        SCOPED_TRACE(expected[i].file);
        EXPECT_EQ(p[i].file, expected[i].file);
        EXPECT_NEAR(p[i].t - t0, expected[i].t, 2 * kStep);
    }
    // No further count-down step: the schedule was cancelled with the fourth.
    waitUntil(12);
    EXPECT_EQ(level->countDownStep(), 5);
    EXPECT_EQ(played("CountDown_SOund4.m4a"), 1);
}

TEST_F(Level9Test, TheRivalRunsAtThreeHundredFiftyAndItsBarFollowsEveryHalfSecond) {
    // Before the race the pedal does nothing: the layer takes no touches yet.
    waitUntil(6.0);
    pedalDown();
    d().steps(30);
    EXPECT_FALSE(level->pedalHeld());
    EXPECT_NEAR(busX(), 301, 0.01);
    pedalUp();
    EXPECT_EQ(level->touchCount(), 0);
    startRace();
    const float x0 = rivalX();
    d().wait(2.0);
    EXPECT_NEAR(rivalX() - x0, 700, 6);
    EXPECT_NEAR(at(level->rivalBus()).y, 394, 0.01);
    // The bar was last set at a half-second tick: within one tick of the rival's progress.
    const float now = rivalX() * 100 / Phase9::kBarLength;
    EXPECT_GT(level->rivalBar()->getPercentage(), now - 175 * 100 / Phase9::kBarLength - 0.01f);
    EXPECT_LE(level->rivalBar()->getPercentage(), now + 0.001f);
    EXPECT_FLOAT_EQ(level->rivalBar()->getPercentage(), level->rivalProgress());
    EXPECT_TRUE(game.logged("PinkPer="));
    // The player's bar has not moved: the player's bus waits for the pedal.
    EXPECT_FLOAT_EQ(level->playerBar()->getPercentage(), 0);
    EXPECT_NEAR(busX(), 301, 0.01);
}

TEST_F(Level9Test, ThePedalDrivesSixHundredASecondInFirstAndTheCameraFollows) {
    startRace();
    const float w2 = game.runtime().director().getWinSize().width / 2;
    pedalDown();
    ASSERT_TRUE(level->pedalHeld());
    EXPECT_EQ(level->playerBus()->currentAnimationName(1), "run");
    EXPECT_EQ(level->playerBus()->currentAnimationName(0), "");
    const float x0 = busX();
    d().steps(60);
    EXPECT_NEAR(busX() - x0, 600, 0.05);  // 10 a frame
    EXPECT_EQ(level->marker()->getPosition(), level->playerBus()->getPosition());
    EXPECT_NEAR(level->playerBar()->getPercentage(), busX() * 100 / Phase9::kBarLength, 1e-3);
    // The loop of first gear started with the pedal.
    auto p = plays();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back().file, kSpeed[0]);
    EXPECT_TRUE(p.back().loop);
    const unsigned loop = p.back().id;

    pedalUp();  // lifted on the pedal: stops at once
    EXPECT_FALSE(level->pedalHeld());
    const float stoppedAt = busX();
    d().steps(30);
    EXPECT_FLOAT_EQ(busX(), stoppedAt);
    EXPECT_TRUE(stopped(loop));
    EXPECT_EQ(level->playerBus()->currentAnimationName(1), "idel");
    EXPECT_EQ(level->speedSoundState(), 1);
    // The road layer keeps the marker in the middle of the window.
    EXPECT_NEAR(level->roadLayer()->getPositionX() + level->marker()->getPositionX(), w2, 0.01);
    EXPECT_FLOAT_EQ(level->roadLayer()->getPositionY(), 0);
    EXPECT_NEAR(d().windowToCanvas(level->playerBus()->convertToWorldSpace({0, 0})).x, 512, 0.05);
    EXPECT_TRUE(game.logged("touchcount 1"));
    EXPECT_TRUE(game.logged("ccp(POSX*118,POSY*164)"));
}

TEST_F(Level9Test, EachGearAddsTenAFrame) {
    startRace();
    pedalDown();
    for (int g = 1; g <= 4; ++g) {
        SCOPED_TRACE(g);
        ASSERT_EQ(level->gear(), g);
        EXPECT_NEAR(at(level->gearHandle()).y, kGearY[g - 1], 0.01);
        const float x0 = busX();
        d().steps(10);
        EXPECT_NEAR(busX() - x0, 100 * g, 0.05);
        if (g < 4) dragHandle(30);
    }
}

// The edge is met exactly on a 2048×1536 frame, whose canvas factors are 1.
TEST_F(Level9Test, OneGrabShiftsAtMostOneGearAndOnlyPastTwentyUnits) {
    start({2048, 1536});
    ASSERT_FLOAT_EQ(POSY(), 1.0f);
    startRace();
    struct Case {
        int from;
        float dy;
        int to;
    };
    for (Case k : {Case{1, 20, 1}, Case{1, 20.5f, 2}, Case{2, 100, 3}, Case{3, 100, 4}, Case{4, 100, 4},
                   Case{4, -20, 4}, Case{4, -21, 3}, Case{3, -100, 2}, Case{2, -100, 1}, Case{1, -100, 1}}) {
        SCOPED_TRACE(testing::Message() << k.from << " by " << k.dy);
        ASSERT_EQ(level->gear(), k.from);
        const int changes = played(kGearChange);
        Vec2 c = handleCentre();
        d().down(c.x, c.y, 1);
        // A slow drag, a unit a step: one shift at most, however far the finger goes.
        const int n = int(std::abs(k.dy));
        for (int i = 1; i <= n; ++i) d().move(c.x, c.y + k.dy * i / n, 1);
        d().move(c.x, c.y + k.dy, 1);
        d().up(c.x, c.y + k.dy, 1);
        EXPECT_EQ(level->gear(), k.to);
        EXPECT_EQ(played(kGearChange), changes + (k.to != k.from));
        EXPECT_FALSE(level->handleDragActive());
        d().wait(0.25);
        EXPECT_NEAR(at(level->gearHandle()).y, kGearY[k.to - 1], 0.01);
        EXPECT_NEAR(at(level->gearHandle()).x, 845, 0.01);
    }
}

TEST_F(Level9Test, PressingThePedalAlwaysStartsInFirst) {
    startRace();
    dragHandle(40);  // shifted with the pedal up
    dragHandle(40);
    ASSERT_EQ(level->gear(), 3);
    EXPECT_EQ(level->speedSoundState(), 3);
    pedalDown();
    EXPECT_EQ(level->gear(), 1);
    EXPECT_NEAR(at(level->gearHandle()).y, 126, 0.01);
    const float x0 = busX();
    d().steps(6);
    EXPECT_NEAR(busX() - x0, 60, 0.05);

    // Also while the handle is still on its way to a new gear.
    pedalUp();
    dragHandle(40);
    Vec2 c = handleCentre();
    d().down(c.x, c.y, 1);
    d().move(c.x, c.y + 40, 1);  // to gear 3: the handle starts its 0.2 s move
    d().up(c.x, c.y + 40, 1);
    pedalDown();
    EXPECT_EQ(level->gear(), 1);
    d().wait(0.3);
    EXPECT_NEAR(at(level->gearHandle()).y, 126, 0.01);
}

TEST_F(Level9Test, WithTheHandleHeldSlidingThePedalFingerOffDoesNotReleaseIt) {
    startRace();
    pedalDown(0);
    Vec2 c = handleCentre();
    d().down(c.x, c.y, 1);  // second finger: touch count 2
    EXPECT_EQ(level->touchCount(), 2);
    EXPECT_TRUE(game.logged("touchcount 2"));
    // The pedal finger slides far off, level with where the handle was grabbed (the layer cannot
    // tell the fingers apart, so a move far up or down would count as a drag of the handle).
    d().move(400, 130, 0);
    EXPECT_TRUE(level->pedalHeld());
    const float x0 = busX();
    d().steps(10);
    EXPECT_NEAR(busX() - x0, 100, 0.05);
    d().up(c.x, c.y, 1);
    EXPECT_EQ(level->touchCount(), 1);
    EXPECT_TRUE(level->pedalHeld());
    // With one finger left, sliding it further releases the pedal.
    d().move(420, 130, 0);
    EXPECT_FALSE(level->pedalHeld());
    d().up(420, 130, 0);
    EXPECT_EQ(level->touchCount(), 0);
}

TEST_F(Level9Test, SlidingOffThePedalReleasesItAndSilencesTheLoopUntilTheGearChanges) {
    startRace();
    pedalDown();
    dragHandle(40);
    ASSERT_EQ(level->gear(), 2);
    d().steps(1);
    const unsigned second = lastId(kSpeed[1]);
    ASSERT_NE(second, 0u);
    EXPECT_TRUE(stopped(lastId(kSpeed[0])));  // a new gear's loop replaces the old one

    d().move(kPedalAt.x + 200, kPedalAt.y);  // slid off
    EXPECT_FALSE(level->pedalHeld());
    EXPECT_EQ(level->gear(), 1);
    EXPECT_TRUE(stopped(second));
    EXPECT_EQ(level->playerBus()->currentAnimationName(1), "idel");
    EXPECT_EQ(level->speedSoundState(), Phase9::kSpeedLoopStarted);
    d().wait(0.25);
    EXPECT_NEAR(at(level->gearHandle()).y, 126, 0.01);
    const float stoppedAt = busX();
    d().steps(10);
    EXPECT_FLOAT_EQ(busX(), stoppedAt);
    d().up(kPedalAt.x + 200, kPedalAt.y);

    // Pressed again: the bus drives, silently.
    const size_t loops = plays().size();
    pedalDown();
    d().steps(10);
    EXPECT_GT(busX(), stoppedAt);
    EXPECT_EQ(plays().size(), loops);
    // A gear change brings the loop back, with that gear's sound.
    dragHandle(40);
    auto p = plays();
    EXPECT_EQ(p.back().file, kSpeed[1]);
    EXPECT_EQ(p[p.size() - 2].file, kGearChange);
    // And lifting the finger on the pedal lets the next press start from first gear's loop.
    pedalUp();
    pedalDown();
    d().steps(1);
    EXPECT_EQ(plays().back().file, kSpeed[0]);
}

TEST_F(Level9Test, TheBusBlinksEveryThreeSecondsInTheWayItStands) {
    waitUntil(3.05);
    SkeletonNode* bus = level->playerBus();
    EXPECT_EQ(bus->currentAnimationName(0), "");  // cleared
    EXPECT_EQ(bus->currentAnimationName(1), "idel eyeblink");
    EXPECT_TRUE(bus->hasQueued(1));
    startRace();
    pedalDown();
    const double pressed = d().now();
    d().wait(2.9);
    EXPECT_EQ(bus->currentAnimationName(1), "run");  // no idle blink while driving
    d().wait(0.15);
    EXPECT_EQ(bus->currentAnimationName(1), "run eyeblink");
    EXPECT_TRUE(bus->hasQueued(1));
    pedalUp();
    d().wait(pressed + 5.9 - d().now());
    EXPECT_EQ(bus->currentAnimationName(1), "idel");  // no run blink once the pedal is up
}

TEST_F(Level9Test, FinishingFirstWinsAndReturnsToTheMapByItself) {
    const double won = winRace();
    EXPECT_GT(busX(), Phase9::kFinishX);
    EXPECT_LE(rivalX(), Phase9::kFinishX);
    EXPECT_EQ(level->resultLabel()->getString(), "You Won");
    EXPECT_EQ(LevelButon_Tap, 1);
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_FALSE(level->settingsPanel()->isVisible());
    EXPECT_FALSE(level->settingsPanel()->gearButton()->isEnabled());
    auto particles = dynamic_cast<ParticleSystemNode*>(d().findByFile("Complete_Phase.plist"));
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getZOrder(), 150);
    EXPECT_FLOAT_EQ(particles->getDuration(), 0.8f);
    EXPECT_FLOAT_EQ(particles->getScaleX(), POSMEAN());
    EXPECT_NEAR(at(particles).x, 512, 0.01);
    EXPECT_NEAR(at(particles).y, 768, 0.01);
    // The bus idles at the finish and moves no more.
    const float finishedAt = busX();
    d().steps(30);
    EXPECT_FLOAT_EQ(busX(), finishedAt);
    EXPECT_EQ(level->playerBus()->currentAnimationName(0), "idel");
    EXPECT_EQ(level->playerBus()->currentAnimationName(1), "");
    // Every speed loop was stopped, and the voices and effects came once.
    for (auto& p : plays())
        if (p.loop) {
            EXPECT_TRUE(stopped(p.id)) << p.file;
        }
    EXPECT_EQ(played("particle 3.mp3"), 1);
    EXPECT_EQ(played("you_won.mp3"), 1);
    const float rivalBar = level->rivalBar()->getPercentage();

    d().wait(won + 0.95 - d().now());
    EXPECT_EQ(level->resultPopup()->getPosition(), Vec2(11000000, 11000000));
    EXPECT_TRUE(sceneEvents().empty());
    d().wait(won + 1.05 - d().now());
    EXPECT_EQ(level->resultPopup()->getPosition(), Vec2(0, 0));  // seen during the fade
    auto scenes = sceneEvents();
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["class"], "Level_Screen");
    EXPECT_EQ(scenes[0]["transition"], "fade");
    EXPECT_DOUBLE_EQ(scenes[0]["duration"].get<double>(), 3.0);
    EXPECT_NEAR(scenes[0]["t"].get<double>() - won, 1.0, 2 * kStep);
    EXPECT_FLOAT_EQ(level->rivalBar()->getPercentage(), rivalBar);  // its ticks were cancelled

    // Whatever is pressed during the fade, the map comes.
    tapButton(1);
    tapButton(0);
    EXPECT_EQ(ads(), 0);
    d().wait(won + 2.05 - d().now());
    EXPECT_EQ(ads(), 1);  // 1 s into the fade
    d().wait(2.0);
    EXPECT_EQ(runningClass(), "Level_Screen");
    EXPECT_EQ(game.runtime().director().getOutgoingScene(), nullptr);
    EXPECT_EQ(sceneEvents().size(), 1u);
    EXPECT_EQ(ads(), 1);
    EXPECT_EQ(LevelButon_Tap, 1);
    expectNoStoreWrites();
}

TEST_F(Level9Test, WhenTheRivalFinishesFirstThePlayerIsStuckWithTheLossUntilAButton) {
    startRace();
    // A short drive, then the pedal is let go for good.
    pedalDown();
    d().steps(60);
    pedalUp();
    const double lost = loseRace();
    EXPECT_GT(rivalX(), Phase9::kFinishX);
    EXPECT_NEAR(lost - t0, 8.5 + (Phase9::kFinishX - 301) / 350, 0.1);
    EXPECT_EQ(level->resultLabel()->getString(), "You Lost");
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_FALSE(level->settingsPanel()->isVisible());
    EXPECT_EQ(level->rivalBus()->getNumberOfRunningActions(), 0u);  // halted
    EXPECT_EQ(level->rivalBus()->currentAnimationName(1), "idel");
    EXPECT_EQ(LevelButon_Tap, 0);
    EXPECT_EQ(d().findByFile("Complete_Phase.plist"), nullptr);

    d().wait(lost + 1.05 - d().now());
    EXPECT_EQ(level->resultPopup()->getPosition(), Vec2(0, 0));
    // Long after, the scene still waits; the rival stays put and nothing repeats.
    const float rivalAt = rivalX();
    d().wait(20);
    EXPECT_EQ(runningClass(), "Phase9");
    EXPECT_TRUE(sceneEvents().empty());
    EXPECT_FLOAT_EQ(rivalX(), rivalAt);
    EXPECT_EQ(played("you_lost.mp3"), 1);
    EXPECT_FALSE(game.logged("dropped"));
    // The pedal does nothing any more.
    const float busAt = busX();
    pedalDown();
    d().steps(30);
    pedalUp();
    EXPECT_FLOAT_EQ(busX(), busAt);
    EXPECT_EQ(level->gear(), 0);

    // The menu button: the tap sound and the map through a 1 s fade; no flag, no advertisement.
    tapButton(0);
    EXPECT_EQ(plays().back().file, "tap button.mp3");
    auto scenes = sceneEvents();
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["class"], "Level_Screen");
    EXPECT_EQ(scenes[0]["transition"], "fade");
    EXPECT_DOUBLE_EQ(scenes[0]["duration"].get<double>(), 1.0);
    d().wait(3);
    EXPECT_EQ(ads(), 0);
    expectNoStoreWrites();
}

TEST_F(Level9Test, ReplayStartsTheRaceAgainFromThePrompts) {
    loseRace();
    d().wait(1.1);
    LevelButon_Tap = 1;  // as if something had set it: replay clears it
    const size_t before = plays().size();
    tapButton(1);
    EXPECT_EQ(LevelButon_Tap, 0);
    auto p = plays();
    ASSERT_GT(p.size(), before + 1);
    EXPECT_EQ(p[before].file, "tap button.mp3");
    EXPECT_EQ(p[before + 1].file, kRacingTime);
    auto scenes = sceneEvents();
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["class"], "Phase9");
    EXPECT_EQ(scenes[0]["transition"], "none");
    d().steps(1);
    EXPECT_EQ(runningClass(), "Phase9");
    auto* again = static_cast<Phase9*>(game.runtime().director().getRunningScene()->getChildren().front());
    ASSERT_NE(again, level);
    EXPECT_EQ(again->countDownStep(), 1);
    EXPECT_EQ(again->gear(), 1);
    EXPECT_FALSE(again->isTouchEnabled());
    EXPECT_NEAR(Phase9::roadX(again->rivalBus()), 301, 0.01);
    EXPECT_EQ(again->resultPopup()->getPosition(), Vec2(11000000, 11000000));
    const double replayed = p[before + 1].t;
    d().wait(replayed + 4.55 - d().now());
    EXPECT_EQ(again->countDownStep(), 2);
    EXPECT_EQ(plays().back().file, "CountDown_SOund1.m4a");
}

// The back key at any moment goes to the map without a flag, and nothing of the race goes on
// sounding or deciding during the fade.
TEST_F(Level9Test, TheBackKeyLeavesForTheMapAtAnyMoment) {
    struct Case {
        const char* when;
        double t;
        bool pedal;
    };
    for (Case k : {Case{"prompts", 2.0, false}, Case{"count-down", 5.0, false}, Case{"driving", 12.0, true},
                   Case{"lost", 49.5, false}}) {
        SCOPED_TRACE(k.when);
        start();
        waitUntil(0.9);
        d().back();  // too early: nothing
        EXPECT_EQ(runningClass(), "Phase9");
        if (k.t > 8.5) startRace();
        if (k.pedal) pedalDown();
        waitUntil(k.t);
        const size_t before = plays().size();
        d().back();
        EXPECT_FALSE(level->isTouchEnabled());
        EXPECT_FALSE(level->isBackKeyEnabled());
        auto scenes = sceneEvents();
        ASSERT_EQ(scenes.size(), 1u);
        EXPECT_EQ(scenes[0]["class"], "Level_Screen");
        EXPECT_EQ(scenes[0]["transition"], "fade");
        EXPECT_DOUBLE_EQ(scenes[0]["duration"].get<double>(), 1.0);
        bool stopAll = false;
        for (auto& e : d().events("effect")) stopAll |= e.value("op", std::string()) == "stopAll" && e["t"].get<double>() >= d().now() - kStep;
        EXPECT_TRUE(stopAll);
        const float busAt = busX(), rivalAt = rivalX();
        d().wait(0.9);  // the level still lives through the fade
        EXPECT_EQ(plays().size(), before);
        EXPECT_FLOAT_EQ(busX(), busAt);
        EXPECT_FLOAT_EQ(rivalX(), rivalAt);
        d().wait(0.2);
        EXPECT_EQ(runningClass(), "Level_Screen");
        EXPECT_EQ(ads(), 0);
        expectNoStoreWrites();
    }
}

// The whole level through touches only, from the title and the map: the player wins.
TEST(Level9Play, TheWholeRaceFromTheMapToTheMap) {
    GameHarness game("Level9Play");
    game.launch({1280, 800});
    Driver& d = game.driver();
    d.wait(3.2);
    d.tap(510, 256);  // play
    d.wait(2);
    const size_t first = d.events().size();
    d.tap(865, 337);  // stop 9
    d.wait(3.2);
    ASSERT_EQ(game.runtime().director().getRunningScene()->getClassName(), "Phase9");
    double t0 = -1;
    for (size_t i = first; i < d.events().size(); ++i)
        if (d.events()[i]["ev"] == "effect" && d.events()[i].value("file", std::string()) == kRacingTime) t0 = d.events()[i]["t"];
    ASSERT_GE(t0, 0);

    d.wait(t0 + 8.6 - d.now());
    d.down(kPedalAt.x, kPedalAt.y, 0);
    for (float y : kGearY) {
        if (y == kGearY[3]) break;
        d.down(845, y, 1);
        d.move(845, y + 40, 1);
        d.up(845, y + 40, 1);
        d.wait(0.25);
    }
    d.wait(8);  // top gear covers the road in under six seconds
    d.up(kPedalAt.x, kPedalAt.y, 0);
    d.wait(5);
    ASSERT_EQ(game.runtime().director().getRunningScene()->getClassName(), "Level_Screen");

    std::vector<std::string> effects;
    double wonAt = -1, adAt = -1, sceneAt = -1;
    std::string transition;
    double duration = 0;
    int stores = 0;
    for (size_t i = first; i < d.events().size(); ++i) {
        const auto& e = d.events()[i];
        const double t = e["t"].get<double>();
        if (t < t0) continue;
        if (e["ev"] == "effect" && e.value("op", std::string()) == "play") {
            effects.push_back(e["file"]);
            if (e.value("file", std::string()) == "you_won.mp3") wonAt = t;
        }
        if (e["ev"] == "bridge" && e.value("op", std::string()) == "ShowFullScreenAd") adAt = t;
        if (e["ev"] == "store" && e.value("op", std::string()) == "set") ++stores;
        if (e["ev"] == "scene" && e.value("class", std::string()) != "Phase9") {
            EXPECT_EQ(e["class"], "Level_Screen");
            transition = e["transition"];
            duration = e["duration"];
            sceneAt = t;
        }
    }
    EXPECT_EQ(effects, (std::vector<std::string>{
                           kRacingTime, kLetsRace, "CountDown_SOund1.m4a", "CountDown_SOund2.m4a",
                           "CountDown_SOund3.m4a", "CountDown_SOund4.m4a", kTapAccelerator, kSpeed[0],
                           kGearChange, kSpeed[1], kGearChange, kSpeed[2], kGearChange, kSpeed[3],
                           "particle 3.mp3", "you_won.mp3"}));
    ASSERT_GT(wonAt, 0);
    EXPECT_NEAR(sceneAt - wonAt, 1.0, 2 * kStep);
    EXPECT_EQ(transition, "fade");
    EXPECT_DOUBLE_EQ(duration, 3.0);
    EXPECT_NEAR(adAt - wonAt, 2.0, 2 * kStep);
    EXPECT_EQ(stores, 0);  // the race writes no flag
    EXPECT_EQ(LevelButon_Tap, 1);
    EXPECT_FALSE(game.logged("missing"));
    EXPECT_FALSE(game.logged("unknown animation"));
}

}  // namespace
