// Easing curves and ease actions: endpoints, known values, overshoots, reverses, and eases over
// whole sequences.
#include <cmath>
#include <functional>
#include <typeinfo>

#include "tests/core/actions_support.h"

using namespace engine;
using actions_test::ActionsTest;

namespace {

// Gives curves of different signatures one shape. Some easing functions take a rate or a period
// besides the time; a pointer to such a function loses its default arguments, so those are wrapped
// in lambdas that supply them, while plain one-argument curves are stored directly.
struct Curve {
    const char* name;
    std::function<float(float)> f;
};

const Curve kCurves[] = {
    {"in", [](float t) { return easing::in(t, 2.5f); }},
    {"out", [](float t) { return easing::out(t, 2.5f); }},
    {"inOut", [](float t) { return easing::inOut(t, 2.5f); }},
    {"sineIn", easing::sineIn},
    {"sineOut", easing::sineOut},
    {"sineInOut", easing::sineInOut},
    {"elasticIn", [](float t) { return easing::elasticIn(t); }},
    {"elasticOut", [](float t) { return easing::elasticOut(t); }},
    {"elasticInOut", [](float t) { return easing::elasticInOut(t); }},
    {"bounceIn", easing::bounceIn},
    {"bounceOut", easing::bounceOut},
    {"bounceInOut", easing::bounceInOut},
    {"backIn", [](float t) { return easing::backIn(t); }},
    {"backOut", [](float t) { return easing::backOut(t); }},
    {"backInOut", [](float t) { return easing::backInOut(t); }},
};

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (const Curve& c : kCurves) {
        // The ends are compared exactly, without tolerance, because an eased action takes its
        // final value from the curve's value at 1; a curve ending at 0.9999 would leave a node
        // just short of its target.
        EXPECT_EQ(c.f(0), 0.0f) << c.name;
        EXPECT_EQ(c.f(1), 1.0f) << c.name;
        // Continuous at the ends: nothing jumps in the first or last thousandth.
        EXPECT_NEAR(c.f(0.001f), 0, 0.1) << c.name;
        // The tolerance is wide because elastic and bounce curves are steep near one end; it is
        // there to catch a jump, not to measure the slope.
        EXPECT_NEAR(c.f(0.999f), 1, 0.1) << c.name;
    }
}

TEST(Easing, InOutCurvesPassThroughTheMiddle) {
    for (const Curve& c : kCurves) {
        const std::string n = c.name;
        // The search is case-sensitive: it finds "InOut" in names such as "sineInOut" but not in
        // the plain "inOut", which is why that one is compared separately.
        if (n.find("InOut") == std::string::npos && n != "inOut") continue;
        EXPECT_NEAR(c.f(0.5f), 0.5, 1e-5) << c.name;
    }
}

TEST(Easing, BounceOutKnownPoints) {
    // The curve is a chain of parabolas of the form 7.5625·x². At 0.2 the first gives 7.5625 ×
    // 0.04 = 0.3025; at 0.5 the second, centred on 1.5/2.75, gives 0.015625 + 0.75 = 0.765625.
    const std::pair<float, float> points[] = {
        {0.2f, 0.3025f},      {0.5f, 0.765625f},    {0.8f, 0.94f},        {0.95f, 0.98453125f},
        {1 / 2.75f, 1.0f},    {2 / 2.75f, 1.0f},    {2.5f / 2.75f, 1.0f},  // it touches the ground
    };
    for (auto [t, v] : points) EXPECT_NEAR(easing::bounceOut(t), v, 1e-5) << t;
    // The other two are built from bounceOut. The in curve is its mirror, so 0.8 uses the value at
    // 1 - 0.8 = 0.2. The in-out curve runs the in curve at double speed and half height, so 0.25
    // uses bounceIn(0.5).
    EXPECT_NEAR(easing::bounceIn(0.8f), 1 - 0.3025f, 1e-5);
    EXPECT_NEAR(easing::bounceInOut(0.25f), (1 - 0.765625f) / 2, 1e-5);
}

TEST(Easing, BackCurvesOvershoot) {
    float maxOut = 0, minIn = 0;
    // The extremes lie inside the range, so they are searched for in steps of a thousandth. The in
    // curve mirrors the out curve, hence it dips below 0 by as much as the other rises above 1.
    for (int i = 1; i < 1000; ++i) {
        const float t = float(i) / 1000;
        maxOut = std::max(maxOut, easing::backOut(t));
        minIn = std::min(minIn, easing::backIn(t));
    }
    // 1.70158 is the overshoot that makes the swing 10 %.
    EXPECT_NEAR(maxOut, 1.0998, 1e-3);
    EXPECT_NEAR(minIn, -0.0998, 1e-3);
}

TEST(Easing, ElasticOutWithPeriodPointThree) {
    // The times are a quarter, a half, a whole and one and a half periods of 0.3. At a quarter the
    // wave crosses 1; at the others it is at a crest or trough, so the distance from 1 is the bare
    // decay 2^(-10t): at 0.3 that is 2^-3 = 0.125, below 1.
    const std::pair<float, float> points[] = {
        {0.075f, 1.0f}, {0.15f, 1 + 0.353553f}, {0.3f, 1 - 0.125f}, {0.45f, 1 + 0.0441942f}};
    for (auto [t, v] : points) EXPECT_NEAR(easing::elasticOut(t), v, 1e-4) << t;
    // A longer period swings more slowly: at 0.15 it has not reached its first crest yet.
    EXPECT_LT(easing::elasticOut(0.15f, 0.6f), easing::elasticOut(0.15f));
}

// ---- ease actions ----

TEST_F(ActionsTest, ElasticInOutDefaultsToItsLongerPeriod) {
    // The delay is there only because an ease must wrap some action. Nothing is run: ease() is
    // called directly to read the curve.
    auto inOut = EaseElasticInOut::create(DelayTime::create(1));
    EXPECT_FLOAT_EQ(inOut->getPeriod(), 0.45f);
    EXPECT_NEAR(inOut->ease(0.6f), 1.11746, 1e-4);
    // A period of 0 counts as not given and falls back to the default; used as it stands it would
    // be a divisor of zero in the wave.
    EXPECT_FLOAT_EQ(EaseElasticInOut::create(DelayTime::create(1), 0)->getPeriod(), 0.45f);
    EXPECT_FLOAT_EQ(EaseElasticOut::create(DelayTime::create(1))->getPeriod(), 0.3f);
}

TEST_F(ActionsTest, PlainElasticWrapperBehavesAsElasticOut) {
    auto plain = EaseElastic::create(DelayTime::create(1));
    auto out = EaseElasticOut::create(DelayTime::create(1));
    for (float t : {0.05f, 0.1f, 0.2f, 0.5f, 0.9f}) EXPECT_FLOAT_EQ(plain->ease(t), out->ease(t));
}

// A case holds a factory instead of a finished ease because running an action hands over its
// ownership, and the test needs a second one after reversing the first. Keeping a reference to the
// type_info is sound, since such objects live until the program ends.
struct ReverseCase {
    const char* name;
    std::function<std::unique_ptr<ActionEase>()> make;
    const std::type_info& reversed;
};

// WithParamInterface adds the parameter without a second test base class; TestWithParam would
// bring in ::testing::Test again beside the one ActionsTest already has.
class EaseReverse : public ActionsTest, public ::testing::WithParamInterface<ReverseCase> {};

TEST_P(EaseReverse, IsTheOppositeEaseOfTheReversedAction) {
    const ReverseCase& c = GetParam();
    auto ease = c.make();
    auto reversed = ease->reverse();
    ASSERT_NE(reversed, nullptr);
    // Applied to a reference to a polymorphic object, typeid gives the class of the object itself,
    // so the check sees the concrete ease and not the type of the pointer.
    const Action& r = *reversed;
    EXPECT_EQ(typeid(r), c.reversed) << c.name;
    // Forward then reversed comes back to the start; the reversed inner move went the other way.
    Node* node = addNode();
    // A second ease is made for the forward run, since the first served only to produce the
    // reversed one. 30 steps are the half second move40 lasts; the reversed action then starts
    // from x = 40 and has to end at 0, which a reversed curve around an unreversed move would miss
    // by going on to 80.
    start(node, c.make());
    steps(30);
    EXPECT_NEAR(node->getPositionX(), 40, 1e-3) << c.name;
    start(node, std::move(reversed));
    steps(30);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3) << c.name;
}

std::unique_ptr<MoveBy> move40() { return MoveBy::create(0.5, {40, 0}); }

// In and out forms swap, while in-out forms reverse to their own class. Plain EaseElastic reverses
// to EaseElasticIn because it behaves as the out form.
const ReverseCase kReverseCases[] = {
    {"in", [] { return std::unique_ptr<ActionEase>(EaseIn::create(move40(), 2)); }, typeid(EaseOut)},
    {"out", [] { return std::unique_ptr<ActionEase>(EaseOut::create(move40(), 2)); }, typeid(EaseIn)},
    {"inOut", [] { return std::unique_ptr<ActionEase>(EaseInOut::create(move40(), 2)); }, typeid(EaseInOut)},
    {"sineIn", [] { return std::unique_ptr<ActionEase>(EaseSineIn::create(move40())); }, typeid(EaseSineOut)},
    {"sineOut", [] { return std::unique_ptr<ActionEase>(EaseSineOut::create(move40())); }, typeid(EaseSineIn)},
    {"elastic", [] { return std::unique_ptr<ActionEase>(EaseElastic::create(move40())); }, typeid(EaseElasticIn)},
    {"elasticIn", [] { return std::unique_ptr<ActionEase>(EaseElasticIn::create(move40())); }, typeid(EaseElasticOut)},
    {"elasticOut", [] { return std::unique_ptr<ActionEase>(EaseElasticOut::create(move40())); }, typeid(EaseElasticIn)},
    {"elasticInOut", [] { return std::unique_ptr<ActionEase>(EaseElasticInOut::create(move40())); },
     typeid(EaseElasticInOut)},
    {"bounceIn", [] { return std::unique_ptr<ActionEase>(EaseBounceIn::create(move40())); }, typeid(EaseBounceOut)},
    {"bounceOut", [] { return std::unique_ptr<ActionEase>(EaseBounceOut::create(move40())); }, typeid(EaseBounceIn)},
    {"backIn", [] { return std::unique_ptr<ActionEase>(EaseBackIn::create(move40())); }, typeid(EaseBackOut)},
    {"backOut", [] { return std::unique_ptr<ActionEase>(EaseBackOut::create(move40())); }, typeid(EaseBackIn)},
    {"backInOut", [] { return std::unique_ptr<ActionEase>(EaseBackInOut::create(move40())); }, typeid(EaseBackInOut)},
};

INSTANTIATE_TEST_SUITE_P(Actions, EaseReverse, ::testing::ValuesIn(kReverseCases), actions_test::CaseName());

TEST_F(ActionsTest, EasedMovesEndExactlyOnTheirTarget) {
    Node* bounce = addNode({3.3f, 4.4f});
    Node* back = addNode({3.3f, 4.4f});
    const Vec2 target{8, 12};
    back->runAction(EaseBackOut::create(MoveTo::create(2, target)));
    start(bounce, EaseBounceOut::create(MoveTo::create(2, target)));
    float furthest = 0;
    // 120 steps cover the two seconds of both moves. The y distance is 12 - 4.4 = 7.6 and the back
    // curve overshoots by about a tenth of it, so the peak is near 12.76, over the 12.5 asked for
    // below.
    for (int i = 0; i < 120; ++i) {
        steps(1);
        furthest = std::max(furthest, back->getPositionY());
    }
    EXPECT_EQ(bounce->getPosition(), target);
    EXPECT_EQ(back->getPosition(), target);
    EXPECT_GT(furthest, target.y + 0.5f);  // it went past and came back
}

TEST_F(ActionsTest, ElasticOverASequenceOfScalesSettlesOnTheLastScale) {
    Node* button = addNode();
    start(button, EaseElastic::create(Sequence::create(ScaleTo::create(0.2, 1), ScaleTo::create(0.1, 1.1f),
                                                       ScaleTo::create(0.1, 1))));
    // The swing past the end carries the last scale on past its end value (a squash), then back.
    float lowest = 1;
    // 24 steps are the 0.4 s of the whole sequence. The curve peaks near 1.35, while the last
    // scale fills the stretch from 0.75 to 1; carried on to 1.35 it has gone 2.4 times its length,
    // so the scale reaches about 1.1 - 0.1 × 2.4 = 0.86.
    for (int i = 0; i < 24; ++i) {
        steps(1);
        lowest = std::min(lowest, button->getScale());
    }
    EXPECT_EQ(button->getScale(), 1.0f);
    EXPECT_LT(lowest, 0.95f);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, StoppingAnEaseStopsItsInnerAction) {
    Node* node = addNode();
    start(node, EaseSineInOut::create(Blink::create(1, 4)));
    steps(3);  // hidden, mid-blink
    // The node must really be hidden at this point, or the check after stopping would hold even if
    // the stop never reached the blink. It is the inner blink that puts visibility back, so the
    // ease has to pass the stop on.
    ASSERT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

}  // namespace
