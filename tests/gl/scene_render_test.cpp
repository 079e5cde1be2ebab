// A small scene built from real engine nodes (sprites, a label, a progress bar, a clipped
// scroll view and a render texture with a rubbed-out spot), drawn headless the way the program
// draws a frame (the director's queue through a GlRenderer with render textures going through
// the same renderer), and compared with a stored reference picture.
//
// The pictures and the font come from tests/fixtures/gl/nodes, so the reference does not move
// when the game's art does. To write the reference again after a deliberate change, run with
// TIRIMO_UPDATE_GOLDEN=1 and look at the new picture before keeping it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/graphics/FontCache.h"
#include "engine/graphics/ImageWriter.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/ProgressTimer.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/ScrollView.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/TextureCache.h"
#include "engine/graphics/gl/GlRenderTargetBackend.h"
#include "engine/platform/FileUtils.h"
#include "tests/gl/GlTestSupport.h"

using namespace gltest;

namespace {

constexpr int kFrameW = 288, kFrameH = 192;  // 16-pixel bars each side of a 256x192 design
constexpr float kDesignW = 256, kDesignH = 192;
const char* kPictures = TIRIMO_FIXTURES "/gl/nodes";
const char* kReference = TIRIMO_FIXTURES "/gl/nodes_scene.png";
constexpr int kBarX = 16;  // left letterbox bar in pixels

// Where everything sits, in design units (y up).
const Vec2 kTurnedArrow{40, 150};     // 30 degrees clockwise, 3 x 2, mirrored left to right
const Vec2 kUpsideDownArrow{95, 150}; // mirrored top to bottom, 2 x 2
const Vec2 kCard{150, 150};           // white card, 40 x 60
const Vec2 kFadedArrow{170, 150};     // opacity 128, 3 x 3: half over the card, half over the sky
const Vec2 kBar{70, 100};             // 64 x 12 bar at 30 % inside a 68 x 16 frame
const Vec2 kLabel{190, 100};
const Vec2 kScrollOrigin{10, 16};     // a 100 x 40 view onto a 192 x 40 strip, moved 30 left
const Size kScrollView{100, 40};
const Vec2 kPaint{200, 40};           // a 64 x 64 render texture
const Vec2 kBrushInPaint{40, 24};     // where the eraser stamps, in the texture's window rectangle
constexpr float kBrushScale = 1.5f;

// A window point as a pixel of the frame read back (x from the left, y from the top).
Rgba framePixel(const PixelData& frame, float x, float y) {
    return pixelAt(frame, kBarX + int(x), kFrameH - 1 - int(y));
}

}  // namespace

class SceneRenderTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        savedAssets_ = FileUtils::instance().assetsRoot();
        FileUtils::instance().setAssetsRoot(kPictures);
        TextureCache::instance().removeAllTextures();
        FontCache::instance().clear();
        targets_ = std::make_unique<GlRenderTargetBackend>(*renderer);
        setRenderTargetBackend(targets_.get());
        director_ = std::make_unique<Director>();
        director_->setFrameSize({float(kFrameW), float(kFrameH)});
        director_->setDesignResolutionSize(kDesignW, kDesignH);
        buildScene();
    }

    void TearDown() override {
        if (director_) {
            director_.reset();  // the render texture frees its target through the backend
            setRenderTargetBackend(nullptr);
            targets_.reset();
            TextureCache::instance().removeAllTextures();
            FontCache::instance().clear();
            FileUtils::instance().setAssetsRoot(savedAssets_);
        }
        GlTest::TearDown();
    }

    static std::unique_ptr<Sprite> picture(const char* file, Vec2 at, float sx, float sy) {
        auto s = Sprite::create(file);
        s->setPosition(at);
        s->setScale(sx, sy);
        return s;
    }

    void buildScene() {
        auto scene = Scene::create();
        scene->addChild(picture("sky.png", {kDesignW / 2, kDesignH / 2}, kDesignW / 8, kDesignH / 8));

        auto turned = scene->addChild(picture("arrow.png", kTurnedArrow, 3, 2));
        turned->setRotation(30);
        turned->setFlippedX(true);
        scene->addChild(picture("arrow.png", kUpsideDownArrow, 2, 2))->setFlippedY(true);
        scene->addChild(picture("card.png", kCard, 5, 7.5f));
        scene->addChild(picture("arrow.png", kFadedArrow, 3, 3))->setOpacity(128);

        scene->addChild(picture("barframe.png", kBar, 1, 1));
        auto bar = ProgressTimer::create(Sprite::create("bar.png"));
        bar->setType(ProgressTimer::Type::Bar);
        bar->setMidpoint({0, 0.5f});
        bar->setBarChangeRate({1, 0});
        bar->setPercentage(30);
        bar->setPosition(kBar);
        bar_ = scene->addChild(std::move(bar));

        auto label = Label::create("Tirimo", "Felt", 20);
        label->setColor({255, 230, 90});
        label->setPosition(kLabel);
        label_ = scene->addChild(std::move(label));

        auto strip = ScrollView::create(kScrollView);
        strip->setDirection(ScrollDirection::Horizontal);
        strip->setBounceable(false);
        strip->setClippingToBounds(true);
        strip->setPosition(kScrollOrigin);
        strip->setContentSize({192, 40});
        for (int i = 0; i < 12; ++i) {
            auto tile = Sprite::create("tile.png");
            tile->setPosition(8 + 16.0f * i, i % 2 ? 12.0f : 28.0f);
            strip->addChild(std::move(tile));
        }
        strip->addChild(picture("arrow.png", {36, 20}, 1.5f, 1.5f));  // straddles the left edge
        strip->setContentOffset({-30, 0});
        scene->addChild(std::move(strip));

        auto paint = RenderTexture::create(64, 64);
        paint->setPosition(kPaint);
        paint->beginWithClear(0, 0, 0, 0);
        auto cover = picture("picture.png", {32, 32}, 2, 2);
        paint->visitInto(*cover);
        auto brush = picture("brush.png", kBrushInPaint, kBrushScale, kBrushScale);
        brush->setBlendFunc(BlendFunc::eraser());
        paint->visitInto(*brush);
        paint->end();
        paint_ = scene->addChild(std::move(paint));

        director_->runWithScene(std::move(scene));
    }

    PixelData renderFrame() {
        RenderQueue queue;
        director_->render(queue);
        renderer->beginFrame(kFrameW, kFrameH, director_->getWinSize());
        renderer->draw(queue);
        renderer->endFrame();
        return renderer->readFramebuffer();
    }

    std::unique_ptr<GlRenderTargetBackend> targets_;
    std::unique_ptr<Director> director_;
    std::filesystem::path savedAssets_;
    ProgressTimer* bar_ = nullptr;
    Label* label_ = nullptr;
    RenderTexture* paint_ = nullptr;
};

TEST_F(SceneRenderTest, TheFrameMatchesTheReferencePicture) {
    ASSERT_TRUE(label_->hasFont()) << "the fixture font did not open";
    ASSERT_TRUE(paint_->isBacked());
    PixelData got = renderFrame();
    ASSERT_EQ(got.width, kFrameW);
    ASSERT_EQ(got.height, kFrameH);

    gltest::expectMatchesReference(got, kReference, "gl_nodes_scene_actual.png", 12);
}

// What the reference must show, checked point by point, so a wrong reference cannot be
// blessed by accident.
TEST_F(SceneRenderTest, EachNodeDrawsWhereAndHowItShould) {
    PixelData frame = renderFrame();
    const Rgba sky{64, 77, 102, 255}, white{255, 255, 255, 255}, frameGrey{30, 30, 30, 255};
    const Rgba red{220, 30, 30, 255}, blue{30, 60, 220, 255}, yellow{255, 220, 0, 255};
    const Rgba tileGreen{20, 120, 40, 255}, tileWhite{240, 240, 240, 255};
    struct Probe {
        const char* what;
        Vec2 at;
        Rgba want;
        int tolerance;
    };
    const Probe probes[] = {
        // Flipped upside down: blue on top, red below; the stripe stays on the left.
        {"upside-down arrow, top", {kUpsideDownArrow.x + 4, kUpsideDownArrow.y + 10}, blue, 3},
        {"upside-down arrow, bottom", {kUpsideDownArrow.x + 4, kUpsideDownArrow.y - 10}, red, 3},
        {"upside-down arrow, left stripe", {kUpsideDownArrow.x - 14, kUpsideDownArrow.y}, yellow, 3},
        // Mirrored left to right, then turned: the stripe runs down its right side, which the
        // clockwise turn carries down and to the left of (x + 18, y + 0).
        {"turned arrow, mirrored stripe", {kTurnedArrow.x + 17, kTurnedArrow.y - 11}, yellow, 3},
        {"turned arrow, centre above", {kTurnedArrow.x - 2, kTurnedArrow.y + 6}, red, 3},
        // Half transparent: half the arrow over white, half over the sky.
        {"faded arrow over the card", {kFadedArrow.x - 8, kFadedArrow.y + 10}, {238, 143, 143, 255}, 4},
        {"faded arrow over the sky", {kFadedArrow.x + 16, kFadedArrow.y - 10}, {47, 68, 161, 255}, 4},
        {"card beside the arrow", {kCard.x - 15, kCard.y - 25}, white, 3},
        // 30 % of a 64-wide bar from its left edge: 19.2 units shown, the frame beyond.
        {"bar, shown part", {kBar.x - 32 + 4, kBar.y}, {40, 230, 60, 255}, 4},
        {"bar, end of the shown part", {kBar.x - 32 + 17, kBar.y}, {40, 197, 60, 255}, 4},
        {"bar, just past 30 %", {kBar.x - 32 + 21, kBar.y}, frameGrey, 3},
        // The strip moved 30 left: its tile 3 (x 48..64 in the strip) is at view x 18..34, and
        // the arrow inside it (strip x 24..48) would reach out to window x 4 without the clip.
        {"scroll view, a tile inside the view", {kScrollOrigin.x + 23, kScrollOrigin.y + 8}, tileWhite, 3},
        {"scroll view, arrow clipped on the left", {kScrollOrigin.x - 4, kScrollOrigin.y + 28}, sky, 3},
        {"scroll view, strip clipped on the right", {kScrollOrigin.x + kScrollView.width + 4, kScrollOrigin.y + 28}, sky, 3},
        {"scroll view, last tile inside", {kScrollOrigin.x + kScrollView.width - 4, kScrollOrigin.y + 8}, tileGreen, 3},
        // The render texture: its picture, and the sky through the rubbed-out spot.
        {"paint, purple quarter", {kPaint.x - 20, kPaint.y + 20}, {150, 40, 200, 255}, 3},
        {"paint, orange", {kPaint.x + 20, kPaint.y + 20}, {255, 140, 25, 255}, 3},
        {"paint, rubbed-out spot", {kPaint.x - 32 + kBrushInPaint.x, kPaint.y - 32 + kBrushInPaint.y}, sky, 3},
    };
    for (const auto& p : probes) EXPECT_TRUE(near(framePixel(frame, p.at.x, p.at.y), p.want, p.tolerance)) << p.what;

    // The label: some of its text is drawn in its colour around its position, none far off.
    int lit = 0;
    for (int dy = -10; dy <= 10; ++dy)
        for (int dx = -35; dx <= 35; ++dx)
            lit += near(framePixel(frame, kLabel.x + dx, kLabel.y + dy), {255, 230, 90, 255}, 30);
    EXPECT_GT(lit, 40) << "the label's text is not drawn";
}

TEST_F(SceneRenderTest, TheEraserLeavesAlphaZeroWhereTheBrushWas) {
    PixelData px = paint_->readPixels();
    ASSERT_EQ(px.width, 64);
    ASSERT_EQ(px.height, 64);
    // The texture records the window rectangle (0, 0, 64, 64), rows from the top.
    const int bx = int(kBrushInPaint.x), by = 64 - int(kBrushInPaint.y);
    const int solid = int(5 * kBrushScale) - 1;  // the stamp is opaque out to radius 5 (scaled)
    struct Case {
        const char* what;
        int x, y;
        Rgba want;
    };
    const Case cases[] = {
        {"centre of the stamp", bx, by, {0, 0, 0, 0}},
        {"inside the opaque disc, left", bx - solid, by, {0, 0, 0, 0}},
        {"inside the opaque disc, below", bx, by + solid, {0, 0, 0, 0}},
        {"far corner, purple untouched", 4, 4, {150, 40, 200, 255}},
        {"beyond the stamp's reach", bx - 16, by, {255, 140, 25, 255}},
    };
    for (const auto& c : cases) {
        Rgba got = pixelAt(px, c.x, c.y);
        if (c.want.a == 0)
            EXPECT_EQ(got.a, 0) << c.what;
        else
            EXPECT_TRUE(near(got, c.want)) << c.what;
    }
    // The soft rim of the stamp only partly rubs out.
    Rgba rim = pixelAt(px, bx + int(7 * kBrushScale), by);
    EXPECT_GT(rim.a, 0);
    EXPECT_LT(rim.a, 255);
}
