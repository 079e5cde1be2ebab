// Scene replacement and transitions: when the new scene takes over, what keeps running, and
// what is ignored while a transition is under way.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/platform/Trace.h"

using namespace engine;

namespace {

// Stands in for a game screen and counts what reaches it. Its end is reported through an outside
// flag, because a test can't read the layer once its scene is gone.
struct CountingLayer : Layer {
    int ticks = 0, touches = 0, backKeys = 0;
    // Must outlive the layer when set; null means nobody watches for the destruction.
    bool* destroyed = nullptr;
    ~CountingLayer() override {
        if (destroyed) *destroyed = true;
    }
    void tick() { ++ticks; }
    // Adds the number of fingers in the set, so two fingers landing in one call count as two.
    void touchesBegan(const TouchSet& t) override { touches += int(t.size()); }
    void keyBackClicked() override { ++backKeys; }
};

// The returned scene owns the layer and `out` only borrows it, so `out` dangles once that scene is
// destroyed. `name` is what the tests later find in getClassName() and in the trace's "class"
// field.
std::unique_ptr<Scene> sceneWith(CountingLayer*& out, const char* name, bool* destroyed = nullptr) {
    auto scene = Scene::create();
    scene->setClassName(name);
    auto layer = std::make_unique<CountingLayer>();
    layer->destroyed = destroyed;
    // Touch and back key are both switched on, so a count that stays at zero means the director
    // held the input back.
    layer->setTouchEnabled(true);
    layer->setBackKeyEnabled(true);
    out = scene->addChild(std::move(layer));
    return scene;
}

class DirectorTest : public ::testing::Test {
protected:
    Director director;
    Trace trace{[this] { return director.getRunTime(); }};
    CountingLayer* first = nullptr;
    bool firstDestroyed = false;
    void SetUp() override {
        // Set before the first scene runs, so that run is recorded too; the test that expects two
        // "scene" events counts it.
        director.setTrace(&trace);
        director.runWithScene(sceneWith(first, "First", &firstDestroyed));
    }
    void run(int steps) {
        for (int i = 0; i < steps; ++i) director.step();
    }
    // Presses and lifts finger 0 at the middle of a 1024 by 768 view, with no step in between.
    void tapCentre() {
        director.handleTouches(TouchDispatcher::Phase::Began, {{0, {512, 384}}});
        director.handleTouches(TouchDispatcher::Phase::Ended, {{0, {512, 384}}});
    }
};

TEST_F(DirectorTest, ReplacementWithoutTransitionTakesEffectAtTheEndOfTheStep) {
    CountingLayer* second = nullptr;
    Scene* before = director.getRunningScene();
    // Posting puts the request inside a step, where the old scene can still be seen after
    // replaceScene() returns.
    director.post([&] {
        director.replaceScene(sceneWith(second, "Second"));
        EXPECT_EQ(director.getRunningScene(), before);  // still the old one during this step
    });
    run(1);
    EXPECT_EQ(director.getRunningScene()->getClassName(), "Second");
    EXPECT_TRUE(firstDestroyed);
}

TEST_F(DirectorTest, FadeRunsTheNewSceneAtOnceAndKeepsTheOutgoingTimersAliveUntilTheEnd) {
    first->schedule(&CountingLayer::tick, 0.0f);
    CountingLayer* second = nullptr;
    ASSERT_TRUE(director.replaceScene(sceneWith(second, "Second"), Transition::fade(1.0f)));
    EXPECT_EQ(director.getRunningScene()->getClassName(), "Second");
    EXPECT_TRUE(director.isInTransition());
    // A one-second fade lasts 60 steps, so after 59 it has one step left.
    run(59);
    EXPECT_FALSE(firstDestroyed);
    // Read before the last step, which destroys the first scene and leaves `first` dangling.
    EXPECT_EQ(first->ticks, 59);  // the outgoing scene's timers still fire
    run(1);
    EXPECT_TRUE(firstDestroyed);
    EXPECT_FALSE(director.isInTransition());
}

TEST_F(DirectorTest, InputIsIgnoredDuringATransition) {
    CountingLayer* second = nullptr;
    director.replaceScene(sceneWith(second, "Second"), Transition::crossFade(0.8f));
    EXPECT_TRUE(director.isInTransition());
    tapCentre();
    director.handleBackKey();
    EXPECT_EQ(second->touches, 0);
    EXPECT_EQ(second->backKeys, 0);
    EXPECT_EQ(first->touches, 0);
    // 0.8 s at 60 steps a second is 48 steps, exactly the length of the cross-fade.
    run(48);
    EXPECT_FALSE(director.isInTransition());
    tapCentre();
    director.handleBackKey();
    // One, not two: the tap made during the transition was dropped, not kept for later.
    EXPECT_EQ(second->touches, 1);
    EXPECT_EQ(second->backKeys, 1);
}

TEST_F(DirectorTest, ASecondRequestDuringATransitionIsIgnoredAndLogged) {
    CountingLayer* second = nullptr;
    CountingLayer* third = nullptr;
    EXPECT_TRUE(director.replaceScene(sceneWith(second, "Second"), Transition::fade(1.0f)));
    EXPECT_FALSE(director.replaceScene(sceneWith(third, "Third"), Transition::fade(1.0f)));
    // Two seconds, long enough for two fades in a row, so a third scene that had merely been
    // queued would show up here.
    run(120);
    EXPECT_EQ(director.getRunningScene()->getClassName(), "Second");
    auto scenes = trace.eventsOfKind("scene");
    ASSERT_EQ(scenes.size(), 2u);  // the first run and the accepted replacement
    EXPECT_EQ(scenes[1]["class"], "Second");
    EXPECT_EQ(scenes[1]["transition"], "fade");
    EXPECT_DOUBLE_EQ(scenes[1]["duration"].get<double>(), 1.0);
}

// No transition is running here: a replacement still waiting for the end of the step is enough to
// refuse another.
TEST_F(DirectorTest, ASecondRequestInTheSameStepIsIgnored) {
    CountingLayer* second = nullptr;
    CountingLayer* third = nullptr;
    EXPECT_TRUE(director.replaceScene(sceneWith(second, "Second")));
    EXPECT_FALSE(director.replaceScene(sceneWith(third, "Third")));
    run(1);
    EXPECT_EQ(director.getRunningScene()->getClassName(), "Second");
}

TEST_F(DirectorTest, ShowAllViewportLetterboxesAndConvertsFramePixels) {
    director.setFrameSize({1920, 1080});
    director.setDesignResolutionSize(1024, 768);
    // The scales are 1920 / 1024 = 1.875 and 1080 / 768 = 1.40625. The smaller one fits both ways,
    // giving a width of 1024 * 1.40625 = 1440 and side bars of (1920 - 1440) / 2 = 240.
    Rect vp = director.getViewportInFrame();
    EXPECT_FLOAT_EQ(vp.size.height, 1080);
    EXPECT_FLOAT_EQ(vp.size.width, 1440);
    EXPECT_FLOAT_EQ(vp.origin.x, 240);
    // The bar comes off before scaling: (960 - 240) / 1.40625 = 512 and 540 / 1.40625 = 384.
    Vec2 view = director.frameToView({240 + 720, 540});
    EXPECT_NEAR(view.x, 512, 1e-3);
    EXPECT_NEAR(view.y, 384, 1e-3);
    // Only y is flipped, against the design height: 768 - 68 = 700.
    EXPECT_EQ(director.convertToGL({100, 68}), Vec2(100, 700));
}

}  // namespace

namespace {

// A button that changes the scene when the finger lifts, like a menu's replay button.
struct SceneChangingButton : Node, TouchTarget {
    std::function<void()> onRelease;
    TouchTarget* touchTarget() override { return this; }
    int touchPriority() const override { return 0; }
    // Doesn't swallow, so only the scene change can keep the lift from the layer behind it.
    bool swallowsTouches() const override { return false; }
    bool touchBegan(Touch&) override { return true; }
    void touchEnded(Touch&) override { onRelease(); }
};

TEST_F(DirectorTest, ATouchThatChangesTheSceneGoesNoFurtherAndLeavesNoFingerBehind) {
    auto* button = first->addChild(std::make_unique<SceneChangingButton>());
    int endedSeen = 0;
    struct EndCounter : Layer {
        int* seen;
        void touchesEnded(const TouchSet&) override { ++*seen; }
    };
    auto counter = std::make_unique<EndCounter>();
    counter->seen = &endedSeen;
    counter->setTouchEnabled(true);
    first->addChild(std::move(counter));
    CountingLayer* second = nullptr;
    // `second` is filled when the finger lifts, since the new scene is built inside the callback.
    button->onRelease = [&] { director.replaceScene(sceneWith(second, "Second"), Transition::fade(0.5f)); };
    tapCentre();
    EXPECT_EQ(endedSeen, 0);
    EXPECT_EQ(director.getTouchDispatcher().activeTouchCount(), 0u);
    // The fade takes 30 steps; the other ten leave a margin.
    run(40);
    EXPECT_EQ(director.getRunningScene()->getClassName(), "Second");
}

}  // namespace
