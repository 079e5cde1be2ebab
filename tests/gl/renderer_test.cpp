// The frame path of the GL renderer: batching, blending, clips, uploads and read-back.
#include <gtest/gtest.h>

#include "tests/gl/GlTestSupport.h"

using namespace gltest;

namespace {

// Drives a GlRenderer with small hand-built render queues and checks the result through pixels
// read back, the draw call count and captured log lines. Quads and clips go into a RenderQueue,
// beginFrame takes the frame size and the design size, draw submits the queue and readFramebuffer
// returns the picture. Design coordinates run upwards while the rows read back start at the top,
// so expected positions flip vertically. The shared renderer comes from the GlTest fixture; two
// tests also build a second GlRenderer on the same frame framebuffer.
const Color4F kWhite{1, 1, 1, 1};
const Color4F kRed{1, 0, 0, 1};
const Color4F kGreen{0, 1, 0, 1};
const Color4F kBlue{0, 0, 1, 1};

// Every texel has the same colour, so what a test reads does not depend on filtering or on the
// point it probes.
std::shared_ptr<Texture2D> solid(const char* name, Rgba c, int w = 2, int h = 2) {
    return Texture2D::fromPixels(name, solidPixels(w, h, c));
}

}  // namespace

class GlRendererTest : public GlTest {};

TEST_F(GlRendererTest, ReadFramebufferIsTopRowFirstWithBlackLetterboxBars) {
    // 96x48 frame, 64x48 design: 16-pixel bars left and right.
    RenderQueue q;
    q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 64, 48}, kWhite));
    q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 40, 8, 8}, kRed));  // top-left corner of the design
    renderer->beginFrame(96, 48, {64, 48});
    EXPECT_EQ(renderer->viewport(), (PixelRect{16, 0, 64, 48}));
    renderer->draw(q);
    renderer->endFrame();
    PixelData px = renderer->readFramebuffer();
    // The sizes are asserted first because the probes below only make sense on a 96x48 picture.
    ASSERT_EQ(px.width, 96);
    ASSERT_EQ(px.height, 48);
    EXPECT_TRUE(near(pixelAt(px, 5, 24), {0, 0, 0, 255})) << "left bar";
    EXPECT_TRUE(near(pixelAt(px, 90, 24), {0, 0, 0, 255})) << "right bar";
    // Row 2 from the top is design y 48 - 1 - 2 = 45, inside the red box's 40..48; the 16 skips
    // the left bar.
    EXPECT_TRUE(near(pixelAt(px, 16 + 2, 2), {255, 0, 0, 255})) << "top-left of the design is near row 0";
    EXPECT_TRUE(near(pixelAt(px, 16 + 2, 45), {255, 255, 255, 255})) << "bottom-left of the design";
    EXPECT_TRUE(near(pixelAt(px, 16 + 60, 2), {255, 255, 255, 255}));
}

struct BatchCase {
    const char* name;
    int quads;
    int textures;      // how many textures the quads cycle through
    // Odd quads turn additive, even ones stay alpha-normal.
    bool alternateBlend;
    bool clipInMiddle;
    // One call per unbroken run of quads with equal texture, blend and clip.
    int wantCalls;
};

TEST_F(GlRendererTest, ConsecutiveQuadsSharingTextureAndBlendGoOutInOneCall) {
    auto a = solid("a", {255, 0, 0, 255});
    auto b = solid("b", {0, 0, 255, 255});
    // Ten quads alternating a, b, a, b cost ten calls: only neighbours are merged, since grouping
    // by texture would change the drawing order.
    const BatchCase cases[] = {
        {"50 quads, one texture", 50, 1, false, false, 1},
        {"10 quads alternating two textures", 10, 2, false, false, 10},
        {"6 quads, one texture, blend alternating", 6, 1, true, false, 6},
        {"8 quads, one texture, a clip in the middle", 8, 1, false, true, 2},
        {"one quad", 1, 1, false, false, 1},
        {"no quads", 0, 1, false, false, 0},
    };
    for (const auto& c : cases) {
        RenderQueue q;
        for (int i = 0; i < c.quads; ++i) {
            // With 8 quads the clip opens before quad 4, giving runs of 4 and 4. Texture and blend
            // stay the same, so the clip alone causes the second call.
            if (c.clipInMiddle && i == c.quads / 2) q.pushClip({0, 0, 32, 32});
            auto& tex = (c.textures == 2 && i % 2) ? b : a;
            BlendFunc blend = (c.alternateBlend && i % 2) ? BlendFunc::additive() : BlendFunc::alphaNormal();
            // Lays the quads out on an 8x8 grid of 8-pixel cells: quad 49 sits in column 1, row 6,
            // at (48 + 8 * 0, ...) shifted to x 8, y 48.
            q.addQuad(tex, blend, rectQuad({float(i % 8) * 8, float(i / 8 % 8) * 8, 8, 8}));
        }
        // The pop comes after the last quad, so it starts no further run.
        if (c.clipInMiddle) q.popClip();
        renderer->beginFrame(64, 64, {64, 64});
        renderer->draw(q);
        renderer->endFrame();
        // The same renderer serves all the cases, so the count has to start again with each frame.
        EXPECT_EQ(renderer->drawCallCount(), c.wantCalls) << c.name;
    }
}

TEST_F(GlRendererTest, PlainColourQuadsBatchAndDrawTheirVertexColour) {
    RenderQueue q;
    for (int i = 0; i < 4; ++i) q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({i * 16.0f, 0, 16, 64}, kGreen));
    renderer->beginFrame(64, 64, {64, 64});
    renderer->draw(q);
    EXPECT_EQ(renderer->drawCallCount(), 1);
    PixelData px = renderer->readFramebuffer();
    // x 60 lies in the fourth quad (48..64), so the end of the batch is checked too.
    EXPECT_TRUE(near(pixelAt(px, 60, 30), {0, 255, 0, 255}));
}

TEST_F(GlRendererTest, RunsLongerThanOneIndexBufferAreSplitAndTheLastQuadIsStillDrawn) {
    auto tex = solid("white", {255, 255, 255, 255});
    RenderQueue q;
    // One full batch plus 100 quads, which makes exactly two draw calls with the red quad at the
    // end of the second.
    const size_t n = GlRenderer::kMaxQuadsPerBatch + 100;
    // The bound i + 1 < n leaves one place free, so the red quad below is number n.
    for (size_t i = 0; i + 1 < n; ++i) q.addQuad(tex, BlendFunc::alphaNormal(), rectQuad({0, 0, 1, 1}, kBlue));
    q.addQuad(tex, BlendFunc::alphaNormal(), rectQuad({32, 32, 32, 32}, kRed));  // only the very last quad lands here
    renderer->beginFrame(64, 64, {64, 64});
    renderer->draw(q);
    EXPECT_EQ(renderer->drawCallCount(), 2);
    PixelData px = renderer->readFramebuffer();
    // Row 16 is design y 64 - 1 - 16 = 47, inside the red quad. The blue ones cover only the
    // bottom-left pixel, so red here proves that the second batch drew its last quad.
    EXPECT_TRUE(near(pixelAt(px, 48, 16), {255, 0, 0, 255}));
}

TEST_F(GlRendererTest, BlendModesCombineWithWhatIsBelow) {
    struct Case {
        const char* name;
        BlendFunc blend;
        Color4F top;
        Rgba want;
    };
    // Worked over opaque blue: normal at alpha 0.5 gives red 0.5 * 255, about 128, and keeps half
    // the blue. Additive scales the source by its alpha but keeps all the blue. Multiply turns (0,
    // 0, 1) times 0.5 into blue 128. The premultiplied source is added as it is, so its red of 0.5
    // is not halved again.
    const Case cases[] = {
        {"normal, half transparent red over blue", BlendFunc::alphaNormal(), {1, 0, 0, 0.5f}, {128, 0, 127, 255}},
        {"normal, opaque", BlendFunc::alphaNormal(), {1, 0, 0, 1}, {255, 0, 0, 255}},
        {"additive red onto blue", BlendFunc::additive(), {1, 0, 0, 1}, {255, 0, 255, 255}},
        {"additive at half alpha", BlendFunc::additive(), {1, 0, 0, 0.5f}, {128, 0, 255, 255}},
        {"multiply (dst colour, zero)", {BlendFactor::DstColor, BlendFactor::Zero}, {0.5f, 0.5f, 0.5f, 1},
         {0, 0, 128, 255}},
        {"one, one minus src alpha (premultiplied source)", {BlendFactor::One, BlendFactor::OneMinusSrcAlpha},
         {0.5f, 0, 0, 0.5f}, {128, 0, 128, 255}},
    };
    for (const auto& c : cases) {
        RenderQueue q;
        // An opaque blue base is laid down in each frame, so no case blends with the result of the
        // one before.
        q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}, kBlue));
        q.addQuad(nullptr, c.blend, rectQuad({0, 0, 16, 16}, c.top));
        renderer->beginFrame(16, 16, {16, 16});
        renderer->draw(q);
        EXPECT_TRUE(near(pixelAt(renderer->readFramebuffer(), 8, 8), c.want)) << c.name;
    }
}

TEST_F(GlRendererTest, TextureSamplingKeepsTheTopRowOfThePictureAtTheTop) {
    PixelData p = solidPixels(2, 2, {0, 0, 255, 255});
    setPixel(p, 0, 0, {255, 0, 0, 255});  // top-left red
    setPixel(p, 1, 0, {255, 0, 0, 255});  // top-right red: top row red, bottom row blue
    auto tex = Texture2D::fromPixels("two rows", p);
    RenderQueue q;
    q.addQuad(tex, BlendFunc::alphaNormal(), rectQuad({0, 0, 32, 32}));
    renderer->beginFrame(32, 32, {32, 32});
    renderer->draw(q);
    PixelData px = renderer->readFramebuffer();
    // The 2x2 picture is stretched 16 times, so its colours meet at row 16; rows 2 and 29 stay
    // well away from that seam.
    EXPECT_TRUE(near(pixelAt(px, 16, 2), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(px, 16, 29), {0, 0, 255, 255}));
}

TEST_F(GlRendererTest, ChangedPixelsAreUploadedAgainAndUnchangedOnesAreNot) {
    auto tex = solid("changing", {255, 0, 0, 255});
    RenderQueue q;
    q.addQuad(tex, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}));
    renderer->beginFrame(16, 16, {16, 16});
    renderer->draw(q);
    EXPECT_TRUE(near(pixelAt(renderer->readFramebuffer(), 8, 8), {255, 0, 0, 255}));
    // The GL texture name is kept in the texture's own renderer slot; comparing it between frames
    // shows whether the texture was created anew.
    const uint32_t firstName = tex->rendererSlot().handle;
    // GL never hands out 0 as a texture name, so 0 would mean that nothing was created.
    EXPECT_NE(firstName, 0u);

    renderer->beginFrame(16, 16, {16, 16});
    renderer->draw(q);
    EXPECT_EQ(tex->rendererSlot().handle, firstName);

    // The queue is not rebuilt: it refers to the same texture, so the next draw has to notice the
    // new pixels by itself.
    tex->replacePixels(solidPixels(2, 2, {0, 255, 0, 255}));
    renderer->beginFrame(16, 16, {16, 16});
    renderer->draw(q);
    EXPECT_TRUE(near(pixelAt(renderer->readFramebuffer(), 8, 8), {0, 255, 0, 255}));
    // After the upload the slot records the version it holds, which is how a later draw can tell
    // that nothing changed.
    EXPECT_EQ(tex->rendererSlot().version, tex->version());
}

TEST_F(GlRendererTest, APictureOfOneColourTakesOneTexelAndDrawsItsColourEverywhere) {
    PixelData veil = solidPixels(64, 48, {0, 0, 0, 115});
    PixelData picture = veil;
    picture.rgba[4 * (64 * 47 + 63)] = 255;  // the last pixel is red: not one colour
    shrinkIfOneColour(veil);
    shrinkIfOneColour(picture);
    ASSERT_TRUE(veil.oneColour);
    ASSERT_FALSE(picture.oneColour);
    struct Case {
        const char* name;
        PixelData pixels;
        size_t bytes;
    } cases[] = {{"veil", veil, 4}, {"picture", picture, 64 * 48 * 4}};
    for (const Case& c : cases) {
        auto tex = Texture2D::fromPixels(c.name, c.pixels);
        RenderQueue q;
        q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 64, 48}, kWhite));
        q.addQuad(tex, BlendFunc::alphaNormal(), rectQuad({0, 0, 64, 48}));
        renderer->beginFrame(64, 48, {64, 48});
        renderer->draw(q);
        EXPECT_EQ(renderer->textureBytes(), c.bytes) << c.name;
        PixelData px = renderer->readFramebuffer();
        // 115/255 of black over white, at the corners and in the middle.
        for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {32, 24}, {0, 46}})
            EXPECT_TRUE(near(pixelAt(px, x, y), {140, 140, 140, 255})) << c.name << " at " << x << "," << y;
        renderer->endFrame();
        q.clear();
        tex.reset();
        renderer->beginFrame(64, 48, {64, 48});
        renderer->endFrame();  // the gone picture's GPU copy is given back
        EXPECT_EQ(renderer->textureBytes(), 0u) << c.name;
    }
}

TEST_F(GlRendererTest, ATextureFilledByAnotherRendererIsUploadedAgainByThisOne) {
    auto tex = solid("shared", {255, 0, 0, 255});
    RenderQueue q;
    q.addQuad(tex, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}));
    {
        // This renderer fills the texture's slot first and is destroyed at the end of the block.
        // The pixels have not changed since, so matching versions alone cannot show that the
        // upload is stale; the slot must also be tied to its renderer.
        GlRenderer other(ctx->frameFramebuffer());
        other.beginFrame(16, 16, {16, 16});
        other.draw(q);
        other.endFrame();
    }  // its GL texture is gone with it
    renderer->beginFrame(16, 16, {16, 16});
    renderer->draw(q);
    EXPECT_TRUE(near(pixelAt(renderer->readFramebuffer(), 8, 8), {255, 0, 0, 255}));
}

TEST_F(GlRendererTest, ATextureThatCannotBeUploadedLogsOnceAndTheRestOfTheFrameDraws) {
    GLint maxSize = 0;
    // Asking the context for its limit makes maxSize + 1 too wide by one texel on whatever GPU
    // runs the test.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A 4x4 RGBA picture needs 64 bytes; this one has 3.
    PixelData wrongBytes{4, 4, std::vector<uint8_t>(3, 255)};
    struct Case {
        const char* name;
        std::shared_ptr<Texture2D> texture;
        const char* logged;
    };
    const Case cases[] = {
        {"byte count does not match the size", Texture2D::fromPixels("short.png", wrongBytes), "short.png"},
        {"wider than the GPU allows", Texture2D::fromPixels("wide.png", solidPixels(maxSize + 1, 1, {1, 2, 3, 4})),
         "wide.png"},
    };
    for (const auto& c : cases) {
        // A fresh capture per case, so the counts below cover only this texture.
        LogCapture logs;
        RenderQueue q;
        q.addQuad(c.texture, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}, kWhite));
        q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({8, 0, 8, 16}, kGreen));
        // Three frames with the same queue: a failed upload that was reported on each draw would
        // leave three lines.
        for (int frame = 0; frame < 3; ++frame) {
            renderer->beginFrame(16, 16, {16, 16});
            renderer->draw(q);
            renderer->endFrame();
        }
        EXPECT_EQ(logs.lines().size(), 1u) << c.name;
        EXPECT_EQ(logs.count(c.logged), 1u) << c.name;
        EXPECT_EQ(renderer->drawCallCount(), 1) << c.name << ": only the plain quad is drawn";
        PixelData px = renderer->readFramebuffer();
        // x 4 is covered only by the broken quad, because the green one starts at 8.
        EXPECT_TRUE(near(pixelAt(px, 4, 8), {0, 0, 0, 255})) << c.name << ": the broken texture draws nothing";
        EXPECT_TRUE(near(pixelAt(px, 12, 8), {0, 255, 0, 255})) << c.name;
    }
}

TEST_F(GlRendererTest, APictureThatCouldNotBeDecodedDrawsNothingWithoutASecondLogLine) {
    auto missing = Texture2D::fromFile("gone.png", "no-such-folder/gone.png");
    // Capturing starts after fromFile, so anything logged while loading stays out of the count.
    LogCapture logs;
    RenderQueue q;
    q.addQuad(missing, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}));
    renderer->beginFrame(16, 16, {16, 16});
    renderer->draw(q);
    EXPECT_EQ(renderer->drawCallCount(), 0);
    EXPECT_EQ(logs.count("GL renderer"), 0u);
}

TEST_F(GlRendererTest, NestedClipsIntersectThroughAScaledLetterboxedViewport) {
    // Design 200x100 in a 400x150 frame: scale 1.5, 50-pixel bars left and right.
    RenderQueue q;
    // The outer clip spans x 20..80, y 20..60 and the inner one x 50..150, y 0..100, so together
    // they leave x 50..80, y 20..60.
    q.pushClip({20, 20, 60, 40});
    q.pushClip({50, 0, 100, 100});
    q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 200, 100}, kWhite));  // only in both clips
    // Back to the outer clip alone, so the green quad shows at x 20..40, which the inner clip
    // would have hidden.
    q.popClip();
    q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 40, 100}, kGreen));  // only inside the outer clip
    q.popClip();
    q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({180, 0, 20, 100}, kRed));  // no clip left
    renderer->beginFrame(400, 150, {200, 100});
    renderer->draw(q);
    PixelData px = renderer->readFramebuffer();
    // Scales by 1.5, skips the 50-pixel bar and flips y: (65, 40) becomes pixel (147, 89).
    auto at = [&](float x, float y) {  // a design point, read back through the viewport
        return pixelAt(px, int(50 + x * 1.5f), int(150 - 1 - y * 1.5f));
    };
    EXPECT_TRUE(near(at(65, 40), {255, 255, 255, 255})) << "inside both clips";
    EXPECT_TRUE(near(at(100, 40), {0, 0, 0, 255})) << "inside the inner clip only";
    EXPECT_TRUE(near(at(30, 40), {0, 255, 0, 255})) << "outer clip again after the pop";
    EXPECT_TRUE(near(at(30, 10), {0, 0, 0, 255})) << "below the outer clip";
    EXPECT_TRUE(near(at(190, 90), {255, 0, 0, 255})) << "unclipped after the last pop";
    EXPECT_TRUE(near(pixelAt(px, 20, 75), {0, 0, 0, 255})) << "the bar stays black";
}

TEST_F(GlRendererTest, AnUnbalancedClipPopIsLoggedAndIgnoredAndAnOpenClipEndsWithItsQueue) {
    LogCapture logs;
    RenderQueue q;
    // Two pops with nothing pushed, yet only one log line is expected for them.
    q.popClip();
    q.popClip();
    q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}, kGreen));
    // Pushed after the green quad, so it can only affect what is drawn later.
    q.pushClip({0, 0, 4, 4});  // never popped
    renderer->beginFrame(16, 16, {16, 16});
    renderer->draw(q);
    EXPECT_EQ(logs.count("clip pop"), 1u);
    RenderQueue next;
    next.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}, kRed));
    // Drawn in the same frame with no new beginFrame, so the clip state has to be reset by draw
    // itself.
    renderer->draw(next);
    // Pixel (12, 2) is design (12, 13), outside the leftover 4x4 clip.
    EXPECT_TRUE(near(pixelAt(renderer->readFramebuffer(), 12, 2), {255, 0, 0, 255}))
        << "the open clip of the previous queue does not cut this one";
}

TEST_F(GlRendererTest, ABrokenShaderIsLoggedOnceAndTheRendererStaysUsable) {
    LogCapture logs;
    GlRenderer::ShaderSource broken = GlRenderer::defaultShader();
    // Only the fragment source is replaced; the undeclared name makes it fail to compile while the
    // vertex source stays valid.
    broken.fragment = "#version 100\nvoid main() { gl_FragColor = undefined_thing; }\n";
    GlRenderer bad(ctx->frameFramebuffer(), broken);
    EXPECT_FALSE(bad.ok());
    RenderQueue q;
    q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}, kRed));
    // Drawing goes on after the failure, and a second frame would reveal a repeated log line.
    for (int i = 0; i < 2; ++i) {
        bad.beginFrame(16, 16, {16, 16});
        bad.draw(q);
        bad.endFrame();
    }
    EXPECT_EQ(bad.drawCallCount(), 0);
    EXPECT_TRUE(near(pixelAt(bad.readFramebuffer(), 8, 8), {0, 0, 0, 255}));
    // Asserted because the next line reads lines()[0].
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_NE(logs.lines()[0].find("fragment shader"), std::string::npos) << logs.lines()[0];
}

TEST_F(GlRendererTest, AFrameWithNoDesignSizeDrawsNothingAndSaysSoOnce) {
    LogCapture logs;
    RenderQueue q;
    q.addQuad(nullptr, BlendFunc::alphaNormal(), rectQuad({0, 0, 16, 16}, kRed));
    for (int i = 0; i < 2; ++i) {
        // A zero design size leaves no scale to work out, so the quad has nowhere to go; the
        // second frame checks that the message is not repeated.
        renderer->beginFrame(16, 16, {0, 0});
        renderer->draw(q);
    }
    EXPECT_EQ(renderer->drawCallCount(), 0);
    EXPECT_EQ(logs.count("no viewport"), 1u);
}
