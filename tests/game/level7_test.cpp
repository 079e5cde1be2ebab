// Level 7, the dress-up: the layout the game builds, the category icons and their strips, the
// items the driver wears, the prompt gate and the compliments, the eyes that follow the finger,
// the done button that needs all five categories, the completion timeline and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Classes/widgets/BeganMenu.h"
#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/levels/Phase_7.h"
#include "Classes/widgets/SettingPanel.h"
#include "LevelTest.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/core/Layer.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/ScrollView.h"
#include "engine/graphics/Sprite.h"

using namespace engine;
using Level = Phase_7;

namespace {

// One simulated frame. Trace times are compared with a tolerance of 2 * kStep, about 0.033 s,
// because an action can only take effect on a frame and so lands slightly off its nominal time.
constexpr double kStep = 1.0 / 60;
const char* const kTap = "tap button.mp3";
const char* const kWelcome = "it's dress up time.mp3";
// Sound names are compared character by character, so the space before the dot is part of the
// name.
const char* const kThanks = "thank you for the dress up .mp3";
const char* const kDoneSound = "particle 3.mp3";

// Tells whether a sound is one of the twelve random compliments. The loop must stay within 1 to
// 12: outside that range compliment() returns nullptr, which must not be compared with a
// std::string.
bool isCompliment(const std::string& file) {
    for (int i = 1; i <= 12; ++i)
        if (file == Level::compliment(i)) return true;
    return false;
}

class Level7Test : public LevelTest<Level> {
protected:
    // The level's own trace events of one kind (a scene change to the level is not its own).
    std::vector<nlohmann::json> levelEvents(const std::string& ev) {
        std::vector<nlohmann::json> out;
        for (auto& e : levelTrace().events(ev))
            if (!(ev == "scene" && e.value("class", std::string()) == "Phase_7")) out.push_back(e);
        return out;
    }
    int compliments() {
        auto all = effectsPlayed();
        return int(std::count_if(all.begin(), all.end(), isCompliment));
    }
    void waitUntil(double t, double seconds) { d().wait(t + seconds - d().now()); }
    // A node's anchor in canvas points, through every parent's transform.
    Vec2 canvasAt(const Node* n) {
        return d().windowToCanvas(n->getParent()->convertToWorldSpace(n->getPosition()));
    }

    // Lets the panel slide down (0.8 s) and the back key come on (1 s).
    void settle() { d().wait(1.1); }
    // The icon's place is read at the moment of the tap. The icons move with the left panel, so
    // call settle() first.
    void tapIcon(int c) {
        Vec2 p = d().canvasCentreOf(*level->icon(c));
        d().tap(p.x, p.y);
    }
    // Opens category c by its icon, then waits out the slide and the prompt gate.
    void openCategory(int c) {
        // Waiting 3.1 s covers both the 0.5 s slide and the 3 s gate, so what follows depends on
        // neither.
        tapIcon(c);
        d().wait(3.1);
    }
    // An item of the open strip whose centre lies well inside the strip's view and the band the
    // strip menu answers in (design y 158 to 715).
    int reachableItem(int c) {
        Rect view = level->scrollView(c)->viewRectInWindow();
        // Searches from item 10 upwards. Items run down the strip, so the result is the lowest one
        // in reach, and callers use n - 1 or n - 2 for the items above it. A result of 0 means
        // that no item qualifies.
        for (int n = Level::kItems; n >= 1; --n) {
            Vec2 p = d().canvasCentreOf(*level->panelItem(c, n));
            // Two units are in play: the view's rectangle and w are window points, p is canvas
            // points. The view test keeps 20 window points from the upper and lower edge, and the
            // limits 170 and 700 stay 12 and 15 points inside the menu's band.
            Vec2 w = d().canvasToWindow(p);
            if (view.containsPoint(w) && w.y > view.minY() + 20 && w.y < view.maxY() - 20 && p.y > 170 &&
                p.y < 700)
                return n;
        }
        return 0;
    }
    void tapItem(int c, int n) {
        Vec2 p = d().canvasCentreOf(*level->panelItem(c, n));
        d().tap(p.x, p.y);
    }
    // Chooses one item in each listed category through touches; returns the items chosen.
    std::vector<int> chooseIn(const std::vector<int>& categories) {
        std::vector<int> chosen;
        for (int c : categories) {
            // The shirt strip is open when the level starts, so it is opened by its icon only
            // after another category has taken its place. Opening it regardless would add a prompt
            // and a tap sound to the trace.
            if (c != Level::kShirt) openCategory(c);
            else if (!level->scrollView(c)->isVisible()) openCategory(c);
            int n = reachableItem(c);
            EXPECT_NE(n, 0) << "category " << c;
            tapItem(c, n);
            // After 1 s the compliment, due 0.5 s after the tap, has played and the item's wobble
            // is over, so the next choice starts from rest.
            d().wait(1.0);
            chosen.push_back(n);
        }
        return chosen;
    }
    // Finds the sparkles by their particle file, since nothing else identifies them. Older ones
    // may still be in the scene, so callers compare the count before and after a tap, and take the
    // last entry as the newest.
    std::vector<Node*> starSystems() {
        return d().findAll([](const Node& x) {
            auto p = dynamic_cast<const ParticleSystemNode*>(&x);
            return p && p->getFileName() == "Stars3_Particles.plist";
        });
    }
    // Taps the place of the done button whether or not it shows, which lets tests check that a
    // hidden or finished button does not answer.
    void tapDone() {
        Vec2 p = d().canvasCentreOf(*level->doneButton());
        d().tap(p.x, p.y);
    }
};

// ---- layout ----

TEST_F(Level7Test, TheSceneIsBuiltInItsLayersAndPlaces) {
    // One expected node: its picture, its design point, its z order and its scaling. A stretched
    // part is scaled by POSX() across and POSY() down; the others take POSMEAN() on both axes and
    // keep their proportions.
    struct Expect {
        const char* file;
        Vec2 at;
        int z;
        bool stretched;
    };
    const Expect scene[] = {
        {"Ph-7_I-Pad.png", {512, 384}, 1, true},
        {"Ph-7_BUs.png", {496, 480}, 2, true},
    };
    for (const Expect& e : scene) {
        SCOPED_TRACE(e.file);
        Node* n = d().findByFile(e.file);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getParent(), level);
        EXPECT_EQ(n->getZOrder(), e.z);
        EXPECT_NEAR(canvasAt(n).x, e.at.x, 0.01);
        EXPECT_NEAR(canvasAt(n).y, e.at.y, 0.01);
        EXPECT_FLOAT_EQ(n->getScaleX(), POSX());
        EXPECT_FLOAT_EQ(n->getScaleY(), POSY());
    }

    // The layer is squeezed to 0.9 of its height and raised by 45. The canvas position of a child
    // therefore differs from its design point, which is why the driver's parts are compared in the
    // layer's own space and not through canvasAt(). The 45 is a plain number, not multiplied by
    // POSY().
    Layer* character = level->characterLayer();
    EXPECT_EQ(character->getParent(), level);
    EXPECT_EQ(character->getZOrder(), 10);
    EXPECT_FLOAT_EQ(character->getScaleY(), 0.9f);
    EXPECT_FLOAT_EQ(character->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(character->getPositionY(), 45);

    const Expect driver[] = {
        {"Ph7_Body.png", {530, 249}, 3, true},          {"Ph7_face.png", {530, 550}, 3, true},
        {"Ph7_hair.png", {524, 597}, 3, true},          {"Ph7_normle.png", {533, 471}, 3, false},
        {"Ph7_lips_2.png", {533, 471}, 3, false},       {"Ph7_nose.png", {532, 505}, 3, false},
        {"Ph7_left_ear.png", {428, 526}, 2, false},     {"Ph7_right_ear.png", {633, 526}, 2, false},
        {"Ph7_left_eye_part.png", {485, 539}, 4, false}, {"Ph7_right_eye_part.png", {575, 539}, 4, false},
        {"Ph7_left_eye_white_part.png", {484, 540}, 3, false},
        {"Ph7_left_eyeball.png", {484, 540}, 3, false}, {"Ph7_right_eye_white_part.png", {576, 536}, 3, false},
        {"Ph7_right_eyeball.png", {576, 540}, 3, false}, {"Ph7_eyebrow.png", {533, 571}, 4, false},
    };
    for (const Expect& e : driver) {
        SCOPED_TRACE(e.file);
        Node* n = d().findByFile(e.file);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getParent(), character);
        EXPECT_EQ(n->getZOrder(), e.z);
        // In the character layer's own space the parts sit at their design points.
        EXPECT_NEAR(n->getPositionX(), POSX() * e.at.x, 0.01);
        EXPECT_NEAR(n->getPositionY(), POSY() * e.at.y, 0.01);
        EXPECT_FLOAT_EQ(n->getScaleX(), e.stretched ? POSX() : POSMEAN());
        EXPECT_FLOAT_EQ(n->getScaleY(), e.stretched ? POSY() : POSMEAN());
    }
    // The home positions are where the eyeballs are built. The eyes test measures the lean from
    // them and expects an exact return to them.
    EXPECT_EQ(level->leftEyeHome(), level->leftEyeball()->getPosition());
    EXPECT_EQ(level->rightEyeHome(), level->rightEyeball()->getPosition());

    Sprite* done = level->doneButton();
    EXPECT_EQ(done->getFileName(), "phase_5_Done.png");
    // The settings panel looks this button up by its tag when it takes a screenshot, so the tag is
    // part of the contract between the two classes.
    EXPECT_EQ(done->getTag(), SettingPanel::kDoneButtonTag);
    EXPECT_EQ(done->getZOrder(), 10);
    EXPECT_FALSE(done->isVisible());
    EXPECT_NEAR(canvasAt(done).x, 970, 0.01);
    EXPECT_NEAR(canvasAt(done).y, 615, 0.01);

    SettingPanel* panel = level->settingsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), level);
    EXPECT_EQ(panel->getZOrder(), 100);
    EXPECT_FLOAT_EQ(panel->getPositionX(), POSX() * 770);

    // The whole list is compared, so the welcome must be the only sound at the start. The shirt
    // strip is already open, yet its prompt has not been spoken.
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kWelcome});
    EXPECT_TRUE(level->isLevelActive());
    EXPECT_FALSE(level->isDoneAvailable());
    EXPECT_EQ(std::count(game.host.calls.begin(), game.host.calls.end(), "hideMore"), 1);
    EXPECT_FALSE(game.logged("missing"));
}

TEST_F(Level7Test, TheLeftPanelSlidesDownFromAboveInPointEightSeconds) {
    Sprite* panel = level->leftPanel();
    EXPECT_EQ(panel->getTag(), SettingPanel::kLeftPanelTag);
    EXPECT_EQ(panel->getZOrder(), 3);
    EXPECT_FLOAT_EQ(panel->getScaleX(), POSMEAN());
    EXPECT_FLOAT_EQ(panel->getScaleY(), POSMEAN());
    EXPECT_GT(canvasAt(panel).y, 900);
    // This is half of the 0.8 s slide, and the second wait ends at 0.85 s, just past its end. The
    // wide band from 500 to 900 proves that the panel is moving without fixing its exact course.
    d().wait(0.4);
    EXPECT_GT(canvasAt(panel).y, 500);
    EXPECT_LT(canvasAt(panel).y, 900);
    d().wait(0.45);
    EXPECT_NEAR(canvasAt(panel).x, 154, 0.01);
    EXPECT_NEAR(canvasAt(panel).y, 433, 0.01);
}

TEST_F(Level7Test, EachCategoryHasItsIconWornItemsAndStripAsTheTableSays) {
    // One row of the category table. The worn and item names are prefixes: "Ph7_Cap_" with item 3
    // gives "Ph7_Cap_3.png". defaultWorn is the item the driver wears before anything is chosen.
    struct Expect {
        const char* icon;
        Vec2 iconAt;
        const char* worn;
        const char* item;
        int wornZ, defaultWorn;
        float itemScale;  // factor of s̄, 0: own size
        float width;
        Vec2 viewAt;
    };
    // Row c - 1 belongs to category c, in the order shirt, trousers, shoes, cap, goggles. The same
    // order is used for the prompts, the sparkle sounds and the spacings in this file.
    const Expect table[Level::kCategories] = {
        {"Ph7_Dress-icon.png", {65, 520}, "Ph7_Shirts_", "Ph7_Pnl_Shirts_", 6, 10, 0, 110, {130, 20}},
        {"Ph7_Pant-icon.png", {65, 415}, "Ph7_Pents_", "Ph7_Pnl_Pent_", 5, 10, 0.83f, 135, {130, 20}},
        {"Ph7_shoes-icon.png", {65, 313}, "Ph7_Shoes_", "Ph7_Pnl_Shoes_", 6, 10, 0, 135, {130, 20}},
        {"Ph7_cap-icon.png", {65, 209}, "Ph7_Cap_", "Ph7_Pnl_Cap_", 6, 1, 0, 135, {130, 10}},
        {"Ph7_goggles-icon.png", {67, 103}, "Ph7_Goggles_", "Ph7_Pnl_Goggles_", 6, 9, 0, 135, {130, 20}},
    };
    for (int c = 1; c <= Level::kCategories; ++c) {
        const Expect& e = table[c - 1];
        SCOPED_TRACE(e.icon);
        MenuItemImage* icon = level->icon(c);
        EXPECT_EQ(icon->getNormalImage()->getFileName(), e.icon);
        EXPECT_EQ(icon->getSelectedImage()->getFileName(), e.icon);
        EXPECT_EQ(icon->getTag(), c);
        // Positions inside the left panel are plain design points without a factor, because the
        // panel's own POSMEAN() scale already applies to everything beneath it.
        EXPECT_EQ(icon->getPosition(), e.iconAt);
        EXPECT_EQ(icon->getParent()->getParent(), level->leftPanel());  // alone in its own menu
        EXPECT_EQ(icon->getParent()->getChildrenCount(), 1u);
        // A running action on an icon is its pulse. The shirt icon pulses from the start because
        // its strip is the open one.
        EXPECT_EQ(icon->getNumberOfRunningActions(), c == Level::kShirt ? 1u : 0u);

        for (int n = 1; n <= Level::kItems; ++n) {
            SCOPED_TRACE(n);
            Sprite* worn = level->wornSprite(c, n);
            EXPECT_EQ(worn->getFileName(), e.worn + std::to_string(n) + ".png");
            EXPECT_EQ(worn->getParent(), level->characterLayer());
            EXPECT_EQ(worn->getZOrder(), e.wornZ);
            // Exactly one item per category is visible, so the driver starts fully dressed.
            EXPECT_EQ(worn->isVisible(), n == e.defaultWorn);
            EXPECT_FLOAT_EQ(worn->getScaleX(), POSX());
            EXPECT_FLOAT_EQ(worn->getScaleY(), POSY());
            MenuItemImage* item = level->panelItem(c, n);
            EXPECT_EQ(item->getNormalImage()->getFileName(), e.item + std::to_string(n) + ".png");
            EXPECT_EQ(item->getSelectedImage()->getFileName(), e.item + std::to_string(n) + ".png");
            EXPECT_EQ(item->getTag(), n);
            // A table value of 0 stands for the item's own size, a scale of 1. Only the trousers
            // are resized, to 0.83 of POSMEAN().
            EXPECT_FLOAT_EQ(item->getScaleX(), e.itemScale > 0 ? POSMEAN() * e.itemScale : 1.0f);
            EXPECT_EQ(item->getParent(), level->itemMenu(c));
        }
        // Items 1 to 10 run down the strip, centred on the menu's origin.
        for (int n = 1; n < Level::kItems; ++n)
            EXPECT_GT(level->panelItem(c, n)->getPositionY(), level->panelItem(c, n + 1)->getPositionY());
        EXPECT_NEAR(level->panelItem(c, 1)->getPositionY() + level->panelItem(c, 10)->getPositionY(), 0, 0.01);

        BeganMenu* menu = level->itemMenu(c);
        // 575 is half of the content height of 1150, so the column of items, which is centred on
        // the menu's origin, sits in the middle of the scrolled content. It is also the rest
        // position to which each slide must return.
        EXPECT_EQ(menu->getPosition(), (Vec2{70, 575}));
        EXPECT_EQ(menu->getZOrder(), 5);
        ScrollView* view = level->scrollView(c);
        EXPECT_EQ(menu->getParent(), view->getContainer());
        EXPECT_EQ(view->getParent(), level->leftPanel());
        EXPECT_EQ(view->getZOrder(), 4);
        EXPECT_EQ(view->getPosition(), e.viewAt);
        // The view shows 560 of the 1150 points of content, which leaves 590 points to scroll.
        EXPECT_EQ(view->getViewSize(), (Size{e.width, 560}));
        EXPECT_EQ(view->getContentSize(), (Size{e.width, 1150}));
        EXPECT_EQ(view->getDirection(), ScrollDirection::Vertical);
        EXPECT_EQ(view->isVisible(), c == Level::kShirt);
    }
    // Neighbouring items are the table's spacing apart (the boxes of the trousers are scaled).
    const float spacing[] = {30, 30, 70, 50, 55};
    for (int c = 1; c <= Level::kCategories; ++c) {
        MenuItemImage* a = level->panelItem(c, 1);
        MenuItemImage* b = level->panelItem(c, 2);
        // The y axis points up and item 1 lies above item 2, so the gap runs from the lower edge
        // of the first box to the upper edge of the second. The boxes include the item's scale, so
        // the spacing is the one seen on screen.
        float gap = a->getBoundingBox().minY() - b->getBoundingBox().maxY();
        EXPECT_NEAR(gap, spacing[c - 1], 0.01) << c;
    }
}

TEST_F(Level7Test, TheEyelidsBlinkEveryThreePointSixSeconds) {
    Sprite* left = static_cast<Sprite*>(d().findByFile("Ph7_left_eye_part.png"));
    ASSERT_NE(left, nullptr);
    // The right lid is found by its place and not by its file. It sits at design x 575, while the
    // left lid at 485 and the eyebrow at 533, also at z 4, fall outside the range from 560 to 590.
    // Both lids are then kept as pointers, because a blink changes their file names.
    auto rightLid = d().findAll([](const Node& n) {
        auto s = dynamic_cast<const Sprite*>(&n);
        return s && n.getZOrder() == 4 && n.getPositionX() > POSX() * 560 && n.getPositionX() < POSX() * 590;
    });
    ASSERT_EQ(rightLid.size(), 1u);
    Sprite* right = static_cast<Sprite*>(rightLid.front());
    const double t0 = d().now() - kStep;  // the blink started with the scene's first step
    struct Case {
        double at;
        const char* left;
        const char* right;
    };
    // The last three rows repeat the first three one period later: the lids are shut at 0.3 s and
    // again at 0.3 + 3.6 = 3.9 s. The rows must stay in rising order of time, since waitUntil()
    // can only go forward.
    const Case cases[] = {
        {0.1, "Ph7_left_eye_part.png", "Ph7_right_eye_part.png"},
        {0.3, "Ph7_left_blink.png", "Ph7_right_blink.png"},
        {0.5, "Ph7_left_eye_part.png", "Ph7_right_eye_part.png"},
        {3.7, "Ph7_left_eye_part.png", "Ph7_right_eye_part.png"},
        {3.9, "Ph7_left_blink.png", "Ph7_right_blink.png"},
        {4.1, "Ph7_left_eye_part.png", "Ph7_right_eye_part.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        waitUntil(t0, c.at);
        EXPECT_EQ(left->getFileName(), c.left);
        EXPECT_EQ(right->getFileName(), c.right);
    }
}

// ---- category icons ----

TEST_F(Level7Test, EachIconOpensItsStripWithItsPromptAndSlidesItInFromBelow) {
    settle();
    const char* prompts[] = {"choose a dress.mp3", "select the bottoms .mp3", "pick 1 good pair of shoes .mp3",
                             "it's time to choose the cap .mp3", "now choose the glares .mp3"};
    const float slideFromX[] = {70, 70, 60, 60, 60};
    // Trousers first, so that every icon is tapped while it carries its own number.
    for (int c : {2, 3, 4, 5, 1}) {
        SCOPED_TRACE(c);
        // Sounds from earlier rounds stay in the trace, so the new ones are read by their index
        // from this count on: first the tap, then the prompt.
        const size_t before = effectsPlayed().size();
        tapIcon(c);
        auto now = effectsPlayed();
        ASSERT_EQ(now.size(), before + 2);
        EXPECT_EQ(now[before], kTap);
        EXPECT_EQ(now[before + 1], prompts[c - 1]);
        // The prompt shut the gate and the icon's own touch end opened it again.
        EXPECT_EQ(level->promptGate(), 0);

        for (int k = 1; k <= Level::kCategories; ++k) {
            // The open icon carries 1000 times its number, so icon 3 has tag 3000, and the others
            // have their plain numbers back. This is how an open category's icon is told from one
            // that still takes taps.
            EXPECT_EQ(level->icon(k)->getTag(), k == c ? 1000 * k : k) << k;
            EXPECT_EQ(level->scrollView(k)->isVisible(), k == c) << k;
            EXPECT_EQ(level->icon(k)->getNumberOfRunningActions(), k == c ? 1u : 0u) << k;
        }
        // The five flags are copied here, after the tap, so the array must be built anew in each
        // round. Exactly the flag of the tapped category may be 1.
        const int open[] = {Panle_Shirt, Panel_Pent, Panel_shoes, Panel_Cap, Panel_Gogglas};
        for (int k = 1; k <= Level::kCategories; ++k) EXPECT_EQ(open[k - 1], k == c ? 1 : 0) << k;

        // The strip starts low and to the side, and is at rest 0.5 s later.
        BeganMenu* menu = level->itemMenu(c);
        EXPECT_LT(menu->getPositionY(), -250);
        EXPECT_NEAR(menu->getPositionX(), slideFromX[c - 1], 1);
        // At 0.25 s the strip must be somewhere between start and rest, which shows that it slides
        // and does not jump. The next wait ends at 0.55 s, past the 0.5 s slide, where the
        // position must match exactly.
        d().wait(0.25);
        EXPECT_GT(menu->getPositionY(), 0);
        EXPECT_LT(menu->getPositionY(), 500);
        d().wait(0.3);
        EXPECT_EQ(menu->getPosition(), (Vec2{70, 575}));

        // The open icon pulses between 1 and 1.2.
        float peak = 0;
        // Sixty frames, one second, are sampled for the largest scale, because the moment of the
        // peak is not known.
        for (int i = 0; i < 60; ++i) {
            d().steps(1);
            peak = std::max(peak, level->icon(c)->getScaleX());
        }
        EXPECT_NEAR(peak, 1.2f, 0.01);
        d().wait(2.2);  // past the 3 s prompt gate
        EXPECT_EQ(level->promptGate(), 0);
    }
}

TEST_F(Level7Test, TheOpenCategorysIconIgnoresTaps) {
    settle();
    // The shirt strip is open at the start, but its icon still carries its own number: the first
    // tap on it is taken and speaks the prompt.
    tapIcon(Level::kShirt);
    EXPECT_EQ(played("choose a dress.mp3"), 1);
    EXPECT_EQ(level->icon(Level::kShirt)->getTag(), 1000);
    // Waits past the 3 s gate, so that the silence of the next taps can only come from the icon
    // refusing them and not from a prompt being held back.
    d().wait(3.2);
    const size_t before = effectsPlayed().size();
    BeganMenu* menu = level->itemMenu(Level::kShirt);
    for (int i = 0; i < 3; ++i) {
        tapIcon(Level::kShirt);
        d().wait(0.1);
    }
    EXPECT_EQ(effectsPlayed().size(), before);
    EXPECT_EQ(menu->getPosition(), (Vec2{70, 575}));
    // With no running action and the strip still at rest, the refused taps have not restarted the
    // slide.
    EXPECT_EQ(menu->getNumberOfRunningActions(), 0u);

    // Another icon opens; the shirt icon is live again and stops pulsing at its normal size.
    tapIcon(Level::kCap);
    EXPECT_EQ(level->icon(Level::kShirt)->getTag(), 1);
    EXPECT_EQ(level->icon(Level::kCap)->getTag(), 4000);
    // Stopping a pulse halfway would leave the icon at some scale between 1 and 1.2, so it must be
    // set back to its normal size when another category opens.
    EXPECT_FLOAT_EQ(level->icon(Level::kShirt)->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(level->icon(Level::kShirt)->getScaleY(), 1.0f);
    EXPECT_EQ(level->icon(Level::kShirt)->getNumberOfRunningActions(), 0u);
}

TEST_F(Level7Test, EveryIconTapSpeaksItsPromptSinceItsTouchEndOpensTheGate) {
    settle();
    tapIcon(Level::kPent);
    d().wait(1.0);
    tapIcon(Level::kShoes);  // within 3 s of the first prompt
    EXPECT_EQ(played("select the bottoms .mp3"), 1);
    EXPECT_EQ(played("pick 1 good pair of shoes .mp3"), 1);
    EXPECT_EQ(played(kTap), 2);
    EXPECT_TRUE(level->scrollView(Level::kShoes)->isVisible());
    // The third tap comes about 1.2 s after the first, so this one too falls within the 3 s of an
    // earlier prompt.
    d().wait(0.2);
    tapIcon(Level::kCap);
    EXPECT_EQ(played("it's time to choose the cap .mp3"), 1);
}

// The gate still holds a prompt back while a finger is down: a second finger's tap on an icon
// while the first is held on the picture gets no prompt until a touch ends.
TEST_F(Level7Test, APromptIsHeldBackWhileTheTouchThatShutTheGateIsDown) {
    settle();
    // Calling the handler directly sends no touch, so there is no touch end to open the gate
    // again. It stays at 1, shut, until its 3 s timer sets it back to 0.
    level->IsMainMenuClicked(level->icon(Level::kPent));  // as a tap would, before its touch end
    EXPECT_EQ(level->promptGate(), 1);
    level->IsMainMenuClicked(level->icon(Level::kShoes));
    EXPECT_EQ(played("pick 1 good pair of shoes .mp3"), 0);
    d().wait(3.1);  // the gate's own 3 s are up
    EXPECT_EQ(level->promptGate(), 0);
}

TEST_F(Level7Test, QuickIconTapsLeaveEveryStripAtRest) {
    settle();
    // The pauses of 0.1 to 0.2 s are shorter than the 0.5 s slide, so each new tap arrives while a
    // strip is still moving, and the trousers are reopened twice. A slide that was cut off, or
    // restarted from a halfway point, would leave its strip away from the rest position.
    tapIcon(Level::kPent);
    d().wait(0.2);
    tapIcon(Level::kShoes);
    d().wait(0.15);
    tapIcon(Level::kPent);
    d().wait(0.1);
    tapIcon(Level::kGoggles);
    d().wait(0.2);
    tapIcon(Level::kPent);
    d().wait(1.0);
    for (int c = 1; c <= Level::kCategories; ++c)
        EXPECT_EQ(level->itemMenu(c)->getPosition(), (Vec2{70, 575})) << c;
    EXPECT_TRUE(level->scrollView(Level::kPent)->isVisible());
}

// ---- items ----

TEST_F(Level7Test, AnItemTapDressesTheDriverWithASparkleAndAWobble) {
    settle();
    const char* sparkles[] = {"1.sparkle for dress.mp3", "2.sparkle for pant.mp3", "3. sparkle for shoe.mp3",
                              "4. sparkle for cap.mp3", "5. sparkle for glares.mp3"};
    for (int c = 1; c <= Level::kCategories; ++c) {
        SCOPED_TRACE(c);
        if (c != Level::kShirt) openCategory(c);
        const int n = reachableItem(c);
        ASSERT_NE(n, 0);
        // Earlier sparkles may still be alive at this point, so the tap is checked to add one
        // system and not to leave exactly one.
        const size_t systems = starSystems().size();
        EXPECT_FALSE(level->isChosen(c));
        tapItem(c, n);
        EXPECT_EQ(effectsPlayed().back(), sparkles[c - 1]);
        EXPECT_TRUE(level->isChosen(c));
        for (int k = 1; k <= Level::kItems; ++k) EXPECT_EQ(level->wornSprite(c, k)->isVisible(), k == n) << k;

        auto stars = starSystems();
        ASSERT_EQ(stars.size(), systems + 1);
        Node* sparkle = stars.back();
        EXPECT_EQ(sparkle->getParent(), level);
        EXPECT_EQ(sparkle->getZOrder(), 10);
        EXPECT_FLOAT_EQ(sparkle->getScaleX(), POSMEAN());
        // The two nodes have different parents, the level and the squeezed character layer. The
        // test asks for equal coordinates, without a conversion between the two spaces.
        EXPECT_EQ(sparkle->getPosition(), level->wornSprite(c, n)->getPosition());

        MenuItemImage* item = level->panelItem(c, n);
        // The wobble is read at its turning points: -30 degrees at 0.3 s, 30 at 0.6 s, and upright
        // again by 0.95 s.
        d().wait(0.3);
        EXPECT_NEAR(item->getRotation(), -30, 1.5);
        d().wait(0.3);
        EXPECT_NEAR(item->getRotation(), 30, 1.5);
        d().wait(0.35);
        EXPECT_FLOAT_EQ(item->getRotation(), 0);
    }
}

TEST_F(Level7Test, ItemsOfACategoryReplaceEachOther) {
    settle();
    const int first = reachableItem(Level::kShirt);
    // The test next taps the item above this one, so the first must not be item 1.
    ASSERT_GT(first, 1);
    tapItem(Level::kShirt, first);
    d().wait(0.2);
    tapItem(Level::kShirt, first - 1);
    d().wait(0.2);
    for (int n = 1; n <= Level::kItems; ++n)
        EXPECT_EQ(level->wornSprite(Level::kShirt, n)->isVisible(), n == first - 1) << n;
    // The other categories keep what they wore.
    EXPECT_TRUE(level->wornSprite(Level::kPent, 10)->isVisible());
    EXPECT_TRUE(level->wornSprite(Level::kCap, 1)->isVisible());
    EXPECT_TRUE(level->wornSprite(Level::kGoggles, 9)->isVisible());
}

TEST_F(Level7Test, EveryItemTapIsFollowedHalfASecondLaterByACompliment) {
    settle();
    const int n = reachableItem(Level::kShirt);
    ASSERT_NE(n, 0);
    std::vector<double> taps;
    for (int i = 0; i < 3; ++i) {
        // The time is taken before the tap, since the tap itself may use up frames. The trace
        // check at the end measures from this moment.
        taps.push_back(d().now());
        tapItem(Level::kShirt, n - i);
        // The compliment is bracketed: none yet at 0.45 s, one at 0.55 s. The last wait places the
        // taps more than 1 s apart, so each compliment belongs to one tap. The items go up the
        // strip, n, n - 1 and n - 2.
        d().wait(0.45);
        EXPECT_EQ(compliments(), i) << i;
        d().wait(0.1);
        EXPECT_EQ(compliments(), i + 1) << i;
        EXPECT_EQ(effectsPlayed().back(), Level::compliment(level->complimentIndex()));
        d().wait(0.5);
    }
    // Each compliment is 0.5 s after its tap.
    std::vector<double> at;
    for (auto& e : levelEvents("effect"))
        if (e.value("op", std::string()) == "play" && isCompliment(e["file"])) at.push_back(e["t"].get<double>());
    ASSERT_EQ(at.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i] - taps[i], 0.5, 2 * kStep) << i;
}

TEST_F(Level7Test, AnItemTappedJustAfterItsCategoryOpensIsComplimented) {
    settle();
    tapIcon(Level::kPent);  // the prompt shuts the gate; the icon's touch end opens it again
    // At 0.6 s the slide is over, so the items can be located, but the 3 s of the prompt are not.
    // The tap thus tests that the icon's touch end, and not the timer, opened the gate.
    d().wait(0.6);
    const int n = reachableItem(Level::kPent);
    ASSERT_NE(n, 0);
    tapItem(Level::kPent, n);
    d().wait(0.6);
    EXPECT_EQ(compliments(), 1);
    EXPECT_TRUE(level->isChosen(Level::kPent));
    EXPECT_EQ(level->promptGate(), 0);
    tapItem(Level::kPent, n - 1);
    d().wait(0.6);
    EXPECT_EQ(compliments(), 2);
}

TEST_F(Level7Test, TheComplimentIsDrawnFromTwelveAndPlaysTheOneItNames) {
    std::set<int> seen;
    // With an even draw, the chance that 300 rounds miss a given compliment is (11/12)^300, about
    // 5 in 10^12, so the check that all twelve were seen does not fail by chance.
    for (int i = 0; i < 300; ++i) {
        // Called directly, the method plays at once, so each result can be checked without a wait.
        // complimentIndex() then names the sound just played.
        level->appreciation_sound();
        const int k = level->complimentIndex();
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 12);
        seen.insert(k);
        ASSERT_EQ(effectsPlayed().back(), Level::compliment(k));
    }
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_EQ(Level::compliment(0), nullptr);
    EXPECT_EQ(Level::compliment(13), nullptr);
    EXPECT_STREQ(Level::compliment(1), "wow .mp3");
    EXPECT_STREQ(Level::compliment(12), "amazing .mp3");
}

// The sideways travel is given in canvas points, which the canvas factor multiplies into window
// points. At a factor of 1.25, for example, 10 / POSX() is 8 canvas points and reaches the menu as
// 10 window points. This keeps the limit between 9 and 10 exact for other frame sizes.
TEST_F(Level7Test, AStripDragOfTenPointsScrollsWithoutSelectingButNinePointsSelects) {
    settle();
    const int n = reachableItem(Level::kShirt);
    ASSERT_NE(n, 0);
    ScrollView* view = level->scrollView(Level::kShirt);
    const Vec2 p = d().canvasCentreOf(*level->panelItem(Level::kShirt, n));
    const float offsetBefore = view->getContentOffset().y;

    // The strip menu measures the travel in window points.
    const float ten = 10 / POSX(), nine = 9 / POSX();

    // Down the strip and 10 points across: the strip follows the finger, nothing is chosen.
    d().drag(p.x, p.y, p.x + ten, p.y - 60, 0.3);
    EXPECT_FALSE(level->isChosen(Level::kShirt));
    // Dragging down the strip lowers the content offset. Only a drop of more than 20 is asked for,
    // since the exact amount is not what the test is about.
    EXPECT_LT(view->getContentOffset().y, offsetBefore - 20);
    EXPECT_TRUE(level->wornSprite(Level::kShirt, 10)->isVisible());
    EXPECT_EQ(played("1.sparkle for dress.mp3"), 0);
    // Gives the scrolled strip time to come to rest. The items have moved, so a reachable one has
    // to be looked up again.
    d().wait(1.5);

    // Straight across, 10 points to the left: nothing either.
    int m = reachableItem(Level::kShirt);
    ASSERT_NE(m, 0);
    Vec2 q = d().canvasCentreOf(*level->panelItem(Level::kShirt, m));
    d().drag(q.x, q.y, q.x - ten, q.y, 0.1);
    // The drag was purely horizontal and the strip scrolls only vertically, so the same item is
    // still under q for the next drag.
    EXPECT_FALSE(level->isChosen(Level::kShirt));

    // A small shift of 9 points is still a tap.
    d().drag(q.x, q.y, q.x + nine, q.y, 0.1);
    EXPECT_TRUE(level->isChosen(Level::kShirt));
    EXPECT_TRUE(level->wornSprite(Level::kShirt, m)->isVisible());
}

// ---- eyes ----

TEST_F(Level7Test, TheEyesLeanAHundredthTowardsTheFingerAndSettleBackWhenItLifts) {
    settle();
    Sprite* left = level->leftEyeball();
    Sprite* right = level->rightEyeball();
    const Vec2 lh = level->leftEyeHome(), rh = level->rightEyeHome();
    d().down(900, 100);
    const Vec2 p = d().canvasToWindow({900, 100});
    // The finger's window point is used as it is, without conversion into the character layer. A
    // finger 500 points to the right of the eye's home moves the eyeball by 5.
    EXPECT_NEAR(left->getPositionX(), lh.x + (p.x - lh.x) * 0.01f, 0.01);
    EXPECT_NEAR(left->getPositionY(), lh.y + (p.y - lh.y) * 0.01f, 0.01);
    d().move(100, 700);
    const Vec2 q = d().canvasToWindow({100, 700});
    // After a move the lean is again measured from the home position and not from where the eye
    // was, so it does not build up along a drag.
    EXPECT_NEAR(right->getPositionX(), rh.x + (q.x - rh.x) * 0.01f, 0.01);
    EXPECT_NEAR(right->getPositionY(), rh.y + (q.y - rh.y) * 0.01f, 0.01);
    EXPECT_NE(left->getPosition(), lh);
    d().up(100, 700);
    // The return takes time: at 0.15 s the eye is still on its way, and at 0.35 s it must be
    // exactly at home.
    d().wait(0.15);
    EXPECT_NE(left->getPosition(), lh);  // on the way back
    d().wait(0.2);
    EXPECT_EQ(left->getPosition(), lh);
    EXPECT_EQ(right->getPosition(), rh);
}

// ---- the done button ----

TEST_F(Level7Test, FourCategoriesNeverShowTheDoneButton) {
    for (int missing = 1; missing <= Level::kCategories; ++missing) {
        SCOPED_TRACE(missing);
        start();
        settle();
        // The driver wears a default item in each category, but wearing is not choosing. Only a
        // tap on an item counts towards the five.
        std::vector<int> four;
        for (int c = 1; c <= Level::kCategories; ++c)
            if (c != missing) four.push_back(c);
        chooseIn(four);
        // The button appears at a touch end, so several further touches are made, on the picture
        // and on the button's place, to show that none of them brings it out with four choices.
        for (int i = 0; i < 3; ++i) {
            d().tap(700, 300);
            tapDone();  // where it would be
        }
        EXPECT_FALSE(level->doneButton()->isVisible());
        EXPECT_FALSE(level->isDoneAvailable());
        EXPECT_EQ(played(kDoneSound), 0);
        // The fifth choice shows it at that very touch end.
        chooseIn({missing});
        EXPECT_TRUE(level->doneButton()->isVisible());
        EXPECT_TRUE(level->isDoneAvailable());
    }
}

TEST_F(Level7Test, TheDoneButtonPulsesWhileItWaits) {
    settle();
    chooseIn({1, 2, 3, 4, 5});
    Sprite* done = level->doneButton();
    ASSERT_TRUE(done->isVisible());
    // The start values lie outside the possible range, so the first sample replaces both. The 130
    // frames, about 2.2 s, must cover both ends of the pulse.
    float lo = 10, hi = 0;
    for (int i = 0; i < 130; ++i) {
        d().steps(1);
        lo = std::min(lo, done->getScaleX());
        hi = std::max(hi, done->getScaleX());
    }
    EXPECT_NEAR(hi, POSMEAN() * 1.05f, 0.002);
    EXPECT_NEAR(lo, POSMEAN(), 0.002);
}

TEST_F(Level7Test, TheDoneTapFinishesTheLevelOnItsTimeline) {
    settle();
    chooseIn({1, 2, 3, 4, 5});
    // The timeline counts from here: the thanks at 1 s, then at 2 s the flag, the advertisement
    // and the scene change, whose 3 s fade ends at 5 s. The checks at 0.95, 1.05, 2.05 and 5.1 s
    // lie just before or after these steps.
    const double t0 = d().now();
    tapDone();
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_FALSE(level->isDoneAvailable());
    EXPECT_FALSE(level->isLevelActive());
    EXPECT_EQ(effectsPlayed().back(), kDoneSound);
    Node* burst = d().findByFile("Complete_Phase.plist");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getParent(), level);
    EXPECT_EQ(burst->getZOrder(), 10);
    EXPECT_FLOAT_EQ(burst->getScaleX(), POSMEAN());
    EXPECT_NEAR(canvasAt(burst).x, 512, 0.01);
    EXPECT_NEAR(canvasAt(burst).y, 768, 0.01);
    // The open category's icon was still pulsing, so finishing must stop it and bring its scale
    // back to 1.
    for (int c = 1; c <= Level::kCategories; ++c) {
        EXPECT_EQ(level->icon(c)->getNumberOfRunningActions(), 0u) << c;
        EXPECT_FLOAT_EQ(level->icon(c)->getScaleX(), 1.0f) << c;
    }

    // The layer takes no more touches: a second tap on done starts nothing, and the eyes stay.
    tapDone();
    EXPECT_EQ(played(kDoneSound), 1);
    d().wait(0.4);  // the eyes have settled from the done tap
    d().down(900, 100);
    EXPECT_EQ(level->leftEyeball()->getPosition(), level->leftEyeHome());
    d().up(900, 100);

    waitUntil(t0, 0.95);
    EXPECT_EQ(played(kThanks), 0);
    waitUntil(t0, 1.05);
    EXPECT_EQ(played(kThanks), 1);
    // Shortly after the thanks nothing else may have happened yet: no advertisement and no stored
    // flag.
    EXPECT_EQ(std::count(game.host.calls.begin(), game.host.calls.end(), "showInterstitialAd"), 0);
    EXPECT_TRUE(levelEvents("store").empty());
    waitUntil(t0, 2.05);
    EXPECT_EQ(LevelButon_Tap, 1);
    EXPECT_FALSE(level->settingsPanel()->isVisible());
    auto store = levelEvents("store");
    // Exactly two store events are expected, the flag and then the flush that follows it. A flush
    // placed before the flag would fail here.
    ASSERT_EQ(store.size(), 2u);
    EXPECT_EQ(store[0]["key"], "Level_9_Complete");
    EXPECT_EQ(store[0]["value"], true);
    EXPECT_EQ(store[1]["op"], "flush");
    EXPECT_NEAR(store[0]["t"].get<double>() - t0, 2.0, 2 * kStep);
    auto scenes = levelEvents("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["class"], "Level_Screen");
    EXPECT_EQ(scenes[0]["transition"], "fade");
    EXPECT_DOUBLE_EQ(scenes[0]["duration"].get<double>(), 3.0);
    auto ads = levelEvents("bridge");
    // Other calls go through the bridge as well, so they are removed before the single
    // advertisement request is counted and timed.
    ads.erase(std::remove_if(ads.begin(), ads.end(), [](auto& e) { return e.value("op", std::string()) != "ShowFullScreenAd"; }),
              ads.end());
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_NEAR(ads[0]["t"].get<double>() - t0, 2.0, 2 * kStep);

    waitUntil(t0, 5.1);
    EXPECT_EQ(runningClass(), "Level_Screen");
    // The running scene alone does not prove that the fade is over. It has ended when no outgoing
    // scene is left.
    EXPECT_EQ(game.runtime().director().getOutgoingScene(), nullptr);
}

// ---- the back key ----

TEST_F(Level7Test, TheBackKeyReturnsToTheMapWithoutTheFlagAfterTheFirstSecond) {
    // The back key comes on after 1 s. The press at 0.5 s must do nothing, while the later one
    // comes after 1.1 s and two choices.
    d().wait(0.5);
    d().back();
    EXPECT_EQ(runningClass(), "Phase_7");
    EXPECT_TRUE(levelEvents("scene").empty());
    d().wait(0.6);
    chooseIn({1, 2});
    d().back();
    EXPECT_FALSE(level->isTouchEnabled());
    auto scenes = levelEvents("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["class"], "Level_Screen");
    EXPECT_EQ(scenes[0]["transition"], "fade");
    EXPECT_DOUBLE_EQ(scenes[0]["duration"].get<double>(), 1.0);
    // The stop is searched for among the effect events in any position, because its order relative
    // to other sounds is not part of the rule.
    bool stopAll = false;
    for (auto& e : levelEvents("effect")) stopAll |= e.value("op", std::string()) == "stopAll";
    EXPECT_TRUE(stopAll);
    d().wait(1.2);
    EXPECT_EQ(runningClass(), "Level_Screen");
    EXPECT_TRUE(levelEvents("store").empty());
}

// The completion's steps run 2 s after the done tap, while a back key's fade lasts 1 s: leaving
// just before them must still write nothing and request no advertisement.
TEST_F(Level7Test, TheBackKeyDuringTheCompletionLeavesWithoutTheFlag) {
    // The three moments lie before the thanks, between the thanks and the final steps, and 0.05 s
    // before those steps. With 1.95 the back key's fade runs to 2.95 s, so the 2 s mark passes
    // while the level is still fading out.
    for (double backAt : {0.5, 1.5, 1.95}) {
        SCOPED_TRACE(backAt);
        start();
        settle();
        chooseIn({1, 2, 3, 4, 5});
        const double t0 = d().now();
        tapDone();
        waitUntil(t0, backAt);
        d().back();
        // This goes well past both the 1 s fade and the 2 s mark, so a final step that was still
        // pending would have shown itself. A scene count of 1 then means that only the back key
        // changed the scene.
        d().wait(4.0);
        EXPECT_EQ(runningClass(), "Level_Screen");
        EXPECT_TRUE(levelEvents("store").empty());
        EXPECT_EQ(std::count(game.host.calls.begin(), game.host.calls.end(), "showInterstitialAd"), 0);
        EXPECT_EQ(levelEvents("scene").size(), 1u);
    }
}

// ---- the settings panel's screenshot ----

// The panel finds the clothes panel and the done button by their tags on this layer.
TEST_F(Level7Test, AScreenshotGivesBackTheLeftPanelAndTheDoneButtonOnlyIfItShowed) {
    settle();
    SettingPanel* panel = level->settingsPanel();
    // Takes one screenshot through the settings panel. The share button is located only after the
    // panel has unfolded, while the gear's place is read once and used for both taps. The panel
    // ends folded, so the helper can be called again.
    auto share = [&] {
        Vec2 gear = d().canvasCentreOf(*panel->gearButton());
        d().tap(gear.x, gear.y);
        d().wait(1.1);
        Vec2 p = d().canvasCentreOf(*panel->shareButton());
        d().tap(p.x, p.y);
        d().steps(1);
        d().tap(gear.x, gear.y);  // fold the panel away again
        d().wait(1.1);
    };
    share();
    EXPECT_EQ(std::count(game.host.calls.begin(), game.host.calls.end(), "SaveImageAndroidJNI Image_Save.png"), 1);
    EXPECT_TRUE(level->leftPanel()->isVisible());
    // The screenshot must restore what was there before and not simply show everything: a done
    // button that was hidden has to stay hidden.
    EXPECT_FALSE(level->doneButton()->isVisible());

    chooseIn({1, 2, 3, 4, 5});
    ASSERT_TRUE(level->doneButton()->isVisible());
    share();
    // The host's calls add up over the test, so the second screenshot brings the count to 2.
    EXPECT_EQ(std::count(game.host.calls.begin(), game.host.calls.end(), "SaveImageAndroidJNI Image_Save.png"), 2);
    EXPECT_TRUE(level->leftPanel()->isVisible());
    EXPECT_TRUE(level->doneButton()->isVisible());
    EXPECT_EQ(level->doneButton()->getRotation(), 0);
    // The level is still there to finish.
    tapDone();
    EXPECT_EQ(played(kDoneSound), 1);
}

// ---- the whole level, from the title, through touches only ----

TEST(Level7Play, TheWholeLevelFromTheTitleThroughTouchesOnly) {
    // Runs without the fixture, because the level has to be reached through the title and the map
    // and not opened directly. It therefore has its own small versions of the tap and search
    // helpers.
    GameHarness game("Level7WholeLevel");
    game.launch();
    Driver& d = game.driver();
    d.wait(3.2);
    d.tap(510, 256);  // play
    d.wait(2.0);
    ASSERT_EQ(game.runtime().director().getRunningScene()->getClassName(), "Level_Screen");
    d.tap(707, 557);  // stop 7
    d.wait(3.2);      // opens 2 s after the tap, through a 1 s fade
    ASSERT_EQ(game.runtime().director().getRunningScene()->getClassName(), "Phase_7");
    // The level has already opened here, so its welcome lies before this index and is absent from
    // the list of sounds expected below.
    const size_t first = d.events().size();
    // The cast relies on the level being the first child of its scene.
    auto* level = static_cast<Level*>(game.runtime().director().getRunningScene()->getChildren().front());

    auto tapNode = [&](const Node& n) {
        Vec2 p = d.canvasCentreOf(n);
        d.tap(p.x, p.y);
    };
    auto reachable = [&](int c) {
        Rect view = level->scrollView(c)->viewRectInWindow();
        for (int n = Level::kItems; n >= 1; --n) {
            Vec2 w = d.canvasToWindow(d.canvasCentreOf(*level->panelItem(c, n)));
            if (view.containsPoint(w) && w.y > view.minY() + 20 && w.y < view.maxY() - 20) return n;
        }
        return 0;
    };
    d.wait(1.0);
    for (int c = 1; c <= Level::kCategories; ++c) {
        if (c != Level::kShirt) {
            tapNode(*level->icon(c));
            d.wait(3.2);
        }
        const int n = reachable(c);
        ASSERT_NE(n, 0) << c;
        tapNode(*level->panelItem(c, n));
        // The compliment follows after 0.5 s, so this wait fixes the order of sounds: it comes
        // before the next icon's tap sound.
        d.wait(1.0);
    }
    ASSERT_TRUE(level->doneButton()->isVisible());
    const double tDone = d.now();
    tapNode(*level->doneButton());
    // Covers the 2 s to the scene change and its 3 s fade.
    d.wait(5.5);
    ASSERT_EQ(game.runtime().director().getRunningScene()->getClassName(), "Level_Screen");

    std::vector<std::string> effects;
    // A time of -1 means that the event was not seen, and the comparison with tDone further down
    // then fails.
    double adAt = -1, flagAt = -1, thanksAt = -1;
    std::vector<std::string> store;
    std::vector<nlohmann::json> scenes;
    const auto& all = d.events();
    for (size_t i = first; i < all.size(); ++i) {
        const auto& e = all[i];
        const double t = e["t"].get<double>();
        if (e["ev"] == "effect" && e.value("op", std::string()) == "play") {
            std::string f = e["file"];
            // The compliment is drawn at random, so each is replaced by one word to make the list
            // of sounds comparable.
            effects.push_back(isCompliment(f) ? "compliment" : f);
            if (f == kThanks) thanksAt = t;
        }
        if (e["ev"] == "bridge" && e.value("op", std::string()) == "ShowFullScreenAd") adAt = t;
        if (e["ev"] == "store") {
            // A flush is recognised by its operation before key and value are read, since those
            // two belong to the entries that set something.
            store.push_back(e.value("op", std::string()) == "flush" ? "flush" : e["key"].get<std::string>() + "=" + e["value"].dump());
            if (e.value("op", std::string()) == "set") flagAt = t;
        }
        if (e["ev"] == "scene") scenes.push_back(e);
    }
    // The shirt has neither a tap sound nor a prompt, because its strip is open from the start and
    // only an item is tapped. The other four categories each add the same four sounds.
    EXPECT_EQ(effects, (std::vector<std::string>{
                           "1.sparkle for dress.mp3", "compliment",
                           kTap, "select the bottoms .mp3", "2.sparkle for pant.mp3", "compliment",
                           kTap, "pick 1 good pair of shoes .mp3", "3. sparkle for shoe.mp3", "compliment",
                           kTap, "it's time to choose the cap .mp3", "4. sparkle for cap.mp3", "compliment",
                           kTap, "now choose the glares .mp3", "5. sparkle for glares.mp3", "compliment",
                           kDoneSound, kThanks}));
    EXPECT_NEAR(thanksAt - tDone, 1.0, 2 * kStep);
    EXPECT_NEAR(adAt - tDone, 2.0, 2 * kStep);
    EXPECT_NEAR(flagAt - tDone, 2.0, 2 * kStep);
    EXPECT_EQ(store, (std::vector<std::string>{"Level_9_Complete=true", "flush"}));
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["class"], "Level_Screen");
    EXPECT_EQ(scenes[0]["transition"], "fade");
    EXPECT_DOUBLE_EQ(scenes[0]["duration"].get<double>(), 3.0);
    EXPECT_EQ(LevelButon_Tap, 1);
    EXPECT_EQ(std::count(game.host.calls.begin(), game.host.calls.end(), "showInterstitialAd"), 1);
    EXPECT_FALSE(game.logged("missing"));
    EXPECT_FALSE(game.logged("unknown animation"));
}

}  // namespace
