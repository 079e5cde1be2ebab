// Loading the game's own skeleton files, the largest piece of building a level: reading the
// text, parsing it as JSON, and turning it into skeleton data (bones, slots, skins, animations)
// with its atlas. One benchmark per stage, each over every skeleton file in the assets.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Atlas.h"
#include "engine/content/SkeletonData.h"
#include "engine/graphics/TextureCache.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {

struct SkeletonFile {
    std::string json, atlas, text;
};

// Every skeleton in the assets: a .json file with an .atlas of the same name beside it.
std::vector<SkeletonFile> skeletonFiles() {
    FileUtils::instance().setAssetsRoot(TIRIMO_ASSETS);
    std::vector<SkeletonFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(TIRIMO_ASSETS)) {
        const auto& path = entry.path();
        if (path.extension() != ".json") continue;
        auto atlas = path;
        atlas.replace_extension(".atlas");
        if (!std::filesystem::exists(atlas)) continue;
        auto text = FileUtils::instance().readAsset(path.filename().string());
        if (text) files.push_back({path.filename().string(), atlas.filename().string(), std::move(*text)});
    }
    return files;
}

size_t totalBytes(const std::vector<SkeletonFile>& files) {
    size_t n = 0;
    for (const auto& f : files) n += f.text.size();
    return n;
}

void BM_JsonParseOnly(benchmark::State& state) {
    auto files = skeletonFiles();
    for (auto _ : state)
        for (const auto& f : files) benchmark::DoNotOptimize(nlohmann::json::parse(f.text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(totalBytes(files)));
    state.counters["files"] = double(files.size());
}

void BM_SkeletonDataParse(benchmark::State& state) {
    auto files = skeletonFiles();
    std::vector<std::shared_ptr<const Atlas>> atlases;
    for (const auto& f : files) {
        auto a = Atlas::load(f.atlas);
        atlases.push_back(a ? std::make_shared<const Atlas>(std::move(*a)) : nullptr);
    }
    for (auto _ : state)
        for (size_t i = 0; i < files.size(); ++i)
            benchmark::DoNotOptimize(SkeletonData::parse(files[i].text, files[i].json, atlases[i], 0.5f));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(totalBytes(files)));
    TextureCache::instance().removeAllTextures();
}

void BM_SkeletonLoadWithAtlas(benchmark::State& state) {
    auto files = skeletonFiles();
    for (auto _ : state) {
        for (const auto& f : files) benchmark::DoNotOptimize(SkeletonData::load(f.json, f.atlas, 0.5f));
        state.PauseTiming();
        TextureCache::instance().removeAllTextures();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(totalBytes(files)));
}

}  // namespace

BENCHMARK(BM_JsonParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkeletonDataParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkeletonLoadWithAtlas)->Unit(benchmark::kMillisecond);
