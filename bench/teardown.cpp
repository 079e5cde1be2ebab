// What scene changes cost the core: tearing down a scene whose nodes run actions and timers, at
// 1×, 4× and 16× the nodes (goal: linear, so 16× the nodes costs about 16× the time), and one
// action-manager step as the number of running actions grows (goal: a flat cost per action).
//
// Each node runs five repeat-for-ever sequences (as the scenes keep hands and buttons bobbing)
// and one repeating timer; 400 nodes make 2,000 actions.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/SmallObjectPool.h"

using namespace engine;

namespace {

constexpr int kActionsPerNode = 5;

std::unique_ptr<Action> bobbing(int kind, int i) {
    const float d = 0.3f + 0.01f * float(i % 37);
    switch (kind % 3) {
        case 0: return RepeatForever::create(Sequence::create(MoveBy::create(d, {10, 0}), MoveBy::create(d, {-10, 0})));
        case 1: return RepeatForever::create(Sequence::create(ScaleTo::create(d, 1.2f), ScaleTo::create(d, 1.0f)));
        default:
            return RepeatForever::create(
                Sequence::create(MoveTo::create(d, {100, 50}), DelayTime::create(0.1), MoveTo::create(d, {0, 0})));
    }
}

// Each benchmark starts with the pool as a fresh run has it, not holding an earlier one's pages.
void releaseSparePages() {
    while (small_object_pool::usage().emptyPages > small_object_pool::kKeptEmptyPages)
        small_object_pool::releaseSparePage();
}

void fill(Director& director, Scene& scene, int nodes) {
    for (int i = 0; i < nodes; ++i) {
        Node* n = scene.addChild(Node::create());
        n->setPosition(float(i % 50) * 20, float(i / 50) * 20);
        for (int k = 0; k < kActionsPerNode; ++k) n->runAction(bobbing(k, i));
        director.getScheduler().schedule(n, HandlerId{}, [](float) {}, 0.5, kRepeatForever, 0);
    }
}

// Destroying the scene: every node drops its actions and timers.
void BM_SceneTeardown(benchmark::State& state) {
    const int nodes = int(state.range(0));
    releaseSparePages();
    Director director;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = Scene::create();
        fill(director, *scene, nodes);
        director.step();
        state.ResumeTiming();
        scene.reset();
        state.PauseTiming();
        director.step();  // sweeps what the teardown left
        state.ResumeTiming();
    }
    state.counters["actions"] = nodes * kActionsPerNode;
    state.counters["per_node_us"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsIterationInvariantRate |
                                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneTeardown)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond);

// One step of the action manager with 10,000 to 160,000 running actions.
void BM_ActionStepByCount(benchmark::State& state) {
    const int nodes = int(state.range(0)) / kActionsPerNode;
    releaseSparePages();
    Director director;
    auto scene = Scene::create();
    fill(director, *scene, nodes);
    director.step();
    ActionManager& manager = director.getActionManager();
    for (auto _ : state) manager.update(Director::kStep);
    state.counters["actions"] = double(manager.size());
    // What the actions, their entries and the timers hold in the pool (the nodes are outside it).
    state.counters["pool_MB"] = double(small_object_pool::usage().pages * small_object_pool::kPageBytes) / 1e6;
    state.counters["per_action"] = benchmark::Counter(double(manager.size()),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActionStepByCount)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMicrosecond);

}  // namespace
