#include "SceneFlow.h"

#include <string>

// The screens are being built one by one; until a screen exists its place shows an empty scene
// that names it.
namespace {
std::unique_ptr<engine::Scene> emptyScene(const char* name) {
    auto scene = engine::Scene::create();
    scene->setClassName(name);
    return scene;
}
}  // namespace

std::unique_ptr<engine::Scene> titleScene() { return emptyScene("Zud_Main_Screen"); }
std::unique_ptr<engine::Scene> levelMapScene() { return emptyScene("Level_Screen"); }
std::unique_ptr<engine::Scene> levelSceneForStop(int) { return nullptr; }
