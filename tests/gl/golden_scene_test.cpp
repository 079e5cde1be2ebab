// A small scene drawn headless and compared with a stored reference picture.
//
// To write the reference again after a deliberate change, run the test with
// TIRIMO_UPDATE_GOLDEN=1 and look at the new picture before keeping it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/graphics/ImageWriter.h"
#include "tests/gl/GlTestSupport.h"

using namespace gltest;

namespace {

constexpr int kFrameW = 288, kFrameH = 192;  // 16-pixel bars each side of a 256x192 design
const Size kDesign{256, 192};
const char* kReference = TIRIMO_FIXTURES "/gl/scene.png";

// 16x16, opaque: red top half, blue bottom half, a yellow stripe down the left edge, so any
// flip or rotation shows.
std::shared_ptr<Texture2D> arrowTexture() {
    PixelData p = solidPixels(16, 16, {0, 0, 0, 255});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            setPixel(p, x, y, x < 4 ? Rgba{255, 220, 0, 255} : y < 8 ? Rgba{220, 30, 30, 255} : Rgba{30, 60, 220, 255});
    return Texture2D::fromPixels("arrow", p);
}

// 16x16 white disc, opaque to radius 5, fading out by radius 8: the paint brush's stamp.
std::shared_ptr<Texture2D> brushTexture() {
    PixelData p = solidPixels(16, 16, {255, 255, 255, 0});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            float r = std::hypot(x + 0.5f - 8, y + 0.5f - 8);
            float a = r < 5 ? 1.0f : r > 8 ? 0.0f : (8 - r) / 3;
            setPixel(p, x, y, {255, 255, 255, int(a * 255 + 0.5f)});
        }
    return Texture2D::fromPixels("brush", p);
}

std::shared_ptr<Texture2D> checkerTexture() {
    PixelData p = solidPixels(4, 4, {0, 0, 0, 255});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            setPixel(p, x, y, ((x / 2 + y / 2) % 2) ? Rgba{240, 240, 240, 255} : Rgba{20, 120, 40, 255});
    return Texture2D::fromPixels("checker", p);
}

PixelData renderScene(GlRenderer& r) {
    auto arrow = arrowTexture();
    auto brush = brushTexture();
    auto checker = checkerTexture();
    const BlendFunc normal = BlendFunc::alphaNormal();

    r.beginFrame(kFrameW, kFrameH, kDesign);

    // The paint layer: an orange cover with the arrow on it, rubbed out by a big stamp in the
    // middle and a stroke of small stamps along the bottom.
    RenderTarget layer = r.createTarget(64, 64);
    RenderQueue paint;
    paint.addQuad(nullptr, normal, rectQuad({0, 0, 64, 64}, {1, 0.55f, 0.1f, 1}));
    paint.addQuad(arrow, normal, spriteQuad({32, 40}, {16, 16}, 0, 2, 1, false));
    paint.addQuad(brush, BlendFunc::eraser(), spriteQuad({32, 36}, {16, 16}, 0, 2, 2, false));
    for (float x = 8; x <= 56; x += 4) paint.addQuad(brush, BlendFunc::eraser(), spriteQuad({x, 10}, {16, 16}, 0, 1, 1, false));
    r.beginTarget(layer.handle, true, {0, 0, 0, 0}, {0, 0, 64, 64});
    r.draw(paint);
    r.endTarget();

    RenderQueue q;
    q.addQuad(nullptr, normal, rectQuad({0, 0, 256, 192}, {0.25f, 0.3f, 0.4f, 1}));
    // Rotated 30 degrees clockwise, stretched, mirrored.
    q.addQuad(arrow, normal, spriteQuad({50, 150}, {16, 16}, 30, 3, 2, true));
    // Half transparent, half over a white card and half over the background.
    q.addQuad(nullptr, normal, rectQuad({100, 120, 40, 60}, {1, 1, 1, 1}));
    q.addQuad(arrow, normal, spriteQuad({140, 150}, {16, 16}, 0, 3, 3, false, {1, 1, 1, 0.5f}));
    // Additive glow over a red card.
    q.addQuad(nullptr, normal, rectQuad({180, 120, 60, 60}, {0.8f, 0.1f, 0.1f, 1}));
    q.addQuad(brush, BlendFunc::additive(), spriteQuad({210, 150}, {16, 16}, 0, 4, 4, false, {0.2f, 1, 0.3f, 1}));
    // A clipped run of checker tiles, and inside it a nested clip with a blue wash.
    q.pushClip({10, 10, 110, 80});
    for (int i = 0; i < 8; ++i) {
        q.addQuad(checker, normal, rectQuad({i * 24.0f, 30, 24, 24}));
        q.addQuad(checker, normal, rectQuad({i * 24.0f, 66, 24, 24}));
    }
    q.pushClip({60, 0, 200, 60});
    q.addQuad(nullptr, normal, rectQuad({0, 0, 256, 192}, {0.1f, 0.2f, 1, 0.7f}));
    q.popClip();
    q.popClip();
    // The paint layer shown twice: upright, and small and tilted.
    q.addQuad(layer.texture, normal, rectQuad({150, 20, 64, 64}));
    q.addQuad(layer.texture, normal, spriteQuad({236, 40}, {64, 64}, -15, 0.5f, 0.5f, false));
    r.draw(q);
    r.endFrame();
    PixelData frame = r.readFramebuffer();
    r.destroyTarget(layer.handle);
    return frame;
}

}  // namespace

class GlGoldenTest : public GlTest {};

TEST_F(GlGoldenTest, SceneMatchesTheReferencePicture) {
    PixelData got = renderScene(*renderer);
    ASSERT_EQ(got.width, kFrameW);
    ASSERT_EQ(got.height, kFrameH);

    gltest::expectMatchesReference(got, kReference, "gl_scene_actual.png", 40);
}
