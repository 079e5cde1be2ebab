// Render textures: what they hand the renderer, what they do without one or with a new one in a
// lost one's place, refused sizes, and the saved picture's format and size.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "GraphicsTestSupport.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/FileUtils.h"

using namespace engine;
using namespace graphics_test;

namespace {

// Records every call; pixels read back are a solid colour.
struct FakeBackend : RenderTargetBackend {
    // One call as the backend saw it. Only begin fills clear and colour, and only draw fills queue
    // and shown; in other calls they keep their defaults.
    struct Call {
        std::string what;
        RenderTargetId id;
        bool clear = false;
        Color4F colour;
        RenderQueue queue;
        Rect shown;
    };
    std::vector<Call> calls;
    // Numbers the targets from 0, so each target made by one fake has its own id.
    uint32_t next = 0;
    // The reference points into the vector, so it holds only until the next record call, which may
    // move the elements. begin and draw fill in their fields before that can happen.
    Call& record(const char* what, RenderTargetId id) {
        Call c;
        c.what = what;
        c.id = id;
        calls.push_back(std::move(c));
        return calls.back();
    }
    // The red value of the pixels read back, so a test can recognise them in a saved file.
    uint8_t red = 200;

    bool refuse = false;  // a renderer that cannot make targets

    OffscreenTarget createTarget(int w, int h) override {
        RenderTargetId id{next++, 1};
        record("create", id);
        if (refuse) return {};
        return {id, Texture2D::gpuOnly("target", w, h)};
    }
    bool begin(RenderTargetId id, bool clear, Color4F colour) override {
        Call& c = record("begin", id);
        c.clear = clear;
        c.colour = colour;
        return true;
    }
    void draw(RenderTargetId id, const RenderQueue& queue, const Rect& shown) override {
        Call& c = record("draw", id);
        c.queue = queue;
        c.shown = shown;
    }
    void end(RenderTargetId id) override { record("end", id); }
    PixelData readPixels(RenderTargetId id) override {
        record("read", id);
        PixelData p;
        p.width = 4;
        p.height = 2;
        for (int i = 0; i < 8; ++i) p.rgba.insert(p.rgba.end(), {red, 0, 0, 255});
        return p;
    }
    void destroyTarget(RenderTargetId id) override { record("destroy", id); }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.what);
        return out;
    }
};

// Returns fewer than n bytes when the file is shorter, and an empty string when it cannot be
// opened, so a comparison with a signature fails plainly instead of matching filler.
std::string firstBytes(const std::filesystem::path& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), std::streamsize(n));
    s.resize(size_t(in.gcount()));
    return s;
}

class RenderTextureTest : public SceneFixture {
protected:
    std::filesystem::path dataDir;
    void SetUp() override {
        SceneFixture::SetUp();
        // The backend setting is shared by the whole process, so each test starts from none and
        // installs its own fake if it needs one.
        setRenderTargetBackend(nullptr);
        // A folder named after the test keeps the saved files of different tests apart. It is
        // emptied first, because a file left by an earlier run could make a failed save look like
        // a good one.
        dataDir = std::filesystem::path(::testing::TempDir()) /
                  ("render_texture_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        FileUtils::instance().setDataDir(dataDir);
        registerPicture("brush.png", 16, 16);
    }
    void TearDown() override {
        // The fakes are locals of the test bodies and no longer exist here, so the setting must
        // not go on pointing at one.
        setRenderTargetBackend(nullptr);
        std::filesystem::remove_all(dataDir);
        SceneFixture::TearDown();
    }
};

TEST_F(RenderTextureTest, WithoutARendererItLogsOnceAndSavesABlackJpegUnderAPngName) {
    auto rt = RenderTexture::create(64, 32);
    // The line comes from create itself. The later count of one shows that begin, visitInto, end
    // and clear add nothing.
    EXPECT_EQ(logLinesWith("no renderer: render texture"), 1);
    auto brush = Sprite::create("brush.png");
    rt->begin();
    rt->visitInto(*brush);
    rt->end();
    rt->clear(1, 1, 1, 1);
    EXPECT_EQ(logCount(), 1u) << "drawing without a renderer is quiet after the first line";

    ASSERT_TRUE(rt->saveToFile("Image_Save.png", ImageFormat::Jpeg));
    const auto path = dataDir / "Image_Save.png";
    // FF D8 are the two bytes that open a JPEG stream.
    EXPECT_EQ(firstBytes(path, 2), std::string("\xFF\xD8", 2)) << "JPEG data whatever the name says";
    SDL_Surface* decoded = IMG_Load(path.c_str());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->w, 64);
    EXPECT_EQ(decoded->h, 32);
    // JPEG data may decode to another pixel layout. RGBA32 puts the bytes in the order red, green,
    // blue, alpha on any platform, which the index below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    // The pixel at column 20, row 10. The row offset uses pitch, which counts bytes and may
    // include padding, so width × 4 would not do in its place.
    const auto* px = static_cast<const uint8_t*>(rgba->pixels) + 10 * rgba->pitch + 20 * 4;
    // JPEG is lossy, so the three channels may add up to a little more than 0.
    EXPECT_LT(px[0] + px[1] + px[2], 12) << "black";
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(decoded);
    // No file with the added .saving ending may stay beside the picture once the save has
    // succeeded.
    EXPECT_FALSE(std::filesystem::exists(dataDir / "Image_Save.png.saving"));
}

TEST_F(RenderTextureTest, TheFormatArgumentDecidesTheData) {
    auto rt = RenderTexture::create(8, 8);
    struct Case {
        const char* name;
        ImageFormat format;
        std::string magic;
    };
    // In the first and last rows the extension and the format disagree, and the format must win.
    // The middle row is the plain case where they agree.
    const Case cases[] = {
        {"shot.jpg", ImageFormat::Png, std::string("\x89PNG", 4)},
        {"shot.png", ImageFormat::Png, std::string("\x89PNG", 4)},
        {"other.png", ImageFormat::Jpeg, std::string("\xFF\xD8", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rt->saveToFile(c.name, c.format));
        EXPECT_EQ(firstBytes(dataDir / c.name, c.magic.size()), c.magic);
    }
}

TEST_F(RenderTextureTest, RefusedSizesLogOnceAndNeverCrash) {
    // Zero and negative sides fail at the low end, 8193 and 9000 at the high end. One bad side is
    // enough for a refusal.
    const std::pair<int, int> sizes[] = {{0, 10}, {10, 0}, {-5, 5}, {8193, 10}, {10, 9000}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Empties the log between sizes, so the count of one below holds for each size by itself.
        trace.clear();
        auto rt = RenderTexture::create(w, h);
        EXPECT_EQ(logCount(), 1u);
        EXPECT_EQ(logLinesWith("refused"), 1);
        EXPECT_EQ(rt->getSprite(), nullptr);
        auto brush = Sprite::create("brush.png");
        // A refused texture is still an object that callers may use: the calls go through, nothing
        // is drawn, and saving returns false without making a file.
        rt->beginWithClear(0, 0, 0, 0);
        rt->visitInto(*brush);
        rt->end();
        RenderQueue q;
        rt->visit(q, AffineTransform::identity());
        EXPECT_EQ(q.quadCount(), 0u);
        EXPECT_FALSE(rt->saveToFile("refused.png", ImageFormat::Png));
        EXPECT_FALSE(std::filesystem::exists(dataDir / "refused.png"));
    }
    // 8192 is the largest side still accepted, one below the refused 8193.
    auto largest = RenderTexture::create(8192, 1);
    EXPECT_TRUE(largest->hasValidSize());
}

// One name climbs out of the data folder and the other is an absolute path. Each refusal logs its
// own line, hence two.
TEST_F(RenderTextureTest, UnsafeFileNamesAreRefused) {
    auto rt = RenderTexture::create(8, 8);
    EXPECT_FALSE(rt->saveToFile("../escape.png", ImageFormat::Png));
    EXPECT_FALSE(rt->saveToFile("/abs.png", ImageFormat::Png));
    EXPECT_EQ(logLinesWith("not a plain file name"), 2);
}

TEST_F(RenderTextureTest, DrawsGoToTheBackendWithTheNodesOwnTransform) {
    // Declared before the render texture so that it outlives it: locals go in reverse order, and
    // the texture's end calls destroyTarget on its backend.
    FakeBackend backend;
    setRenderTargetBackend(&backend);
    auto rt = RenderTexture::create(1024, 768);
    EXPECT_EQ(logCount(), 0u);
    ASSERT_TRUE(rt->isBacked());
    EXPECT_EQ(rt->getSprite()->getTexture()->name(), "target") << "the sprite shows the renderer's target";
    EXPECT_EQ(rt->getSprite()->getContentSize(), Size(1024, 768));

    // A brush inside a moved layer lands where its own position says, as if on the window.
    Node* layer = scene->addChild(Node::create());
    layer->setPosition(300, 300);
    Sprite* brush = layer->addChild(Sprite::create("brush.png"));
    brush->setPosition(100, 50);
    brush->setBlendFunc(BlendFunc::eraser());

    // A pass's visits reach the backend as one batch at end(), each where the brush was then.
    rt->begin();
    rt->visitInto(*brush);
    // Moving the brush between the visits shows that each visit fixes the position at that moment.
    // If the node were read at end(), both stamps would land at 110.
    brush->setPosition(110, 50);
    rt->visitInto(*brush);
    EXPECT_EQ(backend.names(), (std::vector<std::string>{"create", "begin"})) << "nothing drawn before end()";
    rt->end();
    EXPECT_EQ(backend.names(), (std::vector<std::string>{"create", "begin", "draw", "end"}));
    // Points into the list of calls, which may move when another call is recorded, so it is used
    // up before the next pass begins.
    const auto& draw = backend.calls[2];
    EXPECT_FALSE(backend.calls[1].clear);
    EXPECT_EQ(draw.shown, Rect(0, 0, 1024, 768));
    std::vector<Quad> quads;
    // Gathers the quads over all commands, since the test does not fix whether two stamps share
    // one command or take two.
    for (const auto& c : draw.queue.commands()) {
        EXPECT_EQ(c.blend, BlendFunc::eraser());
        quads.insert(quads.end(), c.quads.begin(), c.quads.end());
    }
    ASSERT_EQ(quads.size(), 2u);
    // The brush is 16 × 16 about its position, so its corner is 100 − 8 = 92 and 50 − 8 = 42. With
    // the layer's 300 added it would have been 392 and 342.
    EXPECT_FLOAT_EQ(quads[0].v[0].pos.x, 92);
    EXPECT_FLOAT_EQ(quads[0].v[0].pos.y, 42);
    EXPECT_FLOAT_EQ(quads[1].v[0].pos.x, 102) << "the second stamp where the brush had moved to";

    // The next pass starts empty.
    rt->begin();
    rt->end();
    EXPECT_EQ(backend.names().back(), "end");
    // Four calls from the first pass and the creation, then begin and end: six, with no draw among
    // them.
    EXPECT_EQ(backend.names().size(), 6u) << "an empty pass draws nothing";
}

TEST_F(RenderTextureTest, ClearAndImplicitPassesAndTheShownSprite) {
    FakeBackend backend;
    setRenderTargetBackend(&backend);
    auto rt = RenderTexture::create(200, 100);
    rt->setPosition(512, 384);
    rt->clear(0.5f, 0, 0, 1);
    auto brush = Sprite::create("brush.png");
    rt->visitInto(*brush);  // outside begin/end: a pass of its own
    // The first begin and end belong to clear, which needs no draw. The second pair is opened and
    // closed by visitInto around its one draw.
    EXPECT_EQ(backend.names(), (std::vector<std::string>{"create", "begin", "end", "begin", "draw", "end"}));
    EXPECT_TRUE(backend.calls[1].clear);
    EXPECT_FLOAT_EQ(backend.calls[1].colour.r, 0.5f);

    // The sprite child shows the target, centred on the node.
    RenderQueue q;
    rt->visit(q, AffineTransform::identity());
    ASSERT_EQ(q.commands().size(), 1u);
    EXPECT_EQ(q.commands()[0].texture, rt->getSprite()->getTexture());
    const Quad& quad = q.commands()[0].quads[0];
    // The 200 × 100 target about (512, 384) has its left edge at 512 − 100 = 412 and its top edge
    // at 384 + 50 = 434.
    EXPECT_FLOAT_EQ(quad.v[0].pos.x, 412);
    EXPECT_FLOAT_EQ(quad.v[3].pos.y, 434);
}

TEST_F(RenderTextureTest, NestingMistakesAreLoggedAndIgnored) {
    FakeBackend backend;
    setRenderTargetBackend(&backend);
    auto rt = RenderTexture::create(10, 10);
    rt->end();
    rt->begin();
    // The second begin is logged and dropped and does not count as a nested pass, so the single
    // end below closes the first one.
    rt->begin();
    rt->end();
    EXPECT_EQ(logLinesWith("end without begin"), 1);
    EXPECT_EQ(logLinesWith("already drawing"), 1);
    EXPECT_EQ(backend.names(), (std::vector<std::string>{"create", "begin", "end"}));
}

TEST_F(RenderTextureTest, SavingReadsTheBackendsPixels) {
    FakeBackend backend;
    setRenderTargetBackend(&backend);
    // The same size as the picture the fake reads back.
    auto rt = RenderTexture::create(4, 2);
    ASSERT_TRUE(rt->saveToFile("red.png", ImageFormat::Png));
    SDL_Surface* decoded = IMG_Load((dataDir / "red.png").c_str());
    ASSERT_NE(decoded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    // PNG is lossless, so the fake's red comes back exactly and needs no tolerance.
    EXPECT_EQ(px[0], 200);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(rgba->w, 4);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(decoded);
}

TEST_F(RenderTextureTest, TargetsAreFreedWithTheirRendererOnly) {
    FakeBackend first;
    setRenderTargetBackend(&first);
    {
        auto rt = RenderTexture::create(10, 10);
    }
    EXPECT_EQ(first.names().back(), "destroy");

    auto survivor = RenderTexture::create(10, 10);
    setRenderTargetBackend(nullptr);  // the renderer is gone, none in its place
    const size_t firstCalls = first.calls.size();
    for (int frame = 0; frame < 3; ++frame) {
        survivor->begin();
        survivor->visitInto(*Sprite::create("brush.png"));
        survivor->end();
        RenderQueue q;
        survivor->visit(q, AffineTransform::identity());
    }
    survivor.reset();
    EXPECT_EQ(first.calls.size(), firstCalls) << "nothing goes to the old renderer";
    EXPECT_EQ(logLinesWith("renderer is gone"), 1);
}

// A renderer in the place of a lost one (the web edition's WebGL context given back): the first
// use of any kind makes the target again there, once, and everything after goes to it.
TEST_F(RenderTextureTest, ARendererInTheLostOnesPlaceGetsTheTargetMadeAgainOnFirstUse) {
    const std::vector<std::pair<const char*, void (*)(RenderTexture&)>> firstUses = {
        {"shown", [](RenderTexture& rt) { RenderQueue q; rt.visit(q, AffineTransform::identity()); }},
        {"drawn into", [](RenderTexture& rt) { rt.visitInto(*Sprite::create("brush.png")); }},
        {"read", [](RenderTexture& rt) { rt.readPixels(); }},
    };
    for (const auto& [what, use] : firstUses) {
        SCOPED_TRACE(what);
        FakeBackend lost, next;
        next.next = 7;
        setRenderTargetBackend(&lost);
        auto rt = RenderTexture::create(64, 32);
        rt->clear(1, 0, 0, 1);
        const size_t lostCalls = lost.calls.size();
        setRenderTargetBackend(nullptr);  // the lost renderer goes first
        setRenderTargetBackend(&next);

        use(*rt);
        use(*rt);
        ASSERT_FALSE(next.calls.empty());
        EXPECT_EQ(next.calls[0].what, "create");
        const auto names = next.names();
        EXPECT_EQ(std::count(names.begin(), names.end(), "create"), 1) << "made once";
        EXPECT_TRUE(rt->isBacked());
        EXPECT_EQ(rt->getSprite()->getContentSize(), Size(64, 32));

        // What the scene shows and draws is the new target's.
        RenderQueue q;
        rt->visit(q, AffineTransform::identity());
        ASSERT_EQ(q.commands().size(), 1u);
        EXPECT_EQ(q.commands()[0].texture, rt->getSprite()->getTexture());
        rt->clear(0, 0, 1, 1);
        EXPECT_EQ(next.calls.back().id, (RenderTargetId{7, 1}));
        rt.reset();
        EXPECT_EQ(next.names().back(), "destroy");
        EXPECT_EQ(next.calls.back().id, (RenderTargetId{7, 1}));
        EXPECT_EQ(lost.calls.size(), lostCalls) << "nothing goes to the lost renderer, not even its destroy";
        EXPECT_EQ(logCount(), 0u);
        setRenderTargetBackend(nullptr);
    }
}

TEST_F(RenderTextureTest, ATargetTheNewRendererCannotMakeIsAskedForOnceAndDrawsNothing) {
    FakeBackend lost, next;
    next.refuse = true;
    setRenderTargetBackend(&lost);
    auto rt = RenderTexture::create(64, 32);
    setRenderTargetBackend(nullptr);
    setRenderTargetBackend(&next);
    for (int frame = 0; frame < 3; ++frame) {
        RenderQueue q;
        rt->visit(q, AffineTransform::identity());
        rt->visitInto(*Sprite::create("brush.png"));
    }
    EXPECT_EQ(next.names(), (std::vector<std::string>{"create"}));
    EXPECT_FALSE(rt->isBacked());
    EXPECT_EQ(logLinesWith("could not make its target again"), 1);
    EXPECT_EQ(logLinesWith("renderer is gone"), 0) << "one line says what happened";
    rt.reset();
    EXPECT_EQ(next.names(), (std::vector<std::string>{"create"})) << "no target, nothing to destroy";
}

}  // namespace
