// Scene-graph costs the game pays every touch and every step:
// - a bounding-box hit test over 1,000 nodes (what a tap on a busy screen does), target < 50 µs;
// - 60 s of game time on an empty scene through the headless runtime, target < 0.5 s wall time.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Runtime.h"

using namespace engine;

namespace {

void BM_HitTest1000Nodes(benchmark::State& state) {
    Director director;
    auto scene = Scene::create();
    auto* layer = scene->addChild(Layer::create());
    std::vector<Node*> nodes;
    for (int i = 0; i < 1000; ++i) {
        auto n = Node::create();
        n->setContentSize({60, 60});
        n->setAnchorPoint({0.5f, 0.5f});
        n->setPosition(float(i % 40) * 25, float(i / 40) * 30);
        n->setScale(1.2f, 0.9f);
        n->setRotation(float(i % 7) * 10);
        nodes.push_back(layer->addChild(std::move(n)));
    }
    director.runWithScene(std::move(scene));
    Vec2 touch{500, 380};
    for (auto _ : state) {
        int hits = 0;
        for (Node* n : nodes) hits += n->containsWorldPoint(touch);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_HitTest1000Nodes)->Unit(benchmark::kMicrosecond);

struct EmptyApp : Application {
    bool applicationDidFinishLaunching() override {
        Director::getInstance()->runWithScene(Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    bool hostCallback(const std::string&, const std::string&) override { return false; }
};

void BM_Headless60SecondsEmptyScene(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "tirimo-bench-headless";
    for (auto _ : state) {
        RuntimeOptions o;
        o.dataDir = dir;
        o.logToStderr = false;
        Runtime rt(o);
        EmptyApp app;
        rt.launch(app);
        rt.advance(60.0);
        benchmark::DoNotOptimize(rt.director().getStepCount());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Headless60SecondsEmptyScene)->Unit(benchmark::kMillisecond);

}  // namespace
