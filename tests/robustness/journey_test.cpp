// The journey's clears: a second after a snack is served (one or three after a gift is given)
// the level clears its "held" flag again. By then the child may be dragging the next plate or
// gift, and that one must keep following the finger.
#include <gtest/gtest.h>

#include "Classes/levels/Phase_6.h"
#include "RobustnessSupport.h"
#include "engine/graphics/Sprite.h"

using namespace robustness;

namespace {

class JourneyClears : public ::testing::Test {
protected:
    ScratchFolder dir;
    Game game{dir / "data"};
    Phase_6* level = nullptr;
    engine::Driver& d() { return game.driver(); }

    void SetUp() override {
        level = game.open<Phase_6>();
        ASSERT_NE(level, nullptr);
    }
    // Holds `node` and drags it slowly towards the middle of the bus for `seconds`, never near
    // a passenger; true when it still rides 90 above the finger at the end.
    bool followsTheFingerFor(engine::Node& node, double seconds) {
        engine::Vec2 from = d().canvasCentreOf(node);
        d().down(from.x, from.y);
        const int steps = int(seconds * 60);
        engine::Vec2 to{512, 250};
        engine::Vec2 last = from;
        for (int i = 1; i <= steps; ++i) {
            last = {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
            d().move(last.x, last.y);
        }
        engine::Vec2 at = d().windowToCanvas(node.getParent()->convertToWorldSpace(node.getPosition()));
        d().up(last.x, last.y);
        return std::abs(at.x - last.x) < 2 && std::abs(at.y - (last.y + 90)) < 2;
    }
    void serve(int k, engine::Vec2 target) {
        engine::Vec2 from = d().canvasCentreOf(*level->plate(k));
        d().drag(from.x, from.y, target.x, target.y - 90, 0.3);
    }
};

TEST_F(JourneyClears, AServedPlatesClearDoesNotDropTheNextPlate) {
    level->Eating_layer_method();
    d().wait(9.3);  // the plates are on the table
    ASSERT_TRUE(level->snackPhase());
    serve(0, Phase_6::passengerData(0).snackTarget);
    ASSERT_EQ(level->platesEaten(), 1);
    // Straight on to the next plate, held past the first one's clear at 1 s.
    EXPECT_TRUE(followsTheFingerFor(*level->plate(1), 1.5));
}

TEST_F(JourneyClears, AGivenGiftsClearDoesNotDropTheNextGift) {
    level->gift_view_method();
    d().wait(9.2);  // the girl has put the box down
    engine::Vec2 box = d().canvasCentreOf(*level->boxFront());
    d().tap(box.x, box.y);
    d().wait(0.3);
    ASSERT_EQ(level->giftTurn(), 0);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        engine::Vec2 from = d().canvasCentreOf(*level->gift(k));
        engine::Vec2 to = Phase_6::passengerData(k).giftTarget;
        d().drag(from.x, from.y, to.x, to.y - 90, 0.3);
        ASSERT_EQ(level->giftTurn(), k + 1);
        // The teddy's clear comes 1 s after it is given, the giraffe's 3 s after.
        EXPECT_TRUE(followsTheFingerFor(*level->gift(k + 1), k == 0 ? 1.5 : 3.5));
        d().wait(0.2);
        // Sent home, it can be picked again.
        d().wait(2.0);
    }
}

}  // namespace
