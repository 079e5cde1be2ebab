// One step of the action manager with 10,000 running actions: 2,000 nodes, each running five
// repeat-for-ever sequences of moves and scales (the way scenes keep hands, buttons and
// passengers bobbing). Target: the whole step under 2 ms. Reported per step and per action.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

constexpr int kNodes = 2000;
constexpr int kActionsPerNode = 5;

std::unique_ptr<Action> bobbing(int kind, int i) {
    const float d = 0.3f + 0.01f * float(i % 37);
    switch (kind) {
        case 0: return RepeatForever::create(Sequence::create(MoveBy::create(d, {10, 0}), MoveBy::create(d, {-10, 0})));
        case 1: return RepeatForever::create(Sequence::create(ScaleTo::create(d, 1.2f), ScaleTo::create(d, 1.0f)));
        case 2:
            return RepeatForever::create(
                Sequence::create(MoveTo::create(d, {100, 50}), DelayTime::create(0.1), MoveTo::create(d, {0, 0})));
        case 3:
            return RepeatForever::create(Sequence::create(ScaleTo::create(0.8, 0.95f), DelayTime::create(0.2),
                                                          ScaleTo::create(0.8, 1.0f)));
        default:
            return RepeatForever::create(
                Sequence::create(EaseSineInOut::create(MoveBy::create(d, {0, 5})), MoveBy::create(d, {0, -5})));
    }
}

struct World {
    Director director;
    World() {
        director.runWithScene(Scene::create());
        Scene* scene = director.getRunningScene();
        for (int i = 0; i < kNodes; ++i) {
            Node* n = scene->addChild(Node::create());
            n->setPosition(float(i % 50) * 20, float(i / 50) * 20);
            for (int k = 0; k < kActionsPerNode; ++k) n->runAction(bobbing(k, i));
        }
        director.step();  // the actions' zero-length first steps
    }
};

void BM_ActionManagerStep(benchmark::State& state) {
    World world;
    ActionManager& manager = world.director.getActionManager();
    const double actions = double(manager.size());
    for (auto _ : state) manager.update(Director::kStep);
    state.counters["actions"] = actions;
    state.counters["per_action"] =
        benchmark::Counter(actions, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActionManagerStep)->Unit(benchmark::kMicrosecond);

// The same through a whole director step (posted input, timers, updates, the action manager).
void BM_DirectorStep(benchmark::State& state) {
    World world;
    for (auto _ : state) world.director.step();
    state.counters["per_action"] = benchmark::Counter(double(kNodes * kActionsPerNode),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_DirectorStep)->Unit(benchmark::kMicrosecond);

}  // namespace
