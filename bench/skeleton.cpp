// Updating and posing 50 skeletons of 20 bones, each playing two tracks: what a busy scene
// (the journey's passengers, the zebra crossing's children) costs per step. Target: under 10 µs
// per skeleton per step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/AnimationState.h"
#include "engine/content/Skeleton.h"
#include "engine/content/SkeletonData.h"

namespace {

constexpr int kBones = 20;
constexpr int kSkeletons = 50;

// A figure made in memory: a spine of bones with branches, a region on each bone, a walk cycle
// keying every bone on track 0 and a blink keying colours, attachments and a few bones on track 1.
std::string figureJson() {
    using nlohmann::json;
    json bones = json::array({{{"name", "root"}}});
    json slots = json::array();
    json skin = json::object();
    json walk = json::object(), blink = json::object(), blinkSlots = json::object();
    for (int i = 1; i < kBones; ++i) {
        std::string name = "b" + std::to_string(i);
        std::string parent = i < 3 ? "root" : "b" + std::to_string(i / 2);
        bones.push_back({{"name", name}, {"parent", parent}, {"length", 20}, {"x", 10 + i}, {"y", 3}, {"rotation", i * 7}});
        slots.push_back({{"name", name}, {"bone", name}, {"attachment", "pic"}});
        skin[name] = {{"pic", {{"width", 24}, {"height", 12}}}, {"pic2", {{"width", 12}, {"height", 12}}}};
        json rotate = json::array();
        for (int k = 0; k <= 4; ++k) rotate.push_back({{"time", k * 0.25}, {"angle", (k % 2 ? 15 : -15) + i}, {"curve", 0.25}, {"c3", 0.75}});
        walk[name] = {{"rotate", rotate},
                      {"translate", json::array({{{"time", 0}}, {{"time", 0.5}, {"x", 3}, {"y", 2}}, {{"time", 1}}})}};
        if (i % 4 == 0) {
            blink[name] = {{"scale", json::array({{{"time", 0}}, {{"time", 0.4}, {"x", 1.2}, {"y", 0.8}}, {{"time", 0.8}}})}};
            blinkSlots[name] = {
                {"color", json::array({{{"time", 0}, {"color", "ffffffff"}}, {{"time", 0.8}, {"color", "ff8080ff"}}})},
                {"attachment", json::array({{{"time", 0}, {"name", "pic2"}}, {{"time", 0.4}, {"name", "pic"}}})}};
        }
    }
    json root = {{"skeleton", {{"spine", "3.8.99"}}},
                 {"bones", bones},
                 {"slots", slots},
                 {"skins", json::array({{{"name", "default"}, {"attachments", skin}}})},
                 {"animations", {{"walk", {{"bones", walk}}}, {"blink", {{"bones", blink}, {"slots", blinkSlots}}}}}};
    return root.dump();
}

void BM_UpdateAndPose50Skeletons(benchmark::State& state) {
    auto data = engine::SkeletonData::parse(figureJson(), "bench.json", nullptr, 1);
    if (!data) {
        state.SkipWithError("the bench skeleton did not load");
        return;
    }
    std::vector<std::unique_ptr<engine::Skeleton>> skeletons;
    std::vector<std::unique_ptr<engine::AnimationState>> states;
    for (int i = 0; i < kSkeletons; ++i) {
        skeletons.push_back(std::make_unique<engine::Skeleton>(data));
        states.push_back(std::make_unique<engine::AnimationState>(data));
        states.back()->setAnimation(0, "walk", true);
        states.back()->setAnimation(1, "blink", true);
        states.back()->update(0.013f * float(i));  // out of step with each other
    }
    for (auto _ : state) {
        for (int i = 0; i < kSkeletons; ++i) {
            states[size_t(i)]->update(1.0f / 60);
            states[size_t(i)]->apply(*skeletons[size_t(i)]);
            skeletons[size_t(i)]->updateWorldTransform();
        }
        benchmark::DoNotOptimize(skeletons[0]->bones().back().worldX);
    }
    // Seconds per skeleton per step (shown with an SI prefix: "2.1u" is 2.1 µs).
    state.counters["per_skeleton"] =
        benchmark::Counter(double(state.iterations()) * kSkeletons, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateAndPose50Skeletons)->Unit(benchmark::kMicrosecond);

}  // namespace
