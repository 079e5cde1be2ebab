// Follow: the layer moves so that the followed node stays at the window's centre, within an
// optional world rectangle, and the follow ends when the followed node is destroyed.
#include "engine/core/Layer.h"
#include "tests/core/actions_support.h"

using namespace engine;
using actions_test::ActionsTest;

namespace {

class FollowTest : public ActionsTest {
protected:
    Layer* layer = nullptr;
    Node* bus = nullptr;
    void SetUp() override {
        ActionsTest::SetUp();
        layer = scene->addChild(Layer::create());
        bus = layer->addChild(Node::create());
    }
    Vec2 busOnScreen() const { return layer->convertToWorldSpace(bus->getPosition()); }
};

TEST_F(FollowTest, KeepsTheFollowedNodeAtTheCentre) {
    bus->setPosition(700, 300);
    start(layer, Follow::create(bus));
    EXPECT_EQ(layer->getPosition(), Vec2(512 - 700, 384 - 300));
    EXPECT_EQ(busOnScreen(), Vec2(512, 384));
    bus->runAction(MoveBy::create(1, {900, -40}));
    for (int i = 0; i < 70; ++i) {
        steps(1);
        // The bus moves first in the step (its action was started later, so it runs after the
        // follow): at most one step behind, never drifting.
        ASSERT_NEAR(busOnScreen().x, 512, 900.0 / 60 + 1e-3) << i;
    }
    EXPECT_EQ(busOnScreen(), Vec2(512, 384));
    EXPECT_EQ(layer->getNumberOfRunningActions(), 1u);  // still following a bus that stands still
}

struct BoundCase {
    const char* name;
    Rect world;
    Vec2 bus;
    Vec2 layerAt;
};

class FollowBounds : public FollowTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(FollowBounds, StopsAtTheEdgesOfTheWorld) {
    const BoundCase& c = GetParam();
    bus->setPosition(c.bus);
    start(layer, Follow::create(bus, c.world));
    EXPECT_EQ(layer->getPosition(), c.layerAt) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Actions, FollowBounds,
    ::testing::Values(BoundCase{"inside", {0, 0, 3000, 2000}, {1500, 1000}, {512 - 1500, 384 - 1000}},
                      BoundCase{"near the left edge", {0, 0, 3000, 768}, {100, 384}, {0, 0}},
                      BoundCase{"near the right edge", {0, 0, 3000, 768}, {2900, 384}, {1024 - 3000, 0}},
                      BoundCase{"world with an offset", {-500, 100, 3000, 2000}, {-450, 150}, {500, -100}},
                      BoundCase{"world smaller than the window", {0, 0, 512, 384}, {400, 300}, {256, 192}}),
    actions_test::CaseName());

TEST_F(FollowTest, EndsWhenTheFollowedNodeIsDestroyed) {
    bus->setPosition(600, 400);
    start(layer, Follow::create(bus));
    const Vec2 held = layer->getPosition();
    bus->removeFromParent();
    steps(1);  // the bus is destroyed at the end of this step
    steps(1);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(layer->getPosition(), held);
}

TEST_F(FollowTest, FollowingNothingEndsAtOnce) {
    start(layer, Follow::create(nullptr));
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(layer->getPosition(), Vec2(0, 0));
}

TEST_F(FollowTest, CloneFollowsTheSameNode) {
    bus->setPosition(100, 100);
    auto prototype = Follow::create(bus);
    start(layer, *prototype);
    EXPECT_EQ(busOnScreen(), Vec2(512, 384));
    EXPECT_EQ(prototype->getTarget(), nullptr);
}

}  // namespace
