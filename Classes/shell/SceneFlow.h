#pragma once
// The screens the game moves between, for code that must not depend on every screen's header.
#include <memory>
#include <vector>

#include "engine/core/Scene.h"

std::unique_ptr<engine::Scene> titleScene();
std::unique_ptr<engine::Scene> levelMapScene();
// The level a map stop opens; null for a stop with no level (stop 2) or a number off the map.
std::unique_ptr<engine::Scene> levelSceneForStop(int stop);

// A skeleton's two files, as the level passes them to SkeletonNode::create.
struct SkeletonFiles {
    const char* json;
    const char* atlas;
};
// The skeletons a stop's level is built with (empty for a stop without a level).
const std::vector<SkeletonFiles>& skeletonFilesForStop(int stop);
// Has them read and parsed in the background while the bus drives there (windowed runs).
void prefetchLevel(int stop);
