// The window program's message box: shown over the frame for three seconds of real time or
// until a click, then dismissed, without ever holding up the loop.
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Texture2D.h"
#include "engine/platform/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/runtime/GlFrameRenderer.h"
#include "engine/runtime/MessageOverlay.h"

using namespace engine;

namespace {

// Steps a MessageOverlay by hand with chosen time deltas, so three seconds of display need no real
// waiting. MessageBox holds the one pending message, shared by the whole process; update picks it
// up, counts its time and dismisses it when that runs out, while press dismisses it at once. Most
// tests check this state and the quads drawn into a queue. The last one renders through OpenGL and
// reads pixels back.
const Size kWin{1024, 768};

// The pending message outlives a test, so it is dismissed both before and after; otherwise a box
// left by one test would show up in the next.
class MessageOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogToStderr(false);  // the font cache names its fallback font once
        MessageBox::dismiss();
    }
    void TearDown() override {
        MessageBox::dismiss();
        setLogToStderr(true);
    }
    MessageOverlay overlay;
};

// Draws into a fresh queue, so the count covers the overlay alone and needs no OpenGL context.
size_t quadsDrawn(const MessageOverlay& o) {
    RenderQueue q;
    o.draw(q);
    return q.quadCount();
}

}  // namespace

// With no box, press must return false, since its result tells the caller whether the click was
// used up.
TEST_F(MessageOverlayTest, NothingShowsWithoutAMessage) {
    overlay.update(0.016, kWin);
    EXPECT_FALSE(overlay.isShowing());
    EXPECT_EQ(quadsDrawn(overlay), 0u);
    EXPECT_FALSE(overlay.press()) << "a press with no box must reach the game";
}

TEST_F(MessageOverlayTest, AMessageShowsCentredForThreeSecondsThenIsDismissed) {
    MessageBox::show("Tirimo", "Please connect to the internet");
    overlay.update(0.016, kWin);
    ASSERT_TRUE(overlay.isShowing());
    EXPECT_EQ(overlay.shown()->title, "Tirimo");
    EXPECT_GE(quadsDrawn(overlay), 3u) << "panel, title and text";
    Rect r = overlay.panelRect();
    EXPECT_NEAR(r.minX() + r.size.width / 2, kWin.width / 2, 0.5f);
    EXPECT_NEAR(r.minY() + r.size.height / 2, kWin.height / 2, 0.5f);
    EXPECT_GT(r.size.width, 0);
    EXPECT_LE(r.size.width, kWin.width);

    // The update that first shows the message does not count towards its time. These 179 steps
    // make 2.983 s, just under the limit, and the 1/30 s step after them brings it to 3.017 s.
    for (int i = 0; i < 179; ++i) overlay.update(1.0 / 60, kWin);  // 2.98 s
    EXPECT_TRUE(overlay.isShowing());
    EXPECT_TRUE(MessageBox::pendingMessage().has_value());
    overlay.update(1.0 / 30, kWin);
    EXPECT_FALSE(overlay.isShowing());
    EXPECT_FALSE(MessageBox::pendingMessage().has_value()) << "the box is dismissed, not just hidden";
    EXPECT_EQ(quadsDrawn(overlay), 0u);
}

// The 5 s passed to the first update is longer than the whole display time, yet must not be
// charged to the message. Only later updates count: 2.9 s keeps it up, and 3.1 s ends it.
TEST_F(MessageOverlayTest, AStallDoesNotSkipTheFirstFrameOfANewMessage) {
    // A message that arrives during a long frame still starts its three seconds when shown.
    MessageBox::show("Tirimo", "Saved");
    overlay.update(5.0, kWin);
    EXPECT_TRUE(overlay.isShowing());
    overlay.update(2.9, kWin);
    EXPECT_TRUE(overlay.isShowing());
    overlay.update(0.2, kWin);
    EXPECT_FALSE(overlay.isShowing());
}

// The first press returns true and clears both the overlay and the pending message at once, with
// no update between. The second finds nothing and returns false.
TEST_F(MessageOverlayTest, AClickDismissesItAndIsUsedUp) {
    MessageBox::show("Tirimo", "Saved to your photos");
    overlay.update(0.016, kWin);
    ASSERT_TRUE(overlay.isShowing());
    EXPECT_TRUE(overlay.press());
    EXPECT_FALSE(overlay.isShowing());
    EXPECT_FALSE(MessageBox::pendingMessage().has_value());
    EXPECT_FALSE(overlay.press()) << "the next click goes to the game";
}

// Without a restart the clock would stand at about 5 s after the last update and the box would be
// gone; counted from the second message it is at 2.5 s.
TEST_F(MessageOverlayTest, ANewerMessageReplacesTheShownOneAndRestartsTheClock) {
    MessageBox::show("Tirimo", "first");
    overlay.update(0.016, kWin);
    overlay.update(2.5, kWin);
    MessageBox::show("Tirimo", "second");
    overlay.update(0.016, kWin);
    EXPECT_EQ(overlay.shown()->text, "second");
    overlay.update(2.5, kWin);
    EXPECT_TRUE(overlay.isShowing()) << "the second message gets its own three seconds";
}

// The overlay learns of an outside dismissal at its next update, which is why one runs before the
// check.
TEST_F(MessageOverlayTest, ADismissFromElsewhereHidesIt) {
    MessageBox::show("Tirimo", "x");
    overlay.update(0.016, kWin);
    MessageBox::dismiss();
    overlay.update(0.016, kWin);
    EXPECT_FALSE(overlay.isShowing());
}

// The panel must stay inside the window, with half a pixel allowed for rounding, and keep some
// height even when title and text are both empty.
TEST_F(MessageOverlayTest, PanelFitsTheWindowWhateverTheText) {
    struct Case {
        const char* what;
        std::string title, text;
        Size win;
    };
    const Case cases[] = {
        {"long text wraps", "Tirimo", std::string(400, 'w') + " and more words to wrap", kWin},
        {"empty text", "Only a title", "", kWin},
        {"empty title and text", "", "", kWin},
        {"small window", "Tirimo", "A sentence long enough to need wrapping in a small window", {320, 240}},
    };
    for (const auto& c : cases) {
        MessageBox::show(c.title, c.text);
        overlay.update(0.016, c.win);
        ASSERT_TRUE(overlay.isShowing()) << c.what;
        Rect r = overlay.panelRect();
        EXPECT_GE(r.minX(), -0.5f) << c.what;
        EXPECT_LE(r.maxX(), c.win.width + 0.5f) << c.what;
        EXPECT_GE(r.minY(), -0.5f) << c.what;
        EXPECT_LE(r.maxY(), c.win.height + 0.5f) << c.what;
        EXPECT_GT(r.size.height, 0) << c.what;
        // Dismisses this case's message, so the next case starts with no box showing.
        overlay.press();
    }
}

// Drawn through the frame renderer: the panel darkens the middle of the frame and leaves the
// rest of the scene alone.
TEST_F(MessageOverlayTest, TheFrameRendererDrawsItOverTheScene) {
    // A machine without a usable OpenGL context skips this test instead of failing it.
    auto renderer = GlFrameRenderer::createHeadless(256, 192);
    if (!renderer) GTEST_SKIP() << "no headless OpenGL ES 2 context could be made";
    Director director;
    director.setFrameSize({256, 192});
    // Design size and frame size are equal, so panel coordinates can be compared with frame pixels
    // without scaling.
    director.setDesignResolutionSize(256, 192);
    director.runWithScene(Scene::create());

    // Renders nothing itself: it reads back the last rendered frame, so renderFrame has to come
    // first. Pixels are four bytes each, row after row: (128, 96) starts at byte (96 × 256 + 128)
    // × 4 = 98816. Alpha is left out.
    auto pixel = [&](int x, int y) {
        auto frame = renderer->readFrame();
        EXPECT_TRUE(frame.has_value());
        const uint8_t* p = &frame->rgba[(size_t(y) * frame->width + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    renderer->renderFrame(director);
    EXPECT_EQ(pixel(128, 96), (std::array<int, 3>{0, 0, 0})) << "an empty scene is black";

    MessageBox::show("", "");  // a bare panel: nothing but the dark rounded box
    overlay.update(0.016, director.getWinSize());
    renderer->setOverlay(&overlay);
    renderer->renderFrame(director);
    auto centre = pixel(128, 96);
    EXPECT_NEAR(centre[0], 19, 3);
    EXPECT_NEAR(centre[2], 32, 3);
    EXPECT_EQ(pixel(2, 2), (std::array<int, 3>{0, 0, 0})) << "outside the panel";
    Rect r = overlay.panelRect();
    // The panel's y runs upward while frame rows run downward, so its top edge is row 192 - maxY.
    // This pixel lies within the panel's rectangle but stays black because the corner is rounded
    // off.
    EXPECT_EQ(pixel(int(r.minX()), int(192 - r.maxY())), (std::array<int, 3>{0, 0, 0})) << "rounded corner";

    // With words: the title and text are drawn on top of the panel, inside it.
    MessageBox::show("Tirimo", "Hello there");
    overlay.update(0.016, director.getWinSize());
    renderer->renderFrame(director);
    auto frame = renderer->readFrame();
    ASSERT_TRUE(frame.has_value());
    r = overlay.panelRect();
    int lit = 0, litOutside = 0;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint8_t* p = &frame->rgba[(size_t(y) * 256 + x) * 4];
            // The bare panel measured about 19 in red, far below 150, so only the lettering counts
            // as bright.
            bool bright = p[0] > 150 && p[1] > 150;
            // Turns the row into an upward y before comparing it with the panel. Bright pixels
            // outside would mean that text spills over the edge.
            bool inside = x >= r.minX() && x < r.maxX() && (192 - y) >= r.minY() && (192 - y) < r.maxY();
            (inside ? lit : litOutside) += bright;
        }
    EXPECT_GT(lit, 20) << "no text on the panel";
    EXPECT_EQ(litOutside, 0);

    overlay.press();
    overlay.update(0.016, director.getWinSize());
    renderer->renderFrame(director);
    EXPECT_EQ(pixel(128, 96), (std::array<int, 3>{0, 0, 0})) << "gone once dismissed";
    // The renderer was given the overlay's address, so it is detached once the checks are done.
    renderer->setOverlay(nullptr);
}
