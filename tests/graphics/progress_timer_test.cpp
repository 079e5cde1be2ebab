// Progress bars: which part of the picture is drawn, with which texture coordinates, and the
// timed progress actions.
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "engine/graphics/ProgressActions.h"
#include "engine/graphics/ProgressTimer.h"

using namespace engine;
using namespace graphics_test;

namespace {

class ProgressTimerTest : public SceneFixture {
protected:
    // Borrowed: the scene takes the node in addChild and hands back this plain pointer, so it is
    // good for as long as the scene holds the timer.
    ProgressTimer* timer = nullptr;
    void SetUp() override {
        SceneFixture::SetUp();
        registerPicture("bar.png", 200, 40);
        timer = scene->addChild(ProgressTimer::create(Sprite::create("bar.png")));
        timer->setType(ProgressTimer::Type::Bar);
        timer->setPosition(342, 720);  // box from (242, 700) to (442, 740)
    }
    // Visits the whole scene into a fresh queue from the identity transform, so the quads come
    // back in window coordinates. The timer is the one thing here that draws, so the number of
    // quads is the timer's own.
    std::vector<Quad> drawn() {
        RenderQueue q;
        scene->visit(q, AffineTransform::identity());
        return allQuads(q);
    }
};

// y grows upwards and v grows downwards, so vTop belongs to y1 and vBottom to y0. A whole picture
// has vTop 0 and vBottom 1.
struct Expect {
    float x0, x1, y0, y1;  // window box
    float u0, u1, vTop, vBottom;
};

// Reads each edge from one corner: x from the two bottom corners, y from the two left ones, and
// the texture edges from the opposite corners 0 and 3.
void expectQuad(const Quad& q, const Expect& e) {
    // Corners: bottom-left, bottom-right, top-left, top-right.
    EXPECT_NEAR(q.v[0].pos.x, e.x0, 1e-3);
    EXPECT_NEAR(q.v[1].pos.x, e.x1, 1e-3);
    EXPECT_NEAR(q.v[0].pos.y, e.y0, 1e-3);
    EXPECT_NEAR(q.v[2].pos.y, e.y1, 1e-3);
    EXPECT_NEAR(q.v[0].u, e.u0, 1e-5);
    EXPECT_NEAR(q.v[3].u, e.u1, 1e-5);
    EXPECT_NEAR(q.v[3].v, e.vTop, 1e-5);
    EXPECT_NEAR(q.v[0].v, e.vBottom, 1e-5);
}

TEST_F(ProgressTimerTest, ThirtyPercentFromTheLeftDrawsTheLeftThirtyPercent) {
    // Midpoint x 0 pins the bar to its left edge, and the rate {1, 0} lets the width follow the
    // percentage while the height stays whole.
    timer->setMidpoint({0, 0.5f});
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(30);
    auto quads = drawn();
    ASSERT_EQ(quads.size(), 1u);
    // 30 % of the 200 wide box is 60, so the right edge is 242 + 60 = 302 and u stops at 0.3.
    expectQuad(quads[0], {242, 302, 700, 740, 0, 0.3f, 0, 1});
}

TEST_F(ProgressTimerTest, MidpointAndRateChooseWhereTheBarGrows) {
    struct Case {
        const char* what;
        Vec2 midpoint, rate;
        float percent;
        Expect e;
    };
    // The midpoint divides what is left out between the two sides. From the centre at 50 %, 100 of
    // 200 remain, 50 on either side of x 342, which gives 292 to 392 and u 0.25 to 0.75. Up from
    // the bottom at 25 %, 10 of 40 remain, so y ends at 710 and v starts at 0.75.
    const Case cases[] = {
        {"from the right", {1, 0.5f}, {1, 0}, 30, {382, 442, 700, 740, 0.7f, 1, 0, 1}},
        {"from the centre", {0.5f, 0.5f}, {1, 0}, 50, {292, 392, 700, 740, 0.25f, 0.75f, 0, 1}},
        {"up from the bottom", {0.5f, 0}, {0, 1}, 25, {242, 442, 700, 710, 0, 1, 0.75f, 1}},
        {"down from the top", {0.5f, 1}, {0, 1}, 25, {242, 442, 730, 740, 0, 1, 0, 0.25f}},
        {"no change rate: always whole", {0, 0}, {0, 0}, 10, {242, 442, 700, 740, 0, 1, 0, 1}},
    };
    // One timer serves all the rows, so each row sets midpoint, rate and percentage afresh and
    // nothing carries over from the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percent);
        auto quads = drawn();
        ASSERT_EQ(quads.size(), 1u);
        expectQuad(quads[0], c.e);
    }
}

TEST_F(ProgressTimerTest, PartOfAnAtlasPictureMapsInsideItsRectangle) {
    // The sprite shows x 50–150 of the 200-wide picture; the bar's 30 % is 30 of those 100.
    auto sprite = Sprite::create("bar.png");
    sprite->setTextureRect({50, 0, 100, 40});
    timer->setSprite(std::move(sprite));
    timer->setMidpoint({0, 0.5f});
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(30);
    EXPECT_EQ(timer->getContentSize(), Size(100, 40));
    auto quads = drawn();
    ASSERT_EQ(quads.size(), 1u);
    // The new sprite makes the box 100 wide about x 342, so it starts at 292 and 30 % ends at 322.
    // In the picture that is x 50 to 80 of 200, or u 0.25 to 0.4.
    expectQuad(quads[0], {292, 322, 700, 740, 0.25f, 0.4f, 0, 1});
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndEmptyDrawsNothing) {
    timer->setMidpoint({0, 0.5f});
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(150);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
    timer->setPercentage(-5);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0);
    // At 0 % no quad is queued at all, not even one without width.
    EXPECT_TRUE(drawn().empty());
}

TEST_F(ProgressTimerTest, RadialIsReportedOnce) {
    timer->setType(ProgressTimer::Type::Radial);
    timer->setType(ProgressTimer::Type::Radial);
    EXPECT_EQ(logLinesWith("radial"), 1);
    // The refused type leaves the Bar type from SetUp in place.
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::Bar);
}

TEST_F(ProgressTimerTest, ProgressToRunsFromTheCurrentValue) {
    timer->setPercentage(20);
    timer->runAction(ProgressTo::create(1.0f, 80));
    steps(31);  // the first step starts the action at 0 s
    // After the starting step, 30 steps make half of the one second: 20 + (80 − 20) × 0.5 = 50.
    EXPECT_NEAR(timer->getPercentage(), 50, 0.01);
    steps(30);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 80);
    EXPECT_EQ(timer->getNumberOfRunningActions(), 0u);
}

TEST_F(ProgressTimerTest, ProgressFromToAndItsReverse) {
    timer->setPercentage(90);
    auto fill = ProgressFromTo::create(0.5f, 0, 100);
    timer->runAction(*fill);
    // The run begins at its own 0, not at the 90 set before. Half a second is 30 steps, so 15
    // steps past the starting one stand at 50.
    steps(16);
    EXPECT_NEAR(timer->getPercentage(), 50, 0.01);
    steps(15);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
    timer->runAction(fill->reverse());
    // The starting step alone already puts the reverse at its own first value, 100.
    steps(1);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
    steps(30);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0);
}

TEST_F(ProgressTimerTest, ProgressActionOnAnotherNodeDoesNothing) {
    Node* plain = scene->addChild(Node::create());
    plain->runAction(ProgressTo::create(0.1f, 50));
    steps(10);
    // The action runs over several steps, yet the mistake is logged a single time.
    EXPECT_EQ(logLinesWith("not a progress timer"), 1);
}

}  // namespace
