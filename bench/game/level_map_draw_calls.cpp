// Draw calls and CPU time of a frame of the level map, the game's busiest still screen: the
// game launched headless on the real assets (as the program's --headless run does), the map
// opened and left for three seconds so its opening moves have settled, then the same frame
// drawn again and again through GlFrameRenderer. Besides the draw calls it reports the frame's
// quads and distinct textures, which bound what batching can do.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <filesystem>
#include <memory>
#include <set>

#include "Classes/flow/AppDelegate.h"
#include "host/DesktopHost.h"
#include "GameBench.h"
#include "Classes/shell/SceneRegistry.h"
#include "engine/core/RenderQueue.h"
#include "engine/runtime/GlFrameRenderer.h"
#include "engine/runtime/Runtime.h"

using namespace engine;

namespace {

constexpr double kSettleSeconds = 3.0;

void BM_LevelMapFrame(benchmark::State& state) {
    const auto dataDir = std::filesystem::temp_directory_path() / "tirimo-bench-level-map";
    std::filesystem::remove_all(dataDir);
    {
        Runtime rt(gameBenchOptions(dataDir));
        rt.attachHeadlessRenderer();
        auto* renderer = dynamic_cast<GlFrameRenderer*>(rt.renderer());
        DesktopHost host(DesktopHost::picturesDirFor(gameBenchOptions(dataDir)));
        AppDelegate app(host);
        if (!renderer) {
            state.SkipWithError("no headless GL context");
        } else if (!rt.launch(app)) {
            state.SkipWithError("the game did not launch");
        } else {
            rt.advance(0.5);
            while (rt.director().isInTransition()) rt.step();
            if (!rt.director().replaceScene(levelMapScene())) state.SkipWithError("the map could not be opened");
            rt.advance(kSettleSeconds);
            Scene* running = rt.director().getRunningScene();
            if (!running || running->getClassName() != "Level_Screen") state.SkipWithError("the map is not running");

            rt.renderNow();  // uploads every picture once
            glFinish();
            for (auto _ : state) {
                rt.renderNow();
                state.PauseTiming();
                glFinish();
                state.ResumeTiming();
            }
            RenderQueue queue;
            rt.director().render(queue);
            std::set<const Texture2D*> textures;
            for (const auto& c : queue.commands())
                if (c.kind == RenderCommand::Kind::Quads) textures.insert(c.texture.get());
            state.counters["draw_calls"] = renderer->lastDrawCalls();
            state.counters["quads"] = double(queue.quadCount());
            state.counters["textures"] = double(textures.size());
        }
    }
    std::filesystem::remove_all(dataDir);
}

}  // namespace

BENCHMARK(BM_LevelMapFrame)->Unit(benchmark::kMillisecond);
