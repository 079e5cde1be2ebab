#pragma once
// The scenes the game moves between, looked up by what they are (the title, the map, the level
// behind a stop), so a screen can open another without including it. The registry knows no
// scene: the game's top (Classes/flow/) registers them all once at launch. Until then, or for a
// stop with no level, a lookup gives nothing.
#include <memory>
#include <vector>

#include "engine/core/Scene.h"

// A skeleton's two files, as the level passes them to SkeletonNode::create.
struct SkeletonFiles {
    const char* json;
    const char* atlas;
};

using SceneFactory = std::unique_ptr<engine::Scene> (*)();

// A level and the map stop that opens it, with every skeleton it shows while it is built and
// later (children who arrive at the end), so the map can have them read ahead.
struct LevelEntry {
    int stop;
    SceneFactory scene;
    std::vector<SkeletonFiles> skeletons;
};

struct SceneCatalogue {
    SceneFactory title = nullptr;
    SceneFactory levelMap = nullptr;
    std::vector<LevelEntry> levels;
};

// Replaces what the lookups below answer from.
void registerScenes(SceneCatalogue catalogue);

// Null, with a log line, when the scene was never registered.
std::unique_ptr<engine::Scene> titleScene();
std::unique_ptr<engine::Scene> levelMapScene();
// The level a map stop opens; null for a stop with no level (stop 2) or a number off the map.
std::unique_ptr<engine::Scene> levelSceneForStop(int stop);

// The skeletons a stop's level is built with (empty for a stop without a level).
const std::vector<SkeletonFiles>& skeletonFilesForStop(int stop);
// Has them read and parsed in the background while the bus drives there (windowed runs).
void prefetchLevel(int stop);
