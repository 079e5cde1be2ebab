// What each single action does to its target: moves, rotations, scales, jumps, blinks, fades,
// tints and the instant actions.
#include <cmath>
#include <string>

#include "tests/core/actions_support.h"

using namespace engine;
using actions_test::ActionsTest;

namespace {

// ---- rotate-to takes the shorter way ----

struct RotateCase {
    // Angles are in degrees: `from` is set directly on the node before the action starts, and `to`
    // is handed to RotateTo.
    float from, to;
    float mid;  // rotation halfway through
    float end;  // rotation at the end (equivalent to `to`, on the side it turned to)
};

class RotateToWay : public ActionsTest, public ::testing::WithParamInterface<RotateCase> {};

// The step taken inside start() has zero length, so 30 further steps of 1/60 s bring the
// one-second turn to exactly half and 30 more to its end.
TEST_P(RotateToWay, TurnsTheShorterWay) {
    const RotateCase& c = GetParam();
    Node* node = addNode();
    node->setRotation(c.from);
    start(node, RotateTo::create(1, c.to));
    steps(30);
    EXPECT_NEAR(node->getRotation(), c.mid, 1e-3) << c.from << " -> " << c.to;
    steps(30);
    EXPECT_NEAR(node->getRotation(), c.end, 1e-3) << c.from << " -> " << c.to;
    // This ties the table's `end` to its `to`: std::remainder leaves the distance to the nearest
    // multiple of 360, so 370 against 10 gives 360 and then 0.
    EXPECT_NEAR(std::remainder(node->getRotation() - c.to, 360.0f), 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Actions, RotateToWay,
                         ::testing::Values(RotateCase{350, 10, 360, 370},    // +20 through 0
                                           RotateCase{10, 350, 0, -10},      // -20 through 0
                                           RotateCase{-50, 240, -85, -120},  // -70, not +290
                                           RotateCase{0, 180, -90, -180},    // a half turn goes anticlockwise
                                           RotateCase{0, -180, -90, -180},
                                           RotateCase{750, 60, 45, 60},  // whole turns of the start are dropped
                                           RotateCase{90, 90, 90, 90}, RotateCase{0, 540, -90, -180},
                                           RotateCase{30, -30, 0, -30}),
                         [](const ::testing::TestParamInfo<RotateCase>& info) {
                             // "from_350_to_10", "from_minus_50_to_240" (the angles are whole degrees)
                             auto angle = [](float a) {
                                 return (a < 0 ? "minus_" : "") + std::to_string(int(std::fabs(a)));
                             };
                             return "from_" + angle(info.param.from) + "_to_" + angle(info.param.to);
                         });

// With no duration the action has to start, apply its end value and finish within the one step
// that start() takes.
TEST_F(ActionsTest, RotateToOfZeroSecondsSetsTheAngleAtOnce) {
    Node* node = addNode();
    start(node, RotateTo::create(0, -30));
    EXPECT_FLOAT_EQ(node->getRotation(), -30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RotateByTurnsOnFromTheCurrentAngleAndReverses) {
    Node* node = addNode();
    node->setRotation(100);
    // A full turn is not reduced to nothing as it would be for RotateTo: 100 + 360 gives 460. The
    // prototype overload of start() leaves `by` in the test's hands, so it can still be reversed
    // afterwards.
    auto by = RotateBy::create(0.5, 360);
    start(node, *by);
    steps(30);
    EXPECT_FLOAT_EQ(node->getRotation(), 460);
    start(node, by->reverse());
    steps(30);
    EXPECT_FLOAT_EQ(node->getRotation(), 100);
}

// ---- moves ----

TEST_F(ActionsTest, MoveToEndsExactlyOnTheTargetWhateverTheDuration) {
    // The start point and target are fractions that floats can't hold exactly, so adding up
    // increments would probably miss the target by a rounding error. The comparison below has no
    // tolerance. 0.37 s is 22.2 steps, so step 23 is the one that ends the move.
    Node* node = addNode({0.1f, 0.7f});
    const Vec2 target{333.3f, -17.9f};
    start(node, MoveTo::create(0.37, target));
    steps(23);
    EXPECT_EQ(node->getPosition(), target);
}

TEST_F(ActionsTest, MovesKeepAnOffsetMadeWhileTheyRun) {
    Node* node = addNode();
    start(node, MoveBy::create(1, {100, 0}));
    steps(30);
    // At this point the move has covered 50, so the node goes to x = 60. The second half must add
    // 50 to wherever the node now is, giving 110. A move that set start + delta × progress would
    // pull it back to 100 and y to 0.
    node->setPosition(node->getPositionX() + 10, 5);  // dragged a little
    steps(30);
    EXPECT_NEAR(node->getPositionX(), 110, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 5, 1e-3);
}

TEST_F(ActionsTest, MoveByReverseGoesBack) {
    Node* node = addNode({5, 5});
    auto by = MoveBy::create(0.5, {20, -10});
    // The reverse is a step of its own that starts where the first move ended: {5, 5} goes to {25,
    // -5} and back. Both last 0.5 s, 60 steps together.
    start(node, Sequence::create(by->cloneFinite(), by->reverseFinite()));
    steps(60);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 5, 1e-4);
}

// ---- scales ----

TEST_F(ActionsTest, ScaleToAndScaleBy) {
    Node* node = addNode();
    node->setScale(1.5f);
    // The axes are interpolated separately from the current scale: halfway, x is between 1.5 and 2
    // at 1.75, and y between 1.5 and 0.5 at 1.
    start(node, ScaleTo::create(0.5, 2, 0.5f));
    steps(15);
    EXPECT_NEAR(node->getScaleX(), 1.75, 1e-4);
    EXPECT_NEAR(node->getScaleY(), 1.0, 1e-4);
    steps(15);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);

    // ScaleBy multiplies the scale it finds, so 2 and 0.5 become 6 and 1.5. Its reverse has to
    // divide by 3 again; subtracting would not restore both axes.
    auto by = ScaleBy::create(0.5, 3);
    start(node, *by);
    steps(30);
    EXPECT_FLOAT_EQ(node->getScaleX(), 6);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.5f);
    start(node, by->reverse());
    steps(30);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
}

// ---- jumps ----

TEST_F(ActionsTest, JumpToAndJumpByEndExactlyOnTheirTargets) {
    Node* a = addNode({10.1f, 20.2f});
    Node* b = addNode({10.1f, 20.2f});
    const Vec2 target{300.3f, 77.7f};
    const Vec2 delta{-45.45f, 12.34f};
    // This action is queued before start() takes its step, so both jumps share the same step 0.
    // 0.51 s is 30.6 steps, so both end in step 31, where the arc must add nothing to the end
    // point.
    b->runAction(JumpBy::create(0.51, delta, 50, 3));
    start(a, JumpTo::create(0.51, target, 50, 3));
    steps(31);
    EXPECT_EQ(a->getPosition(), target);
    EXPECT_EQ(b->getPosition(), Vec2(10.1f, 20.2f) + delta);
}

TEST_F(ActionsTest, JumpToInsideASequenceLandsExactlyBeforeTheNextStep) {
    Node* node = addNode({1.3f, 2.6f});
    const Vec2 target{850, 50};
    start(node, Sequence::create(JumpTo::create(0.5, target, 300, 1), RotateTo::create(0.2, 60)));
    // The jump's 0.5 s are used up exactly at step 30, so the rotation has no left-over time yet
    // and the angle is still 0.
    steps(30);
    EXPECT_EQ(node->getPosition(), target);
    EXPECT_NEAR(node->getRotation(), 0, 1e-3);
}

TEST_F(ActionsTest, JumpsArcByTheirHeight) {
    Node* one = addNode();
    Node* two = addNode();
    two->runAction(JumpBy::create(1, {0, 0}, 40, 2));
    start(one, JumpBy::create(1, {100, 0}, 40, 1));
    steps(15);
    // One hop is the parabola 4 × height × f × (1 - f). At step 15, f is 0.25, which gives 30.
    EXPECT_NEAR(one->getPositionY(), 40 * 4 * 0.25 * 0.75, 1e-3);
    EXPECT_NEAR(two->getPositionY(), 40, 1e-3);  // top of the first of two hops
    steps(15);
    EXPECT_NEAR(one->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(one->getPositionY(), 40, 1e-3);
    // Two hops in one second last 30 steps apiece, so step 30 is the landing of the first one.
    EXPECT_NEAR(two->getPositionY(), 0, 1e-3);  // between the hops
}

// ---- blink ----

TEST_F(ActionsTest, BlinkTogglesVisibilityAndEndsAsItBegan) {
    Node* node = addNode();
    start(node, Blink::create(1, 2));
    // Each of the two blinks: hidden for its first quarter second, shown for the second.
    const std::pair<int, bool> expected[] = {{10, false}, {20, true}, {35, false}, {50, true}};
    // `at` holds the steps taken so far, because the table counts from the start while steps()
    // counts from now. The sampled steps keep clear of the changes at 15, 30 and 45.
    int at = 0;
    for (auto [step, visible] : expected) {
        steps(step - at);
        at = step;
        EXPECT_EQ(node->isVisible(), visible) << "step " << step;
    }
    steps(60 - at);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

struct BlinkStopCase {
    bool visibleAtStart;
    int stopAfter;
};

// One blink here is a third of a second, or 20 steps. For a node shown at first, step 3 falls in a
// hidden half and step 15 in a shown half. The whole loop is 90 steps, so step 95 is a hidden half
// in the second loop.
class BlinkStoppedEarly : public ActionsTest, public ::testing::WithParamInterface<BlinkStopCase> {};

TEST_P(BlinkStoppedEarly, RestoresTheOriginalVisibility) {
    const BlinkStopCase& c = GetParam();
    Node* node = addNode();
    node->setVisible(c.visibleAtStart);
    // The blink sits two composites deep, so stopping must be passed down through the repeat and
    // the sequence for visibility to be restored.
    start(node, RepeatForever::create(Sequence::create(Blink::create(1, 3), DelayTime::create(0.5))));
    steps(c.stopAfter);
    node->stopAllActions();
    EXPECT_EQ(node->isVisible(), c.visibleAtStart);
}

INSTANTIATE_TEST_SUITE_P(Actions, BlinkStoppedEarly,
                         ::testing::Values(BlinkStopCase{true, 3}, BlinkStopCase{true, 15},
                                           BlinkStopCase{false, 15}, BlinkStopCase{false, 3},
                                           BlinkStopCase{true, 95}),
                         [](const ::testing::TestParamInfo<BlinkStopCase>& info) {
                             return std::string(info.param.visibleAtStart ? "visible" : "hidden") + "_stopped_after_" +
                                    std::to_string(info.param.stopAfter) + "_steps";
                         });

// ---- colour ----

TEST_F(ActionsTest, FadesAndTintsReachTheirValues) {
    Node* node = addNode();
    auto out = FadeOut::create(1);
    node->runAction(TintTo::create(1, 0, 100, 255));
    start(node, *out);
    steps(15);
    // A quarter of the way down from 255 is 191.25, stored as 191. Green goes from 255 to 100, so
    // it stands at 216.25, stored as 216.
    EXPECT_EQ(node->getOpacity(), 191);
    EXPECT_EQ(node->getColor(), (Color3B{191, 216, 255}));
    steps(45);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getColor(), (Color3B{0, 100, 255}));

    start(node, out->reverse());  // a fade in
    steps(60);
    EXPECT_EQ(node->getOpacity(), 255);
    start(node, FadeTo::create(0.5, 51));
    steps(30);
    EXPECT_EQ(node->getOpacity(), 51);
}

TEST_F(ActionsTest, EasedFadeOvershootStaysInRange) {
    Node* node = addNode();
    node->setOpacity(200);
    // The fade spans 54, so an overshoot of a tenth would ask for 200 + 59.4 = 259, which wraps to
    // 3 in eight bits. The lower bound in the loop catches that.
    start(node, EaseBackOut::create(FadeTo::create(1, 254)));
    for (int i = 0; i < 60; ++i) {
        steps(1);
        ASSERT_GE(node->getOpacity(), 200);  // an overshoot past 255 would wrap round
    }
    EXPECT_EQ(node->getOpacity(), 254);
}

// ---- instant actions ----

struct FlippableNode : Node {
    // The overrides record the flips in public flags, so a test can see which axis an action
    // reached through Node's virtual setters.
    bool fx = false, fy = false;
    void setFlippedX(bool f) override { fx = f; }
    void setFlippedY(bool f) override { fy = f; }
    bool isFlippedX() const override { return fx; }
    bool isFlippedY() const override { return fy; }
};

TEST_F(ActionsTest, InstantActionsApplyInTheStepTheyStart) {
    Node* node = addNode();
    start(node, Hide::create());
    EXPECT_FALSE(node->isVisible());
    start(node, Show::create());
    EXPECT_TRUE(node->isVisible());
    start(node, ToggleVisibility::create());
    EXPECT_FALSE(node->isVisible());
    start(node, ToggleVisibility::create());
    EXPECT_TRUE(node->isVisible());
    start(node, Place::create({7, 8}));
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    auto* pic = scene->addChild(std::make_unique<FlippableNode>());
    auto flip = FlipX::create(true);
    pic->runAction(FlipY::create(true));
    // One step serves both flips, as FlipY was queued just before. `flip` is passed as a prototype
    // so that it can be reversed below.
    start(pic, *flip);
    EXPECT_TRUE(pic->fx);
    EXPECT_TRUE(pic->fy);
    start(pic, flip->reverse());
    EXPECT_FALSE(pic->fx);
}

struct Handler : Node {
    int fired = 0;
    // Points to a counter owned by the test, which can still be read after the handler is
    // destroyed; `fired` goes with the handler.
    int* alsoCount = nullptr;
    Node* seen = nullptr;
    void fire() {
        ++fired;
        if (alsoCount) ++*alsoCount;
    }
    // Keeps the node passed in, which is the one running the action and not the handler itself.
    void fireWith(Node* n) { seen = n; }
};

TEST_F(ActionsTest, MemberCallBacksCallTheirHandler) {
    auto* handler = scene->addChild(std::make_unique<Handler>());
    Node* node = addNode();
    start(node, Sequence::create(CallFunc::create(handler, &Handler::fire), CallFuncN::create(handler, &Handler::fireWith)));
    EXPECT_EQ(handler->fired, 1);
    EXPECT_EQ(handler->seen, node);
}

TEST_F(ActionsTest, MemberCallBackIsSkippedOnceItsHandlerNodeIsGone) {
    auto* handler = scene->addChild(std::make_unique<Handler>());
    int fired = 0;
    handler->alsoCount = &fired;
    Node* node = addNode();
    bool after = false;
    start(node, Sequence::create(DelayTime::create(0.5), CallFunc::create(handler, &Handler::fire),
                                 CallFunc::create([&] { after = true; })));
    handler->removeFromParent();
    steps(1);  // destroyed at the end of that step
    // The call is due at step 30 and one step was taken above, so these 30 go just past it.
    steps(30);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(after);  // the rest of the sequence still runs
}

}  // namespace
