// Draw calls and CPU time of one whole frame through the scene graph and GlFrameRenderer: the
// director builds the render queue from the nodes, the renderer batches and submits it.
//
// The frame: 2,000 sprites (24 x 24, slightly transparent) over 20 textures. In the "runs" case
// they come in 40 runs of 50 consecutive same-texture sprites, so consecutive sprites must share
// a call and the frame takes 40 draw calls; the benchmark fails (SkipWithError) if it takes any
// other number. The "interleaved" case gives every sprite a different texture from its
// neighbour, the worst case for batching (2,000 calls), to show what batching saves.
//
// Headless (SDL offscreen over Mesa). GPU completion (glFinish) happens outside the timed part,
// so the time is the main thread's cost of building and submitting the frame.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/RenderQueue.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"
#include "engine/runtime/GlFrameRenderer.h"

using namespace engine;

namespace {

constexpr int kFrameW = 1024, kFrameH = 768;
constexpr int kSprites = 2000, kTextures = 20, kRuns = 40;
constexpr int kPerRun = kSprites / kRuns;
constexpr float kSpriteSize = 24;

std::shared_ptr<Texture2D> colourTexture(int i) {
    PixelData p{int(kSpriteSize), int(kSpriteSize), std::vector<uint8_t>(size_t(kSpriteSize * kSpriteSize) * 4)};
    for (size_t k = 0; k < p.rgba.size(); k += 4) {
        p.rgba[k] = uint8_t(40 + i * 10);
        p.rgba[k + 1] = uint8_t(250 - i * 9);
        p.rgba[k + 2] = uint8_t(i * 37 % 256);
        p.rgba[k + 3] = 255;
    }
    return Texture2D::fromPixels("bench " + std::to_string(i), std::move(p));
}

enum class Order { Runs, Interleaved };

struct Frame {
    std::unique_ptr<GlFrameRenderer> renderer;
    std::unique_ptr<Director> director;
    std::vector<std::shared_ptr<Texture2D>> textures;

    explicit Frame(Order order) {
        renderer = GlFrameRenderer::createHeadless(kFrameW, kFrameH);
        if (!renderer) return;
        director = std::make_unique<Director>();
        director->setFrameSize({float(kFrameW), float(kFrameH)});
        director->setDesignResolutionSize(float(kFrameW), float(kFrameH));
        for (int i = 0; i < kTextures; ++i) textures.push_back(colourTexture(i));
        auto scene = Scene::create();
        for (int i = 0; i < kSprites; ++i) {
            int t = order == Order::Runs ? (i / kPerRun) % kTextures : i % kTextures;
            auto s = Sprite::createWithTexture(textures[size_t(t)]);
            // Spread over the frame, overlapping, as a busy screen is.
            s->setPosition(12 + float((i * 37) % (kFrameW - 24)), 12 + float((i * 53) % (kFrameH - 24)));
            s->setOpacity(230);
            scene->addChild(std::move(s));
        }
        director->runWithScene(std::move(scene));
    }
    ~Frame() {
        director.reset();  // nodes before the renderer
        renderer.reset();
    }
};

void runFrames(benchmark::State& state, Order order, int expectedCalls) {
    Frame frame(order);
    if (!frame.renderer) {
        state.SkipWithError("no headless GL context");
        return;
    }
    frame.renderer->renderFrame(*frame.director);  // uploads the textures once
    glFinish();
    for (auto _ : state) {
        frame.renderer->renderFrame(*frame.director);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    const int calls = frame.renderer->lastDrawCalls();
    state.counters["draw_calls"] = calls;
    state.counters["sprites"] = kSprites;
    if (calls != expectedCalls)
        state.SkipWithError(("expected " + std::to_string(expectedCalls) + " draw calls, got " + std::to_string(calls)).c_str());
}

void BM_FrameDrawCalls_Runs(benchmark::State& state) { runFrames(state, Order::Runs, kRuns); }
void BM_FrameDrawCalls_Interleaved(benchmark::State& state) { runFrames(state, Order::Interleaved, kSprites); }

}  // namespace

BENCHMARK(BM_FrameDrawCalls_Runs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDrawCalls_Interleaved)->Unit(benchmark::kMillisecond);
