// Menus: which presses they claim, what they swallow, highlighting while the finger moves,
// activation on release, and item layout.
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "engine/graphics/Menu.h"
#include "engine/graphics/MenuItem.h"

using namespace engine;
using namespace graphics_test;

namespace {

// Sends presses, moves, releases and cancels at window points and checks whether the menu or the
// layer beneath it takes them. The fixture builds a touch-enabled layer holding a menu with two
// picture buttons, and both buttons append themselves to one activated list. The layer counts the
// touches that reach it, so the two records together show who claimed a touch and what came of it.
// Later tests cover item layout, callbacks bound to member functions and a subclass with its own
// touch rules.
class MenuTest : public SceneFixture {
public:
    // Plain pointers into the scene tree, which owns the nodes. They stay good only while those
    // nodes remain in it.
    CountingLayer* layer = nullptr;
    Menu* menu = nullptr;
    MenuItemImage* left = nullptr;
    MenuItemImage* right = nullptr;
    std::vector<MenuItem*> activated;

    void SetUp() override {
        SceneFixture::SetUp();
        registerPicture("btn.png", 100, 50);
        registerPicture("btn_on.png", 100, 50);
        registerPicture("btn_off.png", 100, 50);
        auto l = std::make_unique<CountingLayer>();
        l->setTouchEnabled(true);
        layer = scene->addChild(std::move(l));
        // One callback serves both buttons; the item passed in tells them apart, and the list
        // keeps the order of activation.
        auto record = [this](MenuItem* item) { activated.push_back(item); };
        auto a = MenuItemImage::create("btn.png", "btn_on.png", record);
        auto b = MenuItemImage::create("btn.png", "btn_on.png", record);
        a->setPosition(-100, 0);
        b->setPosition(100, 0);
        // The pointers are taken before the items are moved into the menu, since a and b are empty
        // after that.
        left = a.get();
        right = b.get();
        menu = layer->addChild(Menu::create(std::move(a), std::move(b)));
    }
    // Window points: the menu sits at the window centre (512, 384).
    static constexpr Vec2 kOnLeft{412, 384};
    // Items are 100 × 50 and placed 100 to each side of the centre, so the left one covers x 362
    // to 462 and y 359 to 409, and this one x 562 to 662.
    static constexpr Vec2 kOnRight{612, 384};
    // Well above both items, whose top edge is at y 409.
    static constexpr Vec2 kBeside{512, 600};
};

TEST_F(MenuTest, SitsAtTheWindowCentreWithItemsAroundItsOrigin) {
    EXPECT_EQ(menu->getPosition(), Vec2(512, 384));
    const Rect box = left->getWorldBoundingBox();
    EXPECT_FLOAT_EQ(box.midX(), 412);
    EXPECT_FLOAT_EQ(box.midY(), 384);
    EXPECT_EQ(left->getContentSize(), Size(100, 50));
}

TEST_F(MenuTest, PressOnAnEnabledItemIsSwallowedAndReleaseActivatesIt) {
    press(kOnLeft);
    EXPECT_EQ(layer->began, 0) << "a claimed, swallowed touch must not reach the layer";
    EXPECT_TRUE(left->isSelected());
    // Highlighting swaps the two pictures' visibility, so exactly one of them shows at a time.
    EXPECT_TRUE(left->getSelectedImage()->isVisible());
    EXPECT_FALSE(left->getNormalImage()->isVisible());
    EXPECT_TRUE(activated.empty()) << "nothing fires before the release";
    release(kOnLeft);
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], left);
    EXPECT_FALSE(left->isSelected());
    EXPECT_TRUE(left->getNormalImage()->isVisible());
    // The layer never saw the press, so it must not get the release either.
    EXPECT_EQ(layer->ended, 0);
}

TEST_F(MenuTest, PressBesideTheItemsReachesTheLayer) {
    press(kBeside);
    release(kBeside);
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);
    EXPECT_TRUE(activated.empty());
}

TEST_F(MenuTest, PressesThatAreNotClaimed) {
    struct Case {
        const char* what;
        std::function<void(MenuTest&)> arrange;
    };
    const Case cases[] = {
        {"disabled item", [](MenuTest& t) { t.left->setEnabled(false); }},
        {"hidden item", [](MenuTest& t) { t.left->setVisible(false); }},
        {"hidden menu", [](MenuTest& t) { t.menu->setVisible(false); }},
        {"hidden ancestor", [](MenuTest& t) { t.layer->setVisible(false); }},
        {"disabled menu", [](MenuTest& t) { t.menu->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes the shared menu and nothing undoes it, so every switch is turned back
        // on before the next arrangement.
        left->setEnabled(true);
        left->setVisible(true);
        menu->setVisible(true);
        menu->setEnabled(true);
        layer->setVisible(true);
        layer->began = 0;
        activated.clear();
        c.arrange(*this);
        press(kOnLeft);
        release(kOnLeft);
        // This holds for the hidden ancestor as well: hiding the layer silences the menu inside
        // it, but the layer itself still receives the touch.
        EXPECT_EQ(layer->began, 1) << "the touch goes on to the layers";
        EXPECT_TRUE(activated.empty());
        EXPECT_FALSE(left->isSelected());
    }
}

TEST_F(MenuTest, ReleaseOffTheItemActivatesNothing) {
    press(kOnLeft);
    move(kBeside);
    EXPECT_FALSE(left->isSelected()) << "moving off unhighlights";
    release(kBeside);
    EXPECT_TRUE(activated.empty());
}

TEST_F(MenuTest, MovingHighlightsTheItemUnderTheFingerAndReleaseActivatesIt) {
    press(kOnLeft);
    // The touch stays with the menu that claimed it, and the highlight goes to whichever item is
    // now under the finger, not just the one pressed first.
    move(kOnRight);
    EXPECT_FALSE(left->isSelected());
    EXPECT_TRUE(right->isSelected());
    release(kOnRight);
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], right);
}

TEST_F(MenuTest, CancelUnhighlightsWithoutActivating) {
    press(kOnLeft);
    cancel(kOnLeft);
    EXPECT_FALSE(left->isSelected());
    EXPECT_TRUE(activated.empty());
    press(kOnLeft);  // the menu waits for a new press again
    release(kOnLeft);
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(MenuTest, ItemDisabledWhileHeldDoesNotFire) {
    press(kOnLeft);
    // The item was enabled when the press was claimed, so being enabled has to count at the
    // release too.
    left->setEnabled(false);
    release(kOnLeft);
    EXPECT_TRUE(activated.empty());
}

TEST_F(MenuTest, NonSwallowingMenuSharesTheTouchWithTheLayer) {
    menu->setTouchPriority(0);
    // Claiming and swallowing are separate: the menu still follows the touch and fires, while the
    // layer sees its beginning and end.
    menu->setSwallowsTouches(false);
    press(kOnLeft);
    release(kOnLeft);
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(MenuTest, TheLowerPriorityClaimsOverlappingItemsFirst) {
    std::vector<int> order;
    auto top = MenuItemImage::create("btn.png", "btn.png", [&](MenuItem*) { order.push_back(0); });
    auto second = Menu::create(std::move(top));
    second->setTouchPriority(-200);  // later in the tree, but asked first
    // This menu also sits at the window centre, so -100 puts its item at x 412, where the
    // fixture's left item is.
    second->getChildren()[0]->setPosition(-100, 0);  // right over the left item
    layer->addChild(std::move(second));
    press(kOnLeft);
    release(kOnLeft);
    EXPECT_EQ(order.size(), 1u);
    EXPECT_TRUE(activated.empty()) << "the swallowed touch never reaches the -128 menu";
}

TEST_F(MenuTest, HitTestFollowsTheItemsScale) {
    // The scaled item covers x 312 to 512, against 362 to 462 unscaled. So 330 hits only because
    // of the scale, and 305 misses both.
    left->setScale(2);  // 200 × 100 on screen, centred at (412, 384)
    press({330, 384});  // outside the unscaled box, inside the scaled one
    release({330, 384});
    EXPECT_EQ(activated.size(), 1u);
    press({305, 384});  // outside both
    release({305, 384});
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(MenuTest, DisabledLook) {
    left->setEnabled(false);
    EXPECT_TRUE(left->getNormalImage()->isVisible()) << "no disabled picture: the normal one shows";
    EXPECT_NE(left->getNormalImage()->getColor(), Color3B::white()) << "and it is dimmed";
    // The item is already disabled here, so the new picture has to show at once, without another
    // change of state.
    left->setDisabledImage("btn_off.png");
    EXPECT_TRUE(left->getDisabledImage()->isVisible());
    EXPECT_FALSE(left->getNormalImage()->isVisible());
    left->setEnabled(true);
    EXPECT_TRUE(left->getNormalImage()->isVisible());
    EXPECT_FALSE(left->getDisabledImage()->isVisible());
    // The dimming must go when the item is enabled, or the button would keep looking disabled.
    EXPECT_EQ(left->getNormalImage()->getColor(), Color3B::white());
}

TEST_F(MenuTest, SwappingBothPicturesKeepsTheButtonWorking) {
    registerPicture("sound_off.png", 80, 40);
    left->setNormalImage("sound_off.png");
    left->setSelectedImage("sound_off.png");
    // The item takes its size from the new picture, so its touch area shrinks from 100 × 50 to 80
    // × 40.
    EXPECT_EQ(left->getContentSize(), Size(80, 40));
    EXPECT_EQ(left->getNormalImage()->getFileName(), "sound_off.png");
    steps(1);  // the replaced pictures are destroyed at the end of the step
    press(kOnLeft);
    // The press comes after the old pictures are gone, which shows that highlighting uses the new
    // ones.
    EXPECT_TRUE(left->getSelectedImage()->isVisible());
    release(kOnLeft);
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(MenuTest, AlignHorizontallyWithPaddingIsSymmetric) {
    // 100 wide, and 100 wide at scale 0.6 (60 on screen), 10 apart: 170 in all.
    right->setScale(0.6f);
    menu->alignItemsHorizontallyWithPadding(10);
    const Rect a = left->getBoundingBox(), b = right->getBoundingBox();
    // The row is centred on the menu's origin: 170 / 2 = 85. The left item covers -85 to 15, and
    // after the gap of 10 the right one covers 25 to 85.
    EXPECT_FLOAT_EQ(a.minX(), -85);
    EXPECT_FLOAT_EQ(b.maxX(), 85);
    EXPECT_FLOAT_EQ(b.minX() - a.maxX(), 10);
    EXPECT_FLOAT_EQ(left->getPositionY(), 0);
    EXPECT_FLOAT_EQ(right->getPositionY(), 0);
}

TEST_F(MenuTest, AlignVerticallyPutsTheFirstItemOnTop) {
    menu->alignItemsVerticallyWithPadding(20);  // 50 + 20 + 50 = 120
    // y grows upwards and the column is centred on 0, so the first item covers 60 down to 10 and
    // the second -10 down to -60.
    EXPECT_FLOAT_EQ(left->getBoundingBox().maxY(), 60);
    EXPECT_FLOAT_EQ(right->getBoundingBox().minY(), -60);
    // The column also resets x, which the fixture had set to -100.
    EXPECT_FLOAT_EQ(left->getPositionX(), 0);
}

// Its two handlers differ in parameter type, MenuItem* and Node*, so that menuCallback is tried
// with both.
struct Screen : Layer {
    int taps = 0;
    MenuItem* last = nullptr;
    void menu_action(MenuItem* item) {
        ++taps;
        last = item;
    }
    void on_node(Node*) { ++taps; }
};

TEST_F(MenuTest, MemberHandlersBindAsCallbacks) {
    // Declared before the item, so it is destroyed after it; the callbacks hold a pointer to this
    // object.
    Screen screen;
    auto item = MenuItem::create(menuCallback(&screen, &Screen::menu_action));
    item->activate();
    EXPECT_EQ(screen.taps, 1);
    EXPECT_EQ(screen.last, item.get());
    item->setCallback(menuCallback(&screen, &Screen::on_node));
    item->activate();
    EXPECT_EQ(screen.taps, 2);
    item->setEnabled(false);
    // activate() is called directly, without a touch, so the check for a disabled item has to be
    // in activate() itself.
    item->activate();
    EXPECT_EQ(screen.taps, 2) << "a disabled item never fires";
}

// A subclass that replaces the rules: claims everywhere, fires on press.
struct PressMenu : Menu {
    int pressed = 0;
    // Replacing this method means doing its bookkeeping as well: the item under the finger and the
    // tracking state are set here. Returning true claims the touch even where there is no item,
    // but pressed only counts presses that hit one.
    bool touchBegan(Touch& touch) override {
        selectedItem_ = itemForTouch(touch);
        state_ = State::TrackingTouch;
        if (selectedItem_) ++pressed;
        return true;
    }
};

TEST_F(MenuTest, SubclassesCanReplaceTheTouchRules) {
    auto custom = std::make_unique<PressMenu>();
    auto item = MenuItemImage::create("btn.png", "btn.png");
    // 200 below the window centre (512, 384) is (512, 184), the point pressed below.
    item->setPosition(0, -200);
    custom->addChild(std::move(item));
    PressMenu* raw = layer->addChild(std::move(custom));
    press({512, 184});
    EXPECT_EQ(raw->pressed, 1);
    // The subclass changes only how a press is claimed, and the claimed touch is still swallowed
    // before it reaches the layer.
    EXPECT_EQ(layer->began, 0);
}

}  // namespace
