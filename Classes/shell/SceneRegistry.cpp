#include "Classes/shell/SceneRegistry.h"

#include "engine/content/SkeletonPrefetch.h"
#include "engine/platform/Log.h"

namespace {

SceneCatalogue& catalogue() {
    static SceneCatalogue registered;
    return registered;
}

const LevelEntry* levelAt(int stop) {
    for (const auto& level : catalogue().levels)
        if (level.stop == stop) return &level;
    return nullptr;
}

std::unique_ptr<engine::Scene> make(SceneFactory factory, const char* what) {
    if (factory) return factory();
    engine::log("scenes: no %s scene is registered", what);
    return nullptr;
}

}  // namespace

void registerScenes(SceneCatalogue registered) { catalogue() = std::move(registered); }

std::unique_ptr<engine::Scene> titleScene() { return make(catalogue().title, "title"); }
std::unique_ptr<engine::Scene> levelMapScene() { return make(catalogue().levelMap, "level map"); }

std::unique_ptr<engine::Scene> levelSceneForStop(int stop) {
    const LevelEntry* level = levelAt(stop);
    return level && level->scene ? level->scene() : nullptr;
}

const std::vector<SkeletonFiles>& skeletonFilesForStop(int stop) {
    static const std::vector<SkeletonFiles> none;
    const LevelEntry* level = levelAt(stop);
    return level ? level->skeletons : none;
}

void prefetchLevel(int stop) {
    for (const auto& f : skeletonFilesForStop(stop)) engine::prefetchSkeleton(f.json, f.atlas);
}
