#include "SceneFlow.h"

#include <string>

#include "Level_Screen.h"
#include "Tirimo_Phase_1.h"
#include "Zud_Main_Screen.h"

// The screens are being built one by one; until a screen exists its place shows an empty scene
// that names it.
namespace {
[[maybe_unused]] std::unique_ptr<engine::Scene> emptyScene(const char* name) {
    auto scene = engine::Scene::create();
    scene->setClassName(name);
    return scene;
}
}  // namespace

std::unique_ptr<engine::Scene> titleScene() { return Zud_Main_Screen::scene(); }
std::unique_ptr<engine::Scene> levelMapScene() { return Level_Screen::scene(); }
std::unique_ptr<engine::Scene> levelSceneForStop(int stop) {
    switch (stop) {
    case 1: return Tirimo_Phase_1::scene();
    default: return nullptr;
    }
}
