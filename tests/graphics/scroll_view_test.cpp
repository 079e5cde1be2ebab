// Scroll views: the offset range, dragging by a finger that starts inside the view, gliding
// after release, springing back past the ends, clipping, and menus inside a clipped view.
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "engine/graphics/Menu.h"
#include "engine/graphics/ScrollView.h"
#include "engine/graphics/Sprite.h"

using namespace engine;
using namespace graphics_test;

namespace {

class ScrollViewTest : public SceneFixture {
protected:
    // Borrowed from the scene, which holds the view.
    ScrollView* view = nullptr;
    // A 200 × 300 view at (100, 100) onto a 200 × 900 strip: offsets y from −600 to 0.
    void SetUp() override {
        SceneFixture::SetUp();
        view = scene->addChild(ScrollView::create({200, 300}));
        view->setPosition(100, 100);
        view->setDirection(ScrollDirection::Vertical);
        view->setContentSize({200, 900});
    }
    float offsetY() const { return view->getContentOffset().y; }
    // A drag inside the view: down at `from`, moves of `dy` each, one per step.
    void drag(Vec2 from, float dy, int moves, bool lift = true) {
        // Each move is followed by one step, so dy is also the speed per step when the finger
        // lifts. The release is at the last point and adds no travel of its own. With lift false
        // the finger stays down.
        press(from);
        Vec2 p = from;
        for (int i = 0; i < moves; ++i) {
            p.y += dy;
            move(p);
            steps(1);
        }
        if (lift) release(p);
    }
};

TEST_F(ScrollViewTest, SizesAndRange) {
    EXPECT_EQ(view->getViewSize(), Size(200, 300));
    // ScrollView answers with the size of what it scrolls. The qualified Node:: call below goes
    // past that to the size of the view's own box.
    EXPECT_EQ(view->getContentSize(), Size(200, 900)) << "the container's size";
    EXPECT_EQ(view->Node::getContentSize(), Size(200, 300)) << "the node's own box is the view";
    // The lowest offset is view less content: 300 − 900 = −600 in y, and 200 − 200 = 0 in x.
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -600));
    EXPECT_EQ(view->viewRectInWindow(), Rect(100, 100, 200, 300));
}

TEST_F(ScrollViewTest, OffsetsAreHeldInRangeWithoutBounce) {
    view->setBounceable(false);
    struct Case {
        Vec2 asked, got;
    };
    // Below the range, above it, and inside it, where the offset must be left as asked.
    for (const Case& c : {Case{{0, -1000}, {0, -600}}, Case{{0, 50}, {0, 0}}, Case{{0, -250}, {0, -250}}}) {
        view->setContentOffset(c.asked);
        EXPECT_EQ(view->getContentOffset(), c.got);
    }
    view->setBounceable(true);
    view->setContentOffset({0, 50});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 50)) << "a bounceable view may be set past the end";
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesAfterAShortGlide) {
    view->setContentOffset({0, -300}, true);
    // The call only starts the glide. The offset changes with the steps that follow.
    EXPECT_FLOAT_EQ(offsetY(), 0);
    steps(2);
    EXPECT_LT(offsetY(), 0);
    EXPECT_GT(offsetY(), -300);
    steps(20);
    EXPECT_FLOAT_EQ(offsetY(), -300);
    EXPECT_FALSE(view->isMoving());
}

TEST_F(ScrollViewTest, DraggingMovesTheContainerAlongTheScrollAxisOnly) {
    view->setContentOffset({0, -300});
    press({200, 250});
    move({230, 300});  // 30 across, 50 up
    EXPECT_TRUE(view->isDragging());
    // −300 + 50 = −250. The 30 across is dropped, since the view scrolls vertically.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -250));
    move({230, 280});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -270));
    // A cancelled touch must end the drag too, or the view would go on believing a finger is down.
    cancel({230, 280});
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, DragIsMeasuredInTheViewsOwnSpace) {
    // A panel at scale 2: a finger travel of 50 window units is 25 units of offset.
    Node* panel = scene->addChild(Node::create());
    panel->setScale(2);
    ScrollView* inner = panel->addChild(ScrollView::create({100, 100}));
    inner->setDirection(ScrollDirection::Vertical);
    inner->setContentSize({100, 400});
    inner->setContentOffset({0, -100});
    press({50, 50});
    move({50, 100});
    // −100 + 50 / 2 = −75.
    EXPECT_FLOAT_EQ(inner->getContentOffset().y, -75);
}

TEST_F(ScrollViewTest, OnlyTouchesThatBeginInsideTheVisibleViewScroll) {
    view->setContentOffset({0, -300});
    drag({50, 250}, 10, 5);  // starts left of the view, slides into it
    EXPECT_FLOAT_EQ(offsetY(), -300);
    // The same drag as before, but from a point inside the view, so only the hidden state can hold
    // it back.
    view->setVisible(false);
    drag({200, 250}, 10, 5);
    EXPECT_FLOAT_EQ(offsetY(), -300) << "a hidden strip does not scroll";
}

TEST_F(ScrollViewTest, AfterReleaseItGlidesAndSlowsDown) {
    view->setContentOffset({0, -500});
    drag({200, 150}, 20, 5);  // 100 up, last move 20 a step
    // −500 + 5 × 20 = −400, all of it from the drag itself, since the release takes no step.
    EXPECT_FLOAT_EQ(offsetY(), -400);
    std::vector<float> travel;
    float last = offsetY();
    for (int i = 0; i < 4; ++i) {
        steps(1);
        travel.push_back(offsetY() - last);
        last = offsetY();
    }
    // The first step after release repeats the last drag speed, and each later one keeps 95 % of
    // the step before: 20, 19, 18.05.
    EXPECT_FLOAT_EQ(travel[0], 20);
    EXPECT_NEAR(travel[1], 19, 1e-3);
    EXPECT_NEAR(travel[2], 18.05, 1e-3);
    steps(200);
    EXPECT_FALSE(view->isMoving());
    // The whole glide sums to 20 / 0.05 = 400, which would end just at 0. The tolerance covers the
    // small last steps that are lost when the glide is called finished.
    EXPECT_NEAR(offsetY(), -400 + 20 / (1 - 0.95), 12) << "the glide adds about v / (1 − 0.95)";
    EXPECT_LE(offsetY(), 0);
}

TEST_F(ScrollViewTest, DraggedPastTheEndItSpringsBack) {
    view->setContentOffset({0, -20});
    press({200, 150});
    move({200, 250});     // 100 up in one go: 80 past the end
    move({200, 250.2f});  // the finger rests: no speed left
    // −20 + 100.2 is about 80, beyond the upper end at 0, which a bounceable view allows while the
    // finger is down.
    EXPECT_GT(offsetY(), 70);
    release({200, 251.2f});
    steps(30);
    EXPECT_FLOAT_EQ(offsetY(), 0);
    EXPECT_FALSE(view->isMoving());
}

TEST_F(ScrollViewTest, AFlingPastTheEndStopsAndComesBack) {
    view->setContentOffset({0, -100});
    drag({200, 150}, 30, 3);  // −10 and still moving 30 a step
    // −100 + 3 × 30 = −10, so at 30 a step the glide crosses the end at once. 300 steps leave
    // ample time for running over, stopping and returning.
    steps(300);
    EXPECT_FLOAT_EQ(offsetY(), 0);
    EXPECT_FALSE(view->isMoving());
}

TEST_F(ScrollViewTest, WithoutBounceDraggingStopsAtTheEnds) {
    view->setBounceable(false);
    view->setContentOffset({0, -20});
    drag({200, 150}, 25, 4);
    // The drag of 100 would lead from −20 to 80, but the offset is held at 0.
    EXPECT_FLOAT_EQ(offsetY(), 0);
    // Lifting the finger must not start a glide past the end either.
    steps(60);
    EXPECT_FLOAT_EQ(offsetY(), 0);
}

TEST_F(ScrollViewTest, ClippingWrapsTheChildrenInTheViewRectangle) {
    registerPicture("strip.png", 200, 900);
    auto strip = Sprite::create("strip.png");
    // With its anchor in the corner, the strip fills the container from (0, 0) to (200, 900).
    strip->setAnchorPoint({0, 0});
    view->addChild(std::move(strip));
    ASSERT_EQ(view->getContainer()->getChildrenCount(), 1u) << "children go into the container";

    RenderQueue q;
    scene->visit(q, AffineTransform::identity());
    const auto& cmds = q.commands();
    // The order matters: the clip must be set before the strip's quads and taken off after them,
    // or it would also cut whatever is drawn after the view.
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, RenderCommand::Kind::PushClip);
    EXPECT_EQ(cmds[0].clip, Rect(100, 100, 200, 300));
    EXPECT_EQ(cmds[1].kind, RenderCommand::Kind::Quads);
    EXPECT_EQ(cmds[2].kind, RenderCommand::Kind::PopClip);

    view->setClippingToBounds(false);
    RenderQueue plain;
    scene->visit(plain, AffineTransform::identity());
    // Without clipping the two clip commands disappear and the quads stand alone.
    ASSERT_EQ(plain.commands().size(), 1u);
    EXPECT_EQ(plain.commands()[0].kind, RenderCommand::Kind::Quads);
}

class StripMenuTest : public ScrollViewTest {
protected:
    // Borrowed from the view, like the view from the scene.
    Menu* menu = nullptr;
    int fired = 0;
    void SetUp() override {
        // Runs first, since the menu is added to the view made there.
        ScrollViewTest::SetUp();
        registerPicture("item.png", 100, 100);
        auto item = MenuItemImage::create("item.png", "item.png", [this](MenuItem*) { ++fired; });
        auto m = Menu::create(std::move(item));
        m->setPosition(100, 320);  // the item spans y 270–370 in the view: its top 30 lie outside
        menu = view->addChild(std::move(m));
    }
};

// Window y 450 is on the item but above the view's top at 400, so it does not fire. At 380 the
// point is inside both and fires.
TEST_F(StripMenuTest, PressesOnTheClippedPartOfAnItemAreIgnored) {
    // View spans window y 100–400; the item spans window y 370–470.
    press({200, 450});
    release({200, 450});
    EXPECT_EQ(fired, 0);
    press({200, 380});
    release({200, 380});
    EXPECT_EQ(fired, 1);
    // The item has not moved. The same press at 450 now counts because the view no longer cuts the
    // item off.
    view->setClippingToBounds(false);
    press({200, 450});
    release({200, 450});
    EXPECT_EQ(fired, 2) << "without clipping the whole item is live";
}

TEST_F(StripMenuTest, ANonSwallowingMenuLetsTheSameFingerScrollTheStrip) {
    menu->setTouchPriority(0);
    menu->setSwallowsTouches(false);
    view->setContentOffset({0, -300});
    press({200, 380});
    move({200, 340});
    // The finger goes 40 down, so −300 becomes −340.
    EXPECT_FLOAT_EQ(offsetY(), -340);
}

}  // namespace
