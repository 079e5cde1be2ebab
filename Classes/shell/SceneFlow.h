#pragma once
// The screens the game moves between, for code that must not depend on every screen's header.
#include <memory>

#include "engine/core/Scene.h"

std::unique_ptr<engine::Scene> titleScene();
std::unique_ptr<engine::Scene> levelMapScene();
// The level a map stop opens; null for a stop with no level (stop 2) or a number off the map.
std::unique_ptr<engine::Scene> levelSceneForStop(int stop);
