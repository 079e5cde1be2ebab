// Level 5, wash and paint: the silent opening, the shower's strokes, the towel's drops, the four
// choosers, the pattern brushed on through its cover, dragging stickers, the Done rule and the
// completion, and the back key at any time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/levels/Cleaning_View.h"
#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/widgets/SettingPanel.h"
#include "LevelTest.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonNode.h"
#include "engine/core/Layer.h"
#include "engine/graphics/Menu.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/Sprite.h"

using namespace engine;
using Level = Cleaning_View;

namespace {

// One frame of game time. The timing checks use multiples of it as tolerance, so 2 * kStep allows
// about 0.033 s.
constexpr double kStep = 1.0 / 60;
const char* const kTap = "tap button.mp3";
const char* const kWashPrompt = "let's wash the bus .mp3";
const char* const kColourTheBus = "it's time to color the bus .mp3";

// Whether `want` appears in `all` in this order (other entries may come between).
bool inOrder(const std::vector<std::string>& all, const std::vector<std::string>& want, std::string* missing) {
    // Counts how many entries of `want` have been met so far. It moves on by at most one per
    // played entry, so a sound listed twice in `want` must also be played twice. With want {a, b,
    // a} and all {a, c, b} it ends at 2 and the second a is reported.
    size_t i = 0;
    for (const std::string& s : all)
        if (i < want.size() && s == want[i]) ++i;
    // Written on failure only, with the first entry that found no match. An empty `want` succeeds
    // and leaves `missing` as it was.
    if (i < want.size()) *missing = want[i];
    return i == want.size();
}

class Level5Test : public LevelTest<Level> {
protected:
    double openedAt = 0;

    void opened() override { openedAt = d().now(); }
    // Opens a new level in place of the running scene, on the same launch.
    void open() {
        level = game.show<Level>(&firstEvent);
        ASSERT_NE(level, nullptr);
        opened();
    }

    const Level::State& st() { return level->state(); }
    // A mark in the trace, for what a step of a test plays (game.trace(mark)).
    size_t mark() { return d().events().size(); }
    int burstsOf(const std::string& file) { return int(d().findAll([&](const Node& n) {
        auto p = dynamic_cast<const ParticleSystemNode*>(&n);
        return p && p->getFileName() == file;
    }).size()); }

    // Converts the node's own position, which is relative to its parent. For nodes nested in a
    // placed or scaled parent, such as stickers on the bus or options in a chooser's box, use
    // centreOf instead.
    Vec2 at(const Node* n) { return d().windowToCanvas(n->getPosition()); }
    Vec2 centreOf(const Node* n) { return d().canvasCentreOf(*n); }
    void tapNode(const Node* n) {
        Vec2 c = centreOf(n);
        d().tap(c.x, c.y);
    }

    // The opening prompt plays at 0.5 s; touches count from 3.5 s.
    void untilTouchable() { d().wait(3.6); }

    // Grabs the shower and sweeps it across the dust: every move is one counted stroke.
    void grabShower() { d().down(169, 708); }
    // Even strokes go to x 250 and odd ones to 750, so consecutive strokes are 500 apart, well
    // over the distance either direction needs. `first` keeps the alternation going across calls:
    // after strokes(47), which ends at 250, strokes(1, 47) goes to 750. Starting again at 0 would
    // repeat 250 and count nothing.
    void strokes(int n, int first = 0) {
        for (int i = first; i < first + n; ++i) d().move(i % 2 ? 750 : 250, 450);
    }
    void wash() {
        grabShower();
        // Exactly the number that finishes the washing: 47 leave the dust at opacity 20 and the
        // 48th moves the level to stage 1.
        strokes(48);
        d().up(250, 450);
    }
    // Grabs the towel and wipes the drops, first kind first, then the second kind.
    void wipe(int firstKind = Level::kFirstKindDrops, int secondKind = Level::kSecondKindDrops, bool lift = true) {
        d().down(303, 707);
        for (int i = 0; i < firstKind; ++i) {
            // A drop is wiped by moving the held towel to the drop's centre. The centre is read
            // from the node at each step, so the helper does not depend on a list of places.
            Vec2 c = centreOf(level->firstKindDrop(i));
            d().move(c.x, c.y);
        }
        for (int i = 0; i < secondKind; ++i) {
            Vec2 c = centreOf(level->secondKindDrop(i));
            d().move(c.x, c.y);
        }
        // With `lift` false the finger stays down, so that a test can look at the state between
        // the last drop and the release.
        if (lift) d().up(303, 600);
    }
    // Washed and dried, with the four decorating tools enabled (2 s after drying).
    void washAndDry() {
        untilTouchable();
        wash();
        // The stage steps from 0 through 1 (washed) to 2 (dried), and wiping needs stage 1 because
        // the towel is dimmed until then. Like any ASSERT in a helper, a failure ends the helper
        // and the calling test goes on.
        ASSERT_EQ(st().stage, 1);
        wipe();
        ASSERT_EQ(st().stage, 2);
        // A little over the 2 s after which the decorating tools are enabled. A tool tapped sooner
        // would not open its chooser.
        d().wait(2.1);
    }
    // Opens the tool's chooser, waits for its box and taps option n; then waits until the tools
    // take touches again.
    void choose(Level::Tool t, int n) {
        tapNode(level->toolItem(t));
        // The box stays shut for about half a second and then grows to full size. A tap made
        // before that hits no option and closes the chooser, so this wait has to outlast the
        // growth.
        d().wait(0.8);
        tapNode(level->option(t, n));
        d().wait(1.6);
    }
    // Takes the brush and rubs over every checkpoint, finger still down.
    void brushCheckpoints() {
        // Read before the touch, since the brush has to be taken where it currently stands. It
        // returns to its place at x 150 after being let go.
        Vec2 b = centreOf(level->handBrush());
        d().down(b.x, b.y);
        for (int i = 0; i < Level::kCheckpoints; ++i) {
            Vec2 c = Level::checkpointAt(i);
            // One unit off the checkpoint's own point still counts as touching it. The finger is
            // left down on the last checkpoint, so the caller chooses between lifting, which does
            // not finish the pattern, and moving to kClear, which does.
            d().move(c.x + 1, c.y + 1);
        }
    }
    // A point the brush can stand on without touching any checkpoint.
    static constexpr Vec2 kClear{900, 620};
};

// ---- the screen ----

TEST_F(Level5Test, TheScreenIsBuiltWithEveryToolDimmedAndEveryChoiceHidden) {
    // The scale expected of most pictures: one factor for both axes, so they keep their
    // proportions although the positions use a separate factor for x and for y.
    const float k = POSMEAN();
    // One row of the table: `at` is in design units and is compared with the node's position after
    // conversion, while the scales are compared as they are. `what` names the row in a failure
    // message.
    struct Expect {
        const char* what;
        const Node* node;
        Vec2 at;
        float sx, sy;
        int z;
        bool visible;
    };
    // Two ways of hiding appear here. The shower head and the towel in hand are visible nodes at
    // scale 0, shown by scaling them up when the tool is taken. Done, the drops and the puddles
    // have their real scale and are switched off through visibility.
    const Expect expected[] = {
        {"bus", level->bus(), {512, 384}, k, k, 3, true},
        {"dust", level->dust(), {512, 384}, k, k, 11, true},
        {"shower tool", level->showerTool(), {169, 708}, k, k, 3, true},
        {"towel tool", level->towelTool(), {303, 707}, k, k, 3, true},
        {"shower head", level->showerHead(), {185, 688}, 0, 0, 20, true},
        {"towel in hand", level->towelInHand(), {334, 710}, 0, 0, 20, true},
        {"towel probe", level->towelProbe(), {334, 710}, k * 0.25f, k * 0.25f, -1, true},
        {"spray probe", level->sprayProbe(), {1000, 1000}, k * 0.5f, k * 0.5f, -1, true},
        {"spray", level->spray(), {292, 746}, 1, 1, 20, true},
        {"Done", level->doneButton(), {970, 515}, k, k, 0, false},
        {"paint layer", level->paintLayer(), {512, 384}, 1, 1, 8, true},
        {"first drop", level->firstKindDrop(0), {144, 284}, k, k, 11, false},
        {"ninth drop", level->firstKindDrop(8), {278, 411}, k * 0.8f, k * 0.8f, 11, false},
        {"last second-kind drop", level->secondKindDrop(7), {166, 376}, k, k, 11, false},
        {"first puddle", level->puddle(0), {297, 128}, k, k, 0, false},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.what);
        EXPECT_NEAR(at(e.node).x, e.at.x, 0.01);
        EXPECT_NEAR(at(e.node).y, e.at.y, 0.01);
        EXPECT_NEAR(e.node->getScaleX(), e.sx, 1e-4);
        EXPECT_NEAR(e.node->getScaleY(), e.sy, 1e-4);
        EXPECT_EQ(e.node->getZOrder(), e.z);
        EXPECT_EQ(e.node->isVisible(), e.visible);
    }
    // 150 is the opacity of a tool that cannot be used yet and 255 that of a ready one. At the
    // start the shower is the one tool that is ready.
    EXPECT_EQ(level->towelTool()->getOpacity(), 150);
    EXPECT_EQ(level->showerTool()->getOpacity(), 255);
    EXPECT_EQ(level->doneButton()->getTag(), 4444);
    // The paint layer is sized in window pixels rather than design units, cut down to whole
    // numbers as the casts here do.
    EXPECT_EQ(level->paintLayer()->pixelsWide(), int(1024 * POSX()));
    EXPECT_EQ(level->paintLayer()->pixelsHigh(), int(768 * POSY()));
    EXPECT_FALSE(level->spray()->isActive());

    const Vec2 toolAt[Level::kTools] = {{441, 705}, {577, 705}, {716, 704}, {854, 706}};
    for (int t = 0; t < Level::kTools; ++t) {
        SCOPED_TRACE(t);
        auto tool = Level::Tool(t);
        EXPECT_EQ(level->toolItem(tool)->getOpacity(), 150);
        EXPECT_FALSE(level->toolMenu(tool)->isEnabled());
        EXPECT_NEAR(at(level->toolMenu(tool)).x, toolAt[t].x, 0.01);
        EXPECT_NEAR(at(level->toolMenu(tool)).y, toolAt[t].y, 0.01);
        EXPECT_FALSE(level->chooserBackground(tool)->isVisible());
        EXPECT_EQ(level->chooserBackground(tool)->getTag(), 101 + t);
        EXPECT_EQ(level->chooserBox(tool)->getScaleX(), 0);
        // The tag encodes tool and option together: tool index 2 with option 7 gives 1027. Options
        // are numbered from 1, so the loop starts there.
        for (int n = 1; n <= Level::kOptions; ++n) EXPECT_EQ(level->option(tool, n)->getTag(), 1000 + 10 * t + n);
    }
    // Options 1 and 6 share a column; 5 stands 500 box units right of 1.
    Vec2 o1 = level->option(Level::kColour, 1)->getParent()->getPosition();
    Vec2 o6 = level->option(Level::kColour, 6)->getParent()->getPosition();
    Vec2 o5 = level->option(Level::kColour, 5)->getParent()->getPosition();
    // These are positions inside the chooser's box, in the box's own units, so they are compared
    // without any conversion.
    EXPECT_EQ(o1, (Vec2{100, 300}));
    EXPECT_EQ(o6, (Vec2{100, 125}));
    EXPECT_EQ(o5, (Vec2{600, 300}));

    // The children wait beyond the left and right edges of the 1024-wide canvas, and are invisible
    // as well, until the completion brings them on.
    const Vec2 childStart[Level::kChildren] = {{-100, 90}, {-200, 86}, {1100, 86}, {1115, 90}};
    const char* idle[Level::kChildren] = {"idle_stand_with_iblink", "Ideal_EB", "Ideal_EB", "idle_stand_with_iblink"};
    for (int i = 0; i < Level::kChildren; ++i) {
        SCOPED_TRACE(i);
        SkeletonNode* c = level->child(i);
        EXPECT_TRUE(c->isValid());
        EXPECT_FALSE(c->isVisible());
        EXPECT_NEAR(at(c).x, childStart[i].x, 0.01);
        EXPECT_NEAR(c->getScaleX(), k * 0.35f, 1e-4);
        EXPECT_FLOAT_EQ(c->getTimeScale(), 0.7f);
        EXPECT_EQ(c->currentAnimationName(0), idle[i]);
        EXPECT_EQ(c->getZOrder(), 100);
    }

    ASSERT_NE(level->settingsPanel(), nullptr);
    EXPECT_FLOAT_EQ(level->settingsPanel()->getPositionX(), 770 * POSX());
    EXPECT_FLOAT_EQ(level->settingsPanel()->getPositionY(), -95 * POSY());
    EXPECT_EQ(level->settingsPanel()->getZOrder(), 50);
    // The last call the host has received once the level is open, so any later host call added to
    // the opening would break this check.
    EXPECT_EQ(game.host.calls.back(), "hideMore");
    EXPECT_FALSE(game.logged("missing"));
}

// ---- the opening ----

TEST_F(Level5Test, NothingAnswersUntilThePromptHasPlayedAndTheBackKeyWaitsOneSecond) {
    // The two waits bracket the prompt's moment: silent at about 0.45 s, played by about 0.55 s.
    // The same pattern, one check just before a limit and one just after, recurs in the timing
    // tests below.
    d().wait(0.45);
    EXPECT_EQ(played("aw the bus looks so dirty can you clean it.mp3"), 0);
    d().wait(0.1);
    EXPECT_EQ(played("aw the bus looks so dirty can you clean it.mp3"), 1);

    d().back();  // under one second: nothing
    EXPECT_EQ(runningClass(), "Cleaning_View");

    // Waits for an instant counted from the opening instead of a fixed length, so the time used by
    // the earlier waits and key press does not shift the 3.3 s mark.
    d().wait(3.3 - (d().now() - openedAt));
    d().tap(169, 708);  // 3.3 s: the layer takes no touches yet
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_EQ(played(kTap), 0);
    EXPECT_FALSE(st().shower_held);

    // Together with the check at 3.3 s this places the enabling of touches between 3.3 s and 3.55
    // s after the opening.
    d().wait(3.55 - (d().now() - openedAt));
    EXPECT_TRUE(level->isTouchEnabled());
    d().wait(0.15);  // the shower tool pulses: 0.2 s after the prompt ends it is at its smallest
    EXPECT_NEAR(level->showerTool()->getScaleX(), POSMEAN() * 0.9f, 0.02);
    d().down(169, 708);
    EXPECT_TRUE(st().shower_held);
    EXPECT_EQ(played(kTap), 1);
}

// ---- washing ----

TEST_F(Level5Test, FortyEightCountedStrokesWashTheBusAndBringOutTheDrops) {
    untilTouchable();
    grabShower();
    EXPECT_EQ(level->showerTool()->getScaleX(), 0);
    EXPECT_NEAR(level->showerHead()->getScaleX(), POSMEAN(), 1e-4);
    EXPECT_TRUE(level->spray()->isActive());
    EXPECT_EQ(played("shower.mp3"), 1);
    EXPECT_FALSE(level->settingsPanel()->gearButton()->isVisible());

    strokes(47);
    EXPECT_EQ(level->dust()->getOpacity(), 255 - 47 * 5);
    EXPECT_EQ(st().stage, 0);
    EXPECT_FALSE(level->firstKindDrop(0)->isVisible());
    size_t before = mark();
    strokes(1, 47);
    EXPECT_EQ(level->dust()->getOpacity(), 0);
    EXPECT_EQ(st().stage, 1);
    EXPECT_TRUE(st().wash_done);
    EXPECT_FALSE(st().shower_held);
    for (int i = 0; i < Level::kFirstKindDrops; ++i) EXPECT_TRUE(level->firstKindDrop(i)->isVisible()) << i;
    for (int i = 0; i < Level::kSecondKindDrops; ++i) EXPECT_TRUE(level->secondKindDrop(i)->isVisible()) << i;
    for (int i = 0; i < Level::kPuddles; ++i) EXPECT_TRUE(level->puddle(i)->isVisible()) << i;
    EXPECT_EQ(burstsOf("DressChange.plist"), 1);
    EXPECT_EQ(game.trace(before).effectsPlayed(), std::vector<std::string>{"particle 2.mp3"});
    bool stoppedAll = false;
    for (size_t i = before; i < d().events().size(); ++i)
        stoppedAll |= d().events()[i]["ev"] == "effect" && d().events()[i].value("op", std::string()) == "stopAll";
    EXPECT_TRUE(stoppedAll);  // the looped shower goes with it
    EXPECT_EQ(level->showerTool()->getOpacity(), 150);
    EXPECT_NEAR(at(level->showerTool()).x, 169, 0.01);
    EXPECT_EQ(level->towelTool()->getOpacity(), 255);
    EXPECT_TRUE(level->settingsPanel()->gearButton()->isVisible());

    // The shower is done with: it cannot be taken again.
    d().up(250, 450);
    d().down(169, 708);
    EXPECT_FALSE(st().shower_held);
    EXPECT_EQ(played("shower.mp3"), 1);
}

TEST_F(Level5Test, OnlySidewaysStrokesCountAndLeftNeedsTwentyMoreThanRight) {
    untilTouchable();
    grabShower();
    // This move counts although x 250 is just 81 right of the grab point, less than a stroke to
    // the right needs. The reference it is measured from is therefore not the grab point, and the
    // test uses this stroke to set a known one.
    strokes(1);  // counted: the reference is now the touch at x 250
    ASSERT_EQ(level->dust()->getOpacity(), 250);
    struct Move {
        float x, y;
        bool counts;
    };
    // Each row moves from where the last counted stroke left the reference.
    const Move moves[] = {
        {250, 450, false},  // held still
        {250, 300, false},  // straight down
        {250, 560, false},  // straight up
        {374, 450, false},  // 124 right
        {376, 450, true},   // 126 right: the reference is now 376
        {232, 450, false},  // 144 left
        {230, 450, true},   // 146 left
    };
    // Runs alongside the dust's opacity, starting after the one stroke already counted and
    // dropping by 5 for each row marked as counting.
    int opacity = 250;
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << m.x << "," << m.y);
        d().move(m.x, m.y);
        if (m.counts) opacity -= 5;
        EXPECT_EQ(level->dust()->getOpacity(), opacity);
    }
}

TEST_F(Level5Test, TheHeadStopsAtXEightHundredThirtyButFollowsTheFingerUpAndDown) {
    untilTouchable();
    grabShower();
    d().move(820, 400);
    EXPECT_NEAR(at(level->showerHead()).x, 820, 0.01);
    // Past the limit the head keeps the last x it accepted, 820, and is not moved on to 830. The
    // two axes are handled apart, so y still follows.
    d().move(900, 300);
    EXPECT_NEAR(at(level->showerHead()).x, 820, 0.01);
    EXPECT_NEAR(at(level->showerHead()).y, 300, 0.01);
    // The spray follows the head a move behind.
    d().move(950, 500);
    // The finger is now at (950, 500), yet the spray and its probe are placed from where the head
    // stood after the previous move, (820, 300). The spray lies 130 right and 100 up of that point
    // and the probe 100 below it.
    EXPECT_NEAR(at(level->spray()).x, 820 + 130, 0.01);
    EXPECT_NEAR(at(level->spray()).y, 300 + 100, 0.01);
    EXPECT_NEAR(at(level->sprayProbe()).y, 300 - 100, 0.01);
}

TEST_F(Level5Test, LiftingKeepsTheDustAndTheWashPromptWaitsOneSixTwoSeconds) {
    untilTouchable();
    grabShower();
    strokes(20);
    d().up(250, 450);
    // 20 strokes of 5 each. The dust keeps its opacity while the shower is down, so washing can be
    // done in several goes.
    EXPECT_EQ(level->dust()->getOpacity(), 255 - 100);
    EXPECT_NEAR(at(level->showerHead()).x, 185, 0.01);
    EXPECT_EQ(level->showerHead()->getScaleX(), 0);
    EXPECT_FALSE(level->spray()->isActive());
    EXPECT_NEAR(at(level->showerTool()).x, 169, 0.01);
    // The prompt came with the first grab. The next one is allowed once 1.62 s have gone by, so
    // the grab straight after this stays silent and the one following the 1.7 s wait speaks again.
    EXPECT_EQ(played(kWashPrompt), 1);

    // Taken again within 1.62 s of the prompt: no prompt; the looped sound starts again.
    grabShower();
    EXPECT_EQ(played(kWashPrompt), 1);
    EXPECT_EQ(played("shower.mp3"), 2);
    d().up(169, 708);
    d().wait(1.7);
    grabShower();
    EXPECT_EQ(played(kWashPrompt), 2);
    EXPECT_EQ(level->dust()->getOpacity(), 255 - 100);
}

TEST_F(Level5Test, ReleasingTheShowerStopsItsOwnLoopedSound) {
    untilTouchable();
    grabShower();
    // The handle of the looped sound, kept in the state from the grab on. 0 would mean that no
    // sound was started.
    unsigned id = st().shower_effect;
    ASSERT_NE(id, 0u);
    size_t before = mark();
    d().up(169, 708);
    bool stopped = false;
    for (size_t i = before; i < d().events().size(); ++i) {
        auto& e = d().events()[i];
        // Looks for a stop carrying this very id. A stopAll would not satisfy it, because
        // releasing the shower has to leave other sounds playing.
        stopped |= e["ev"] == "effect" && e.value("op", std::string()) == "stop" && e["id"] == id;
    }
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(st().shower_sound_on);
}

// ---- drying ----

TEST_F(Level5Test, ADriedDropIsSkippedAndTheCountGrowsOncePerDrop) {
    untilTouchable();
    wash();
    d().down(303, 707);
    EXPECT_TRUE(st().towel_held);
    Vec2 c = centreOf(level->firstKindDrop(0));
    d().move(c.x, c.y);
    // A dried drop is marked by opacity 0 and keeps its place, so the towel can still run over it.
    // The count must not grow again when it does.
    EXPECT_EQ(level->firstKindDrop(0)->getOpacity(), 0);
    EXPECT_EQ(st().dried_count, 1);
    // A step of one unit and back, so both moves still cover the same drop.
    d().move(c.x + 1, c.y);
    d().move(c.x, c.y);
    EXPECT_EQ(st().dried_count, 1);
    EXPECT_EQ(level->firstKindDrop(0)->getOpacity(), 0);
}

TEST_F(Level5Test, TheTowelSpeaksOnTheNextFrameAndRubsAfterAPause) {
    untilTouchable();
    wash();
    size_t before = mark();
    d().down(303, 707);
    d().steps(1);
    EXPECT_EQ(game.trace(before).effectsPlayed(), (std::vector<std::string>{kTap, "wipe it properly .mp3"}));
    Vec2 c = centreOf(level->firstKindDrop(0));
    d().move(c.x, c.y);
    d().wait(0.85);
    EXPECT_EQ(game.trace(before).played("towel rub.mp3"), 0);
    d().wait(0.1);
    EXPECT_EQ(game.trace(before).played("towel rub.mp3"), 1);
    // Lifting cancels a rub still pending.
    c = centreOf(level->firstKindDrop(1));
    d().move(c.x, c.y);
    d().up(c.x, c.y);
    d().wait(1.0);
    EXPECT_EQ(game.trace(before).played("towel rub.mp3"), 1);
}

TEST_F(Level5Test, EveryFirstKindDropAloneDoesNotFinishTheDrying) {
    untilTouchable();
    wash();
    // The second kind is kept out of the towel's way by wiping only the first kind's places
    // whose box misses every second-kind drop.
    d().down(303, 707);
    for (int i = 0; i < Level::kFirstKindDrops; ++i) {
        Vec2 c = centreOf(level->firstKindDrop(i));
        d().move(c.x, c.y);
    }
    int leftWet = 0;
    // Adds 1 for each second-kind drop that is still opaque. The assertion below guards the test
    // itself: had the sweep happened to dry them all, the checks after it would prove nothing.
    for (int i = 0; i < Level::kSecondKindDrops; ++i) leftWet += level->secondKindDrop(i)->getOpacity() != 0;
    ASSERT_GT(leftWet, 0);
    EXPECT_EQ(st().dried_count, Level::kFirstKindDrops);
    EXPECT_EQ(st().stage, 1);
    EXPECT_FALSE(st().dry_done);
    // Lifting is tried as well, to show that neither the drag nor the release ends the drying
    // while drops of the second kind remain.
    d().up(303, 600);
    EXPECT_EQ(st().stage, 1);
    EXPECT_EQ(played(kColourTheBus), 0);
}

TEST_F(Level5Test, DryingFinishesInTheDragButTheNextPromptWaitsForTheLift) {
    untilTouchable();
    wash();
    wipe(Level::kFirstKindDrops, Level::kSecondKindDrops, false);
    EXPECT_TRUE(st().dry_done);
    EXPECT_EQ(st().stage, 2);
    EXPECT_EQ(burstsOf("clean (2).plist"), 1);
    EXPECT_EQ(played(kColourTheBus), 0);
    EXPECT_EQ(level->towelInHand()->getScaleX(), 0);
    EXPECT_EQ(level->towelTool()->getOpacity(), 150);
    size_t before = mark();
    d().up(303, 600);
    EXPECT_EQ(game.trace(before).effectsPlayed(), (std::vector<std::string>{"particle 2.mp3", kColourTheBus}));
    EXPECT_NEAR(at(level->towelTool()).x, 303, 0.01);
    EXPECT_EQ(level->towelTool()->getNumberOfRunningActions(), 0u);  // its pulse ended

    // The decorating tools light up 2 s after the drying, all at once; the colour tool pulses.
    EXPECT_FALSE(level->toolMenu(Level::kColour)->isEnabled());
    d().wait(2.0);
    for (int t = 0; t < Level::kTools; ++t) {
        EXPECT_TRUE(level->toolMenu(Level::Tool(t))->isEnabled()) << t;
        EXPECT_EQ(level->toolItem(Level::Tool(t))->getOpacity(), 255) << t;
    }
    EXPECT_GT(level->toolItem(Level::kColour)->getNumberOfRunningActions(), 0u);
    // The towel is done with.
    d().down(303, 707);
    EXPECT_FALSE(st().towel_held);
}

// ---- the choosers ----

TEST_F(Level5Test, TheColourChooserGrowsAfterHalfASecondAndTakesEveryTouch) {
    washAndDry();
    size_t before = mark();
    tapNode(level->toolItem(Level::kColour));
    EXPECT_TRUE(level->chooserBackground(Level::kColour)->isVisible());
    EXPECT_FALSE(level->isTouchEnabled());
    for (int t = 0; t < Level::kTools; ++t) EXPECT_FALSE(level->toolMenu(Level::Tool(t))->isEnabled()) << t;
    EXPECT_FALSE(level->settingsPanel()->gearButton()->isVisible());
    std::vector<std::string> want{kTap, "choose your favorite color .mp3"};
    EXPECT_EQ(game.trace(before).effectsPlayed(), want);

    d().wait(0.45);
    EXPECT_EQ(level->chooserBox(Level::kColour)->getScaleX(), 0);
    // A tap while the box is still shut chooses nothing: it only closes the chooser.
    d().tap(250, 460);
    EXPECT_FALSE(st().color_chosen);
    EXPECT_FALSE(level->chooserBackground(Level::kColour)->isVisible());

    // The prompt is only for the first opening.
    d().wait(1.1);
    before = mark();
    tapNode(level->toolItem(Level::kColour));
    EXPECT_EQ(game.trace(before).effectsPlayed(), std::vector<std::string>{kTap});
    d().wait(0.75);
    EXPECT_NEAR(level->chooserBox(Level::kColour)->getScaleX(), 1.0f, 1e-4);
    tapNode(level->option(Level::kColour, 4));
    EXPECT_TRUE(st().color_chosen);
    EXPECT_EQ(st().color_number, 4);
}

TEST_F(Level5Test, ClosingAChooserReenablesTheToolsAfterASecondAndChangesNothingElse) {
    washAndDry();
    for (int t = 0; t < Level::kTools; ++t) {
        SCOPED_TRACE(t);
        auto tool = Level::Tool(t);
        tapNode(level->toolItem(tool));
        d().wait(0.8);
        // A tap on the background counts as closing without a choice.
        d().tap(60, 60);  // the background, away from the box
        EXPECT_FALSE(level->chooserBackground(tool)->isVisible());
        EXPECT_EQ(level->chooserBox(tool)->getScaleX(), 0);
        EXPECT_TRUE(level->settingsPanel()->gearButton()->isVisible());
        d().wait(0.95);
        EXPECT_FALSE(level->toolMenu(tool)->isEnabled());
        d().wait(0.1);
        EXPECT_TRUE(level->toolMenu(tool)->isEnabled());
        EXPECT_TRUE(level->isTouchEnabled());
        // The flags belong to the state and are checked after each of the four choosers, so a flag
        // set by closing one would show up in that tool's own trace.
        EXPECT_FALSE(st().color_chosen || st().pattern_chosen || st().sticker_placed || st().tyre_chosen);
        EXPECT_FALSE(st().done_armed);
        EXPECT_FALSE(level->doneButton()->isVisible());
    }
    // The pictures on the bus must be untouched too: no colour, no pattern, and the plain tyres
    // still on.
    EXPECT_FALSE(level->colourOverlay()->isVisible());
    EXPECT_FALSE(level->patternOverlay()->isVisible());
    EXPECT_TRUE(level->plainTyre(0)->isVisible());
}

TEST_F(Level5Test, EachChoiceSpeaksByTheParityOfItsNumber) {
    washAndDry();
    struct Case {
        Level::Tool tool;
        int n;
        std::vector<std::string> sounds;  // after the tap
    };
    const Case cases[] = {
        {Level::kColour, 3, {kTap, "color sparkle.mp3", "nice color.mp3"}},
        {Level::kColour, 8, {kTap, "color sparkle.mp3", "good choice.mp3"}},
        {Level::kSticker, 1, {kTap, "sticker sparkle.mp3", "super cool.mp3"}},
        {Level::kSticker, 2, {kTap, "sticker sparkle.mp3", "lovely.mp3"}},
        {Level::kTyre, 5, {kTap, "tyre sparkle.mp3", "good choice.mp3"}},
        {Level::kTyre, 6, {kTap, "tyre sparkle.mp3", "so smart.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << " option " << c.n);
        tapNode(level->toolItem(c.tool));
        d().wait(0.8);
        size_t before = mark();
        tapNode(level->option(c.tool, c.n));
        EXPECT_EQ(game.trace(before).effectsPlayed(), c.sounds);
        d().wait(1.6);
    }
    EXPECT_EQ(level->colourOverlay()->getFileName(), "phase5_Color_bus_8.png");
    EXPECT_EQ(level->colouredWindows()->getFileName(), "phase5_Bus_Window8.png");
    EXPECT_EQ(level->newTyre(0)->getFileName(), "phase5_Tyre_6.png");
    EXPECT_EQ(level->newTyre(1)->getFileName(), "phase5_Tyre_6.png");
    EXPECT_TRUE(level->newTyre(1)->isVisible());
    EXPECT_FALSE(level->plainTyre(0)->isVisible());
    EXPECT_FALSE(level->plainTyre(1)->isVisible());
    // "stylish tire" once, a second after the first tyres.
    EXPECT_EQ(played("stylish tire .mp3"), 1);
}

TEST_F(Level5Test, DoneShowsOnlyWhenEveryChoiceIsMadeButThePatternSkipsTheStickers) {
    washAndDry();
    choose(Level::kColour, 1);
    choose(Level::kTyre, 1);
    // Two separate things: `done_armed` makes the Done spot answer a tap, while the button's
    // visibility follows a stricter rule. Here the first holds and the second does not.
    ASSERT_TRUE(st().done_armed);
    EXPECT_FALSE(level->doneButton()->isVisible());
    // With colour and tyres and no sticker and no pattern, none of the other three shows it.
    for (Level::Tool t : {Level::kColour, Level::kTyre}) {
        choose(t, 2);
        EXPECT_FALSE(level->doneButton()->isVisible()) << t;
    }
    // Choosing a pattern checks colour and tyres but not the stickers, so the button appears
    // although no sticker has been placed.
    choose(Level::kPattern, 2);
    EXPECT_TRUE(level->doneButton()->isVisible());
    EXPECT_FALSE(st().sticker_placed);
    // Opening a chooser hides it; closing it applies the full rule, which still lacks stickers.
    tapNode(level->toolItem(Level::kColour));
    EXPECT_FALSE(level->doneButton()->isVisible());
    d().wait(0.8);
    // Closing without a choice runs the rule that also asks for a sticker, so a button that was
    // showing before the chooser opened stays hidden afterwards.
    d().tap(60, 60);
    EXPECT_FALSE(level->doneButton()->isVisible());
}

// The sticker's choice applies the rule that asks for the pattern as well. With colour, tyres and
// sticker chosen, the missing pattern alone keeps the button away.
TEST_F(Level5Test, AStickerBeforeThePatternKeepsDoneHidden) {
    washAndDry();
    choose(Level::kColour, 1);
    choose(Level::kTyre, 1);
    choose(Level::kSticker, 1);
    EXPECT_FALSE(level->doneButton()->isVisible());
    EXPECT_TRUE(st().done_armed);
}

// ---- the pattern ----

TEST_F(Level5Test, APatternBeforeAnyColourIsCoveredByThePlainBus) {
    // The paint layer needs a renderer behind it to hold pixels: the level is opened again
    // once one is attached.
    game.runtime().attachHeadlessRenderer();
    // The renderer has to be attached before the level builds its paint layer, and SetUp has
    // already built one without it. open() replaces that level and resets `level` and
    // `firstEvent`.
    open();
    washAndDry();
    choose(Level::kPattern, 3);
    EXPECT_TRUE(level->patternOverlay()->isVisible());
    EXPECT_EQ(level->patternOverlay()->getFileName(), "phase5_Bus_Pattern_3.png");
    EXPECT_NEAR(at(level->paintLayer()).x, 512, 0.01);
    EXPECT_TRUE(level->handBrush()->isVisible());
    EXPECT_NEAR(at(level->handBrush()).x, 150, 0.01);
    EXPECT_EQ(st().brush_mode, 1);
    // -1 marks a checkpoint the brush has not touched yet. Touching one stores its own index
    // there.
    for (int i = 0; i < Level::kCheckpoints; ++i) EXPECT_EQ(st().checkpoint[i], -1);
    RenderTexture* paint = level->paintLayer();
    // Skips rather than fails where the layer has no pixels to read. The checks above do not need
    // pixels and have already run.
    if (!paint->isBacked()) GTEST_SKIP() << "no renderer: the cover's pixels cannot be read";
    // Where the bus's body is, the cover is opaque; a later colour lays its own picture over it.
    auto bodyPixel = [&] {
        // The pixels are read afresh on each call, so the lambda can compare the cover before and
        // after a new colour.
        PixelData px = paint->readPixels();
        Vec2 body = d().canvasToWindow({512, 330});
        // Rows are counted from the top while window y grows upward, so y is flipped, and each
        // pixel takes 4 bytes. With a layer of 1280 by 800 and the window point (640, 343), the
        // row is 800 - 1 - 343 = 456 and the index (456 * 1280 + 640) * 4.
        size_t i = (size_t(px.height - 1 - int(body.y)) * size_t(px.width) + size_t(body.x)) * 4;
        EXPECT_LT(i + 3, px.rgba.size());
        // ASSERT cannot be used in a lambda that returns a value, so an index out of range gives
        // back an empty list. The size checks at the callers turn that into a failure before any
        // element is read.
        if (i + 3 >= px.rgba.size()) return std::vector<int>{};
        return std::vector<int>{px.rgba[i], px.rgba[i + 1], px.rgba[i + 2], px.rgba[i + 3]};
    };
    std::vector<int> plain = bodyPixel();
    ASSERT_EQ(plain.size(), 4u);
    EXPECT_GT(plain[3], 200);
    choose(Level::kColour, 2);
    // The pattern is chosen a second time because that lays a new cover, now made from the
    // coloured bus.
    choose(Level::kPattern, 3);
    std::vector<int> coloured = bodyPixel();
    ASSERT_EQ(coloured.size(), 4u);
    EXPECT_GT(coloured[3], 200);
    // Compares red, green and blue and leaves out alpha, which is high in both covers and would
    // not tell them apart.
    EXPECT_NE(std::vector<int>(plain.begin(), plain.begin() + 3), std::vector<int>(coloured.begin(), coloured.begin() + 3));
}

TEST_F(Level5Test, ThePatternFinishesOnlyOnAMoveThatTouchesNoCheckpoint) {
    washAndDry();
    choose(Level::kColour, 2);
    choose(Level::kPattern, 1);
    brushCheckpoints();
    for (int i = 0; i < Level::kCheckpoints; ++i) EXPECT_EQ(st().checkpoint[i], i) << i;
    EXPECT_EQ(st().brush_mode, 1);
    size_t before = mark();
    d().up(Level::checkpointAt(10).x, Level::checkpointAt(10).y);
    EXPECT_EQ(st().brush_mode, 1);  // lifting does not finish it
    EXPECT_EQ(st().brush_held, 0);
    EXPECT_FALSE(level->isTouchEnabled());
    // Eleven painting moves: odd, so "awesome", and touches back after 1.2 s.
    EXPECT_EQ(game.trace(before).effectsPlayed(), std::vector<std::string>{"awesome.mp3"});
    d().wait(1.15);
    EXPECT_FALSE(level->isTouchEnabled());
    d().wait(0.1);
    EXPECT_TRUE(level->isTouchEnabled());
    EXPECT_NEAR(at(level->handBrush()).x, 150, 0.01);

    Vec2 b = centreOf(level->handBrush());
    d().down(b.x, b.y);
    before = mark();
    d().move(kClear.x, kClear.y);
    EXPECT_EQ(st().brush_mode, 3);
    EXPECT_EQ(st().brush_held, 3);
    EXPECT_EQ(game.trace(before).effectsPlayed(), std::vector<std::string>{"particle 2.mp3"});
    EXPECT_EQ(burstsOf("clean (2).plist"), 2);  // the drying's and the pattern's
    EXPECT_FALSE(level->handBrush()->isVisible());
    EXPECT_EQ(level->handBrush()->getPosition(), (Vec2{50000, 50000}));
    EXPECT_EQ(level->paintLayer()->getPosition(), (Vec2{5000, 5000}));
    d().up(kClear.x, kClear.y);
    d().wait(1.0);
    EXPECT_EQ(played("paint sound.mp3"), 0);  // the pending paint sound was cancelled
}

TEST_F(Level5Test, PaintMovesAskForThePaintSoundOnceAndKeepTheFirstRequestsTime) {
    washAndDry();
    choose(Level::kPattern, 1);
    Vec2 b = centreOf(level->handBrush());
    d().down(b.x, b.y);
    double first = d().now();
    for (int i = 0; i < 30; ++i) d().move(b.x + 3 * (i % 2), b.y + 100);  // half a second of painting
    d().wait(0.8 - (d().now() - first) + 3 * kStep);
    EXPECT_EQ(played("paint sound.mp3"), 1);
    EXPECT_NEAR(game.trace().lastPlayTime("paint sound.mp3") - first, 0.8, 2 * kStep);
}

TEST_F(Level5Test, AStickerShowsAHalfRubbedPatternWhole) {
    washAndDry();
    choose(Level::kPattern, 4);
    Vec2 b = centreOf(level->handBrush());
    d().down(b.x, b.y);
    // A single checkpoint is touched, which leaves the pattern unfinished and the cover in place.
    d().move(Level::checkpointAt(3).x, Level::checkpointAt(3).y);
    d().up(Level::checkpointAt(3).x, Level::checkpointAt(3).y);
    // Longer than the 1.2 s for which a lift keeps touches off, so the sticker tool can be used
    // next.
    d().wait(1.5);
    ASSERT_NEAR(at(level->paintLayer()).x, 512, 0.01);
    choose(Level::kSticker, 5);
    // The cover is moved away and the pattern beneath it is visible in full. The place differs
    // from the finished brushing, which parks the cover at 5000.
    EXPECT_EQ(level->paintLayer()->getPosition(), (Vec2{50000, 50000}));
    EXPECT_TRUE(level->patternOverlay()->isVisible());
}

// ---- stickers ----

TEST_F(Level5Test, StickersArePickedInsideTheirAreaAndSlideAlongEachAxisApart) {
    washAndDry();
    choose(Level::kSticker, 7);
    // Stickers are children of the bus, so they travel with it, and are found by tag. The first
    // gets 9999, and `sticker_tag` holds the number the next one will take.
    Node* s = level->bus()->getChildByTag(9999);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(static_cast<Sprite*>(s)->getFileName(), "phase5_Sticker_7.png");
    // In the bus's own units, the place where a new sticker starts.
    EXPECT_EQ(s->getPosition(), (Vec2{434, 208}));
    EXPECT_EQ(s->getZOrder(), 100);
    EXPECT_EQ(st().sticker_tag, 10000);

    Vec2 c = centreOf(s);
    d().down(c.x, c.y);
    EXPECT_EQ(st().selected_sticker, 9999);
    // The sticker is raised by one on being picked and drops back to 100 on the first move.
    EXPECT_EQ(s->getZOrder(), 101);
    d().move(300, 400);
    EXPECT_NEAR(centreOf(s).x, 300, 0.05);
    EXPECT_NEAR(centreOf(s).y, 400, 0.05);
    EXPECT_EQ(s->getZOrder(), 100);
    // Above y 500 only x follows; beyond x 800 only y follows.
    d().move(350, 540);
    EXPECT_NEAR(centreOf(s).x, 350, 0.05);
    EXPECT_NEAR(centreOf(s).y, 400, 0.05);
    // The x of 850 is refused while the y of 450 is taken, so the sticker slides straight up from
    // 400 to 450.
    d().move(850, 450);
    EXPECT_NEAR(centreOf(s).x, 350, 0.05);
    EXPECT_NEAR(centreOf(s).y, 450, 0.05);
    d().up(850, 450);
    EXPECT_EQ(st().selected_sticker, 0);
    d().move(500, 300);  // no finger on it any more
    EXPECT_NEAR(centreOf(s).x, 350, 0.05);
}

TEST_F(Level5Test, AStickerTouchedOutsideItsPickAreaStaysPut) {
    washAndDry();
    choose(Level::kSticker, 1);
    Node* s = level->bus()->getChildByTag(9999);
    ASSERT_NE(s, nullptr);
    // Slid to the bus's low edge, where its lower part lies under y 200.
    Vec2 c = centreOf(s);
    d().down(c.x, c.y);
    d().move(400, 215);
    d().up(400, 215);
    Vec2 low = centreOf(s);
    // The sticker's centre sits near y 215, so this point is at about 185, outside the area where
    // stickers can be picked.
    float below = low.y - 30;  // still on the sticker, under y 200
    // Shows that the point does lie on the sticker. The refusal checked below then comes from the
    // pick area and not from a miss. The box is in the bus's units, hence the conversion.
    ASSERT_TRUE(s->getBoundingBox().containsPoint(level->bus()->convertToNodeSpace(d().canvasToWindow({low.x, below}))));
    Vec2 before = s->getPosition();
    d().down(low.x, below);
    EXPECT_EQ(st().selected_sticker, 0);
    d().move(500, 400);
    EXPECT_EQ(s->getPosition(), before);
    d().up(500, 400);
}

TEST_F(Level5Test, ANewColourSendsEveryStickerAwayAndLaterOnesStartAgainOnTheBus) {
    washAndDry();
    choose(Level::kSticker, 1);
    choose(Level::kSticker, 2);
    choose(Level::kColour, 5);
    for (int tag : {9999, 10000}) {
        Node* s = level->bus()->getChildByTag(tag);
        ASSERT_NE(s, nullptr) << tag;
        // The old stickers stay children of the bus and keep their tags. They are moved out of
        // sight, not deleted.
        EXPECT_EQ(s->getPosition(), (Vec2{100000, 100000})) << tag;
    }
    EXPECT_TRUE(st().sticker_placed);  // the flag stays
    choose(Level::kSticker, 3);
    // The tag counter runs on after a new colour, so the third sticker gets 10001 and cannot clash
    // with the two sent away.
    Node* later = level->bus()->getChildByTag(10001);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->getPosition(), (Vec2{434, 208}));
}

// ---- the completion ----

TEST_F(Level5Test, ATyreAloneArmsAHiddenDoneThatStillFinishesTheLevel) {
    washAndDry();
    choose(Level::kTyre, 2);
    EXPECT_TRUE(st().done_armed);
    EXPECT_FALSE(level->doneButton()->isVisible());
    size_t before = mark();
    d().tap(970, 515);
    EXPECT_EQ(game.trace(before).effectsPlayed(), std::vector<std::string>{"other button.mp3"});
    EXPECT_FALSE(st().done_armed);
    EXPECT_FALSE(level->isTouchEnabled());
    d().wait(1.87 + 7 + 0.7 + kStep);
    auto scenes = d().events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back()["class"], "Level_Screen");
    EXPECT_EQ(scenes.back()["transition"], "crossfade");
}

TEST_F(Level5Test, TheBackKeyDuringTheCompletionLeavesThroughTheFadeWithoutTheFlag) {
    washAndDry();
    choose(Level::kTyre, 2);
    d().tap(970, 515);
    // The completion has 0.57 s left to run, close enough to the end that a back key which failed
    // to cancel it would be caught.
    d().wait(9.0);  // level_page is 0.57 s away
    size_t before = mark();
    d().back();
    auto scenes = d().events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back()["class"], "Level_Screen");
    EXPECT_EQ(scenes.back()["transition"], "fade");
    EXPECT_NEAR(scenes.back()["duration"].get<double>(), 1.0, 1e-6);
    // Covers the 1 s fade and also passes the moment at which the completion would have stored its
    // flag and changed the scene.
    d().wait(2.0);
    for (const std::string& s : game.storeLog()) EXPECT_NE(s, "Level_6_Complete=true");
    bool stoppedAll = false;
    for (size_t i = before; i < d().events().size(); ++i)
        stoppedAll |= d().events()[i]["ev"] == "effect" && d().events()[i].value("op", std::string()) == "stopAll";
    EXPECT_TRUE(stoppedAll);
    EXPECT_EQ(runningClass(), "Level_Screen");
}

TEST_F(Level5Test, TheBackKeyMidWashReturnsToTheMap) {
    untilTouchable();
    grabShower();
    strokes(5);
    d().back();
    // Just over the fade's length, so the map is the running scene when its class is read.
    d().wait(1.1);
    EXPECT_EQ(runningClass(), "Level_Screen");
    for (const std::string& s : game.storeLog()) EXPECT_NE(s, "Level_6_Complete=true");
}

// The whole level through touches only, from the dusty bus to the map.
TEST_F(Level5Test, PlayedToTheEndTheBusDrivesOffTheChildrenClapAndTheMapComesBack) {
    washAndDry();
    choose(Level::kColour, 1);
    choose(Level::kPattern, 2);
    brushCheckpoints();
    d().move(kClear.x, kClear.y);
    d().up(kClear.x, kClear.y);
    ASSERT_EQ(st().brush_mode, 3);
    d().wait(1.0);
    choose(Level::kSticker, 1);
    Vec2 s = centreOf(level->bus()->getChildByTag(9999));
    d().drag(s.x, s.y, 300, 420, 0.3);
    choose(Level::kTyre, 1);
    ASSERT_TRUE(level->doneButton()->isVisible());
    d().wait(0.5);  // Done pulses

    size_t fromDone = mark();
    Vec2 done = centreOf(level->doneButton());
    d().tap(done.x, done.y);
    double tapped = d().now();
    Vec2 busAt = at(level->bus());
    d().wait(1.87 + 0.5 + 5.0);  // the bus is halfway
    EXPECT_NEAR(at(level->bus()).x, busAt.x + 500, 2);
    for (int i = 0; i < Level::kChildren; ++i) EXPECT_TRUE(level->child(i)->isVisible()) << i;
    EXPECT_NEAR(at(level->child(0)).x, 364, 0.01);
    EXPECT_NEAR(at(level->child(3)).x, 708, 0.01);
    EXPECT_NE(level->newTyre(0)->getRotation(), 0);
    EXPECT_EQ(LevelButon_Tap, 1);

    d().wait(9.57 + 0.8 + 0.1 - (d().now() - tapped));
    EXPECT_EQ(runningClass(), "Level_Screen");

    std::string missing;
    std::vector<std::string> wanted = {
        "aw the bus looks so dirty can you clean it.mp3", kTap, kWashPrompt, "shower.mp3", "particle 2.mp3",
        kTap, "wipe it properly .mp3", "particle 2.mp3", kColourTheBus,
        kTap, "choose your favorite color .mp3", kTap, "color sparkle.mp3", "nice color.mp3",
        kTap, "let's make design on bus .mp3", kTap, "particle 2.mp3",
        kTap, "choose your favorite sticker .mp3", kTap, "sticker sparkle.mp3", "super cool.mp3",
        kTap, "it's time to change the tires.mp3", kTap, "tyre sparkle.mp3", "good choice.mp3",
        "stylish tire .mp3", "other button.mp3", "the bus looks so clean and beautiful good job .mp3",
        "particle 3.mp3"};
    EXPECT_TRUE(inOrder(effectsPlayed(), wanted, &missing)) << "missing or out of order: " << missing;
    // The move that finished the pattern ended the painting: no praise followed the lift.
    EXPECT_EQ(played("awesome.mp3") + played("very good.mp3"), 0);

    // The advertisement 1.87 + 5 s after the tap; the flag, its flush and the cross-fade after 9.57 s.
    double adAt = -1;
    for (auto& e : d().events("bridge"))
        if (e.value("op", std::string()) == "ShowFullScreenAd") adAt = e["t"].get<double>();
    EXPECT_NEAR(adAt - tapped, 6.87, 2 * kStep);
    auto log = game.storeLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Level_6_Complete=true");
    EXPECT_EQ(log.back(), "flush");
    double leftAt = -1;
    for (auto& e : d().events("scene"))
        if (e.value("class", std::string()) == "Level_Screen") {
            leftAt = e["t"].get<double>();
            EXPECT_EQ(e["transition"], "crossfade");
            EXPECT_NEAR(e["duration"].get<double>(), 0.8, 1e-6);
        }
    EXPECT_NEAR(leftAt - tapped, 9.57, 2 * kStep);
    EXPECT_EQ(game.trace(fromDone).effectsPlayed().front(), "other button.mp3");
    EXPECT_FALSE(game.logged("missing"));
    EXPECT_FALSE(game.logged("no animation"));
    EXPECT_FALSE(game.logged("unknown animation"));
}

TEST_F(Level5Test, NoTouchCountsAfterTheDoneTap) {
    washAndDry();
    choose(Level::kSticker, 1);
    tapNode(level->toolItem(Level::kTyre));
    d().wait(0.8);
    // The tyre choice arms Done and starts the delay after which the tools are enabled again. The
    // tap on Done 0.3 s later falls inside that delay, and the enabling that is still to come must
    // not undo the completion's lock.
    tapNode(level->option(Level::kTyre, 1));
    d().wait(0.3);
    d().tap(970, 515);  // while the tyres' re-enable of the tools is still pending
    d().wait(1.2);      // past it, before the bus leaves
    EXPECT_FALSE(level->isTouchEnabled());
    for (int t = 0; t < Level::kTools; ++t) EXPECT_FALSE(level->toolItem(Level::Tool(t))->isEnabled()) << t;
    // Brings the time since the tap to about 2 s, past the bus's departure at 1.87 s. By then the
    // menus themselves are disabled and the tools dimmed to 150.
    d().wait(0.8);  // the bus leaves 1.87 s after the tap
    EXPECT_FALSE(level->isTouchEnabled());
    for (int t = 0; t < Level::kTools; ++t) {
        EXPECT_FALSE(level->toolMenu(Level::Tool(t))->isEnabled()) << t;
        EXPECT_EQ(level->toolItem(Level::Tool(t))->getOpacity(), 150) << t;
    }
}

}  // namespace
