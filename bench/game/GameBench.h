#pragma once
// What the game benchmarks share: a headless run on the real assets with its own data folder.
#include <filesystem>

#include "engine/runtime/Runtime.h"

inline engine::RuntimeOptions gameBenchOptions(const std::filesystem::path& dataDir) {
    engine::RuntimeOptions o;
    o.dataDir = dataDir;
    o.assetsDir = TIRIMO_ASSETS;
    o.logToStderr = false;
    o.keepTraceInMemory = false;  // as the program runs
    return o;
}
